/*
 * Feeds pointer samples, each a held flag and a position, into the interaction update and checks
 * the type, click count and return value that come out. All state lives in one interaction that
 * each update reads and rewrites, so the samples of a test form a sequence whose order matters. A
 * small driver with a settable clock makes hold times and double-click gaps exact, while one test
 * goes through the public entry point on the real clock. The remaining tests check the JSON text,
 * summary, equality and ordering of the value, and the text forms of its type.
 */
#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "ZelInteraction.h"
#include "ZelInteractionUpdate.h"
#include "ZelList_ZelInteractionType.h"

namespace {

// Drives one interaction with a clock the test sets.
struct Pointer {
  // A null JSON gives the defaults: not pressed, type none, click count 0 and timestamp -1.
  ZelInteraction interaction = ZelInteraction_makeFromJson(nullptr);
  // In seconds. Starting at 100 keeps the first press far more than a double-click interval away
  // from the default timestamp of -1.
  double now = 100;

  // The clock lambda reads now when the update runs, so a test lets time pass by adding to now
  // between calls. The interaction is changed in place, and the result tells whether there is
  // something to report.
  bool update(bool held, ZelPoint2d position) {
    return zel::updateInteraction(held, interaction, position, [this] { return now; });
  }
  // The step text tells the calls apart in a failure message, since they all fail on the same two
  // lines.
  void expect(ZelInteractionType type, ZelInteger clickCount, const char *step) const {
    EXPECT_EQ(interaction.type, type) << step;
    EXPECT_EQ(interaction.clickCount, clickCount) << step;
  }
};

} // namespace

TEST(ZelInteraction, aNewInteraction) {
  ZelInteraction i = ZelInteraction_makeFromJson(nullptr);
  EXPECT_EQ(i.position.x, 0);
  EXPECT_FALSE(i.isPressed);
  EXPECT_EQ(i.type, ZelInteractionType_None);
  EXPECT_EQ(i.timestamp, -1);
  EXPECT_EQ(i.clickCount, 0);
  // The gaps between presses in the tests below lie on either side of this half second.
  EXPECT_EQ(ZelMouseUtility_getDoubleClickInterval(), 0.5);
}

// The type describes the latest sample only: a repeat at the same place sets it back to none and
// returns false, so nothing of the earlier move lingers.
TEST(ZelInteraction, movingReportsOnlyRealChanges) {
  Pointer p;
  EXPECT_TRUE(p.update(false, {0.5f, 0.5f}));
  p.expect(ZelInteractionType_Move, 0, "first move");
  EXPECT_EQ(p.interaction.position.x, 0.5f);
  EXPECT_FALSE(p.update(false, {0.5f, 0.5f}));
  p.expect(ZelInteractionType_None, 0, "same place");
  EXPECT_FALSE(p.update(false, {0.500005f, 0.5f})); // within the 2D point tolerance
}

// The presses fall at 100, 100.3 and 100.95. The second comes within 0.5 s of the first and counts
// 2; each quick release keeps the count of its own press.
TEST(ZelInteraction, clicksAndDoubleClicks) {
  Pointer p;
  p.update(false, {0, 0});
  EXPECT_TRUE(p.update(true, {0, 0}));
  p.expect(ZelInteractionType_Press, 1, "press");
  EXPECT_TRUE(p.interaction.isPressed);
  EXPECT_EQ(p.interaction.timestamp, 100);
  p.now += 0.1;
  EXPECT_TRUE(p.update(false, {0, 0}));
  p.expect(ZelInteractionType_Click, 1, "quick release");
  p.now += 0.2; // 0.3 s after the first press
  EXPECT_TRUE(p.update(true, {0, 0}));
  p.expect(ZelInteractionType_Press, 2, "second press");
  p.now += 0.05;
  p.update(false, {0, 0});
  p.expect(ZelInteractionType_Click, 2, "second release");
  // The next press is 0.65 s after the second press and 0.6 s after its release, beyond the
  // interval by either measure, so the count restarts at 1.
  p.now += 0.6;
  p.update(true, {0, 0});
  p.expect(ZelInteractionType_Press, 1, "a press long after the last");
}

// The last press comes only 0.1 s after the first, soon enough for a double click. It still counts
// 1, because the move between them set the count to 0.
TEST(ZelInteraction, aMoveBetweenPressesStartsTheCountAgain) {
  Pointer p;
  p.update(true, {0, 0});
  p.update(false, {0, 0});
  p.update(false, {0.01f, 0});
  p.expect(ZelInteractionType_Move, 0, "move");
  p.now += 0.1;
  p.update(true, {0.01f, 0});
  p.expect(ZelInteractionType_Press, 1, "press after the move");
}

// Holding for 1 s turns the release into a plain release instead of a click, though it is still
// reported and keeps the count of 1.
TEST(ZelInteraction, aLongPressReleasesWithoutClicking) {
  Pointer p;
  p.update(true, {0, 0});
  p.now += 1;
  EXPECT_TRUE(p.update(false, {0, 0}));
  p.expect(ZelInteractionType_Release, 1, "release after 1 s");
  EXPECT_FALSE(p.interaction.isPressed);
}

// Time and distance both decide. A step of 0.01 starts a drag after 0.3 s but not after 0.1 s,
// while a step of 0.1 starts one with no time passed at all.
TEST(ZelInteraction, dragsStartSlowlyAfterADelayOrAtOnceWhenFast) {
  Pointer slow;
  slow.update(true, {0, 0});
  slow.now += 0.3;
  EXPECT_TRUE(slow.update(true, {0.01f, 0}));
  slow.expect(ZelInteractionType_DragStart, 0, "slow drag starts");
  slow.update(true, {0.02f, 0});
  slow.expect(ZelInteractionType_Drag, 0, "drag goes on");
  // Unlike an idle pointer, a held drag that stays in place keeps its type and is still reported.
  EXPECT_TRUE(slow.update(true, {0.02f, 0}));
  slow.expect(ZelInteractionType_Drag, 0, "drag without moving");
  EXPECT_TRUE(slow.update(false, {0.02f, 0}));
  slow.expect(ZelInteractionType_DragFinish, 0, "drag ends");

  Pointer fast;
  fast.update(true, {0, 0});
  fast.update(true, {0.1f, 0});
  fast.expect(ZelInteractionType_DragStart, 0, "fast drag starts at once");

  Pointer wobble;
  wobble.update(true, {0, 0});
  wobble.now += 0.1;
  EXPECT_TRUE(wobble.update(true, {0.01f, 0}));
  wobble.expect(ZelInteractionType_Move, 0, "small early move is no drag");
  // Released after 0.15 s in all, this is still a click, but with count 0, because the small move
  // cleared the count of the press.
  wobble.now += 0.05;
  wobble.update(false, {0.01f, 0});
  wobble.expect(ZelInteractionType_Click, 0, "and still clicks");
}

// The public function takes a pointer and no clock. The real time isn't known here, so the test
// asks only that the timestamp is positive. A null interaction is refused with false.
TEST(ZelInteraction, theRealClockDrivesThePublicUpdate) {
  ZelInteraction i = ZelInteraction_makeFromJson(nullptr);
  EXPECT_TRUE(ZelInteraction_update(true, &i, {0.25f, 0}));
  EXPECT_EQ(i.type, ZelInteractionType_Press);
  EXPECT_GT(i.timestamp, 0);
  EXPECT_FALSE(ZelInteraction_update(true, nullptr, {0, 0}));
}

TEST(ZelInteraction, aSaturatedClickCountDoesNotOverflow) {
  Pointer p;
  p.interaction.clickCount = std::numeric_limits<ZelInteger>::max();
  // Puts the last press at the present moment, so the new press falls within the double-click
  // interval and would add one to the maximum. Without this line the count would simply restart
  // and the limit would go untested.
  p.interaction.timestamp = p.now;
  p.update(true, {0, 0});
  EXPECT_EQ(p.interaction.clickCount, std::numeric_limits<ZelInteger>::max());
}

TEST(ZelInteraction, jsonForms) {
  ZelInteraction a = ZelInteraction_makeFromString("{\"type\": \"click\"}");
  ZelInteraction b = ZelInteraction_makeFromString("{\"type\": \"click\"}");
  EXPECT_EQ(a.type, ZelInteractionType_Click);
  EXPECT_EQ(a.timestamp, -1);
  EXPECT_EQ(a.clickCount, 0);
  // Text without a uuid gets a new one on each read, so two reads of the same text differ here and
  // yet compare equal.
  EXPECT_NE(memcmp(&a.uuid, &b.uuid, sizeof a.uuid), 0);
  EXPECT_TRUE(ZelInteraction_areEqual(a, b));

  // A point may be given as an object or as an array, and a short uuid is filled up with zeros to
  // 16 bytes. Writing has one form only: points as objects and the uuid in full.
  ZelInteraction full = ZelInteraction_makeFromString(
      "{\"uuid\": [1, 2, 3], \"position\": {\"x\": 0.5, \"y\": -1}, \"isPressed\": true, \"type\": \"drag\", "
      "\"origin\": [0.25, 0], \"timestamp\": 12.5, \"clickCount\": 3}");
  EXPECT_EQ(full.uuid.bytes[0], 1);
  EXPECT_EQ(full.uuid.bytes[2], 3);
  EXPECT_EQ(full.uuid.bytes[3], 0);
  EXPECT_EQ(full.position.y, -1);
  EXPECT_TRUE(full.isPressed);
  EXPECT_EQ(full.type, ZelInteractionType_Drag);
  EXPECT_EQ(full.origin.x, 0.25f);
  EXPECT_EQ(full.timestamp, 12.5);
  EXPECT_EQ(full.clickCount, 3);
  EXPECT_EQ(ZelTest_take(ZelInteraction_getString(full)),
            "{\"uuid\":[1,2,3,0,0,0,0,0,0,0,0,0,0,0,0,0],\"position\":{\"x\":0.5,\"y\":-1.0},\"isPressed\":true,"
            "\"type\":\"drag\",\"origin\":{\"x\":0.25,\"y\":0.0},\"timestamp\":12.5,\"clickCount\":3}");
  ZelInteraction back = ZelInteraction_makeFromString(ZelTest_take(ZelInteraction_getString(full)).c_str());
  EXPECT_TRUE(ZelInteraction_areEqual(back, full));
  // The uuid and click count need their own checks after the round trip, because areEqual ignores
  // both.
  EXPECT_EQ(memcmp(&back.uuid, &full.uuid, sizeof full.uuid), 0);
  EXPECT_EQ(back.clickCount, 3);
}

TEST(ZelInteraction, summary) {
  ZelInteraction i = ZelInteraction_makeFromString("{\"position\": [0.125, 2], \"isPressed\": true, \"type\": "
                                                   "\"press\", \"clickCount\": 2}");
  // Numbers have two decimals, and 0.125, exactly halfway, comes out as 0.12. The origin,
  // timestamp and uuid are not shown.
  EXPECT_EQ(ZelTest_take(ZelInteraction_getSummary(i)),
            "<div>Type: Press</div><div>Position: 0.12, 2.00</div><div>Is Pressed: Yes</div><div>Click Count: "
            "2</div>");
}

TEST(ZelInteraction, equalityIgnoresTheUuidAndTheClickCount) {
  ZelInteraction a = ZelInteraction_makeFromString("{\"timestamp\": 1, \"clickCount\": 1}");
  // The timestamps differ by a millionth of a second, which equality tolerates.
  ZelInteraction b = ZelInteraction_makeFromString("{\"timestamp\": 1.000001, \"clickCount\": 5}");
  EXPECT_TRUE(ZelInteraction_areEqual(a, b));
  b.isPressed = true;
  EXPECT_FALSE(ZelInteraction_areEqual(a, b));
  b = a;
  b.origin.x = 0.1f;
  EXPECT_FALSE(ZelInteraction_areEqual(a, b));
  // With both timestamps NaN the two values agree in every other field and are still unequal, as
  // NaN never equals itself.
  b = a;
  b.timestamp = std::nan("");
  a.timestamp = std::nan("");
  EXPECT_FALSE(ZelInteraction_areEqual(a, b));
}

TEST(ZelInteraction, orderIsByTimestampThenPositionThenType) {
  ZelInteraction base = ZelInteraction_makeFromJson(nullptr);
  // Copies base, so the values differ in these three fields alone and nothing else can decide the
  // order.
  auto with = [&](double timestamp, float x, float y, ZelInteractionType type) {
    ZelInteraction i = base;
    i.timestamp = timestamp;
    i.position = {x, y};
    i.type = type;
    return i;
  };
  const double nan = std::nan("");
  // In ascending order; NaN timestamps sort last.
  const ZelInteraction sorted[] = {
      with(-1, 5, 5, ZelInteractionType_Drag), with(1, 0, 0, ZelInteractionType_Click),
      with(1, 0, 1, ZelInteractionType_None),  with(1, 0, 1, ZelInteractionType_Move),
      with(2, -5, 0, ZelInteractionType_None), with(nan, 0, 0, ZelInteractionType_None),
  };
  const size_t n = sizeof sorted / sizeof sorted[0];
  // Tries every pair in both directions, and each value against itself, which must not be less.
  // The first value has the largest y and a late type but the earliest timestamp, so the timestamp
  // has to win; at timestamp 1 the y decides, and at equal positions the type.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      EXPECT_EQ(ZelInteraction_isLessThan(sorted[i], sorted[j]), i < j) << i << " " << j;
  EXPECT_FALSE(
      ZelInteraction_isLessThan(with(nan, 0, 0, ZelInteractionType_None), with(nan, 0, 0, ZelInteractionType_None)));
}

// The value 9 is one past the last type: it writes "none" but has an empty summary. Reading
// matches case exactly and doesn't take the number 4 as a value.
TEST(ZelInteractionType, textForms) {
  struct Case {
    ZelInteractionType value;
    const char *json, *summary;
  } cases[] = {
      {ZelInteractionType_None, "\"none\"", "None"},
      {ZelInteractionType_DragStart, "\"dragStart\"", "DragStart"},
      {ZelInteractionType_Canceled, "\"canceled\"", "Canceled"},
      {static_cast<ZelInteractionType>(9), "\"none\"", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ZelTest_take(ZelInteractionType_getString(c.value)), c.json);
    EXPECT_EQ(ZelTest_take(ZelInteractionType_getSummary(c.value)), c.summary);
  }
  EXPECT_EQ(ZelInteractionType_makeFromString("\"dragFinish\""), ZelInteractionType_DragFinish);
  EXPECT_EQ(ZelInteractionType_makeFromString("\"DragFinish\""), ZelInteractionType_None);
  EXPECT_EQ(ZelInteractionType_makeFromString("4"), ZelInteractionType_None);

  ZelList_ZelInteractionType allowed = ZelInteractionType_getAllowedValues();
  ZelList_ZelInteractionType_retain(allowed);
  ASSERT_EQ(ZelListGetCount_ZelInteractionType(allowed), 9u);
  // Reads the raw array, so positions start at 0 here, and the nine types must lie in value order
  // from 0 to 8.
  for (uint64_t i = 0; i < 9; ++i)
    EXPECT_EQ(ZelListGetData_ZelInteractionType(allowed)[i], static_cast<ZelInteractionType>(i));
  ZelList_ZelInteractionType_release(allowed);
}
