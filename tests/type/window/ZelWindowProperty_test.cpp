// Window properties: every kind read from JSON, written back and summarised (one table), the
// precedence of members, the unit kept in memory, selecting by kind, level labels, and the
// description that holds them.
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelList_ZelWindowProperty.h"
#include "ZelWindowDescription.h"
#include "ZelWindowProperty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string take(char *text) {
  std::string result = text ? text : "<null>";
  free(text);
  return result;
}

struct PropertyCase {
  const char *in;
  // The kind follows from which members are present, not from their values: a title of 7 is still
  // a title, with null text, and aspectRatioReset resets even when it is false or null.
  ZelWindowPropertyType kind;
  // The written form is complete: a missing top or height becomes 0, a missing unit points, and a
  // missing screen the active one. Among these kinds only position and size write a unit.
  const char *out;
  // Unknown values do not change the kind: level 7 is kept as 7 but labelled Unknown, while a
  // cursor name that is not known becomes none. The full screen summaries have two parts, each in
  // its own markup block.
  const char *summary;
};

// Where several members name a kind, one wins and the others are dropped: title over width, left
// over width, aspectRatioReset over resizable. JSON that is not an object, or text that is not
// JSON, gives the None kind and is written as an empty object.
const PropertyCase propertyCases[] = {
    {R"({"title":"A"})", ZelWindowProperty_Title, R"({"title":"A"})", "Change Window Title: \"A\""},
    {R"({"title":"A","width":5})", ZelWindowProperty_Title, R"({"title":"A"})", "Change Window Title: \"A\""},
    {R"({"title":"A","unit":"pixels"})", ZelWindowProperty_Title, R"({"title":"A"})", "Change Window Title: \"A\""},
    {R"({"title":7})", ZelWindowProperty_Title, R"({"title":null})", "Change Window Title: \"\""},
    {R"({"fullScreen":true})", ZelWindowProperty_FullScreen, R"({"fullScreen":true,"screen":{"type":"active"}})",
     "<div>Change to Fullscreen</div><div>The screen with the active window.</div>"},
    {R"({"fullScreen":false,"screen":{"type":"match-name","name":"DEL"}})", ZelWindowProperty_FullScreen,
     R"({"fullScreen":false,"screen":{"type":"match-name","name":"DEL"}})",
     "<div>Change to Windowed</div><div>The first screen whose name contains \"DEL\"</div>"},
    {R"({"left":10,"top":20,"unit":"pixels"})", ZelWindowProperty_Position, R"({"left":10,"top":20,"unit":"pixels"})",
     "Change Window Position: (10, 20) Pixels"},
    {R"({"left":-3})", ZelWindowProperty_Position, R"({"left":-3,"top":0,"unit":"points"})",
     "Change Window Position: (-3, 0) Points"},
    {R"({"width":800})", ZelWindowProperty_Size, R"({"width":800,"height":0,"unit":"points"})",
     "Change Window Size: 800x0 Points"},
    {R"({"width":640,"height":480,"unit":"pixels","left":1})", ZelWindowProperty_Position,
     R"({"left":1,"top":0,"unit":"pixels"})", "Change Window Position: (1, 0) Pixels"},
    {R"({"aspectRatio":1.5})", ZelWindowProperty_AspectRatio, R"({"aspectRatio":1.5})",
     "Change Window Aspect Ratio: 1.5"},
    {R"({"aspectRatioReset":false})", ZelWindowProperty_AspectRatioReset, R"({"aspectRatioReset":true})",
     "Reset Window Aspect Ratio"},
    {R"({"aspectRatioReset":null,"resizable":true})", ZelWindowProperty_AspectRatioReset,
     R"({"aspectRatioReset":true})", "Reset Window Aspect Ratio"},
    {R"({"resizable":false})", ZelWindowProperty_Resizable, R"({"resizable":false})", "Disable Window Resizing"},
    {R"({"resizable":true})", ZelWindowProperty_Resizable, R"({"resizable":true})", "Enable Window Resizing"},
    {R"({"cursor":"i-beam"})", ZelWindowProperty_Cursor, R"({"cursor":"i-beam"})", "Change mouse cursor to I-beam"},
    {R"({"cursor":"arrow"})", ZelWindowProperty_Cursor, R"({"cursor":"none"})", "Change mouse cursor to No cursor"},
    {R"({"level":2})", ZelWindowProperty_Level, R"({"level":2})", "Change Window Level: Floating"},
    {R"({"level":0})", ZelWindowProperty_Level, R"({"level":0})", "Change Window Level: Background"},
    {R"({"level":7})", ZelWindowProperty_Level, R"({"level":7})", "Change Window Level: Unknown"},
    {R"({"foo":1})", ZelWindowProperty_None, R"({})", "Unknown window property"},
    {R"({})", ZelWindowProperty_None, R"({})", "Unknown window property"},
    {R"([{"title":"A"}])", ZelWindowProperty_None, R"({})", "Unknown window property"},
    {"not json", ZelWindowProperty_None, R"({})", "Unknown window property"},
};

// Interaction is not in the table; it has its own test below.
TEST(WindowProperty, everyKindReadsWritesAndSummarises) {
  for (const PropertyCase &c : propertyCases) {
    // Adds the input text to each failure below, since the checks alone do not say which row is
    // running.
    SCOPED_TRACE(c.in);
    ZelHeld<ZelWindowProperty> held(ZelWindowProperty_makeFromString(c.in));
    EXPECT_EQ(held.get().type, c.kind);
    EXPECT_EQ(take(ZelWindowProperty_getString(held.get())), c.out);
    EXPECT_EQ(take(ZelWindowProperty_getSummary(held.get())), c.summary);
  }
}

TEST(WindowProperty, aSizeReadsItsNumbersAndTheUnitDefaultsToPoints) {
  ZelHeld<ZelWindowProperty> size(ZelWindowProperty_makeFromString(R"({"width":800})"));
  EXPECT_EQ(size.get().width, 800);
  EXPECT_EQ(size.get().height, 0);
  // The table sees only the written JSON. This reads the field, so the default unit must be set on
  // reading and not just filled in on writing.
  EXPECT_EQ(size.get().unit, ZelCoordinateUnit_Points);
}

TEST(WindowProperty, aTitleKeepsItsUnitInMemory) {
  ZelHeld<ZelWindowProperty> title(ZelWindowProperty_makeFromString(R"({"title":"A","unit":"pixels"})"));
  // The table shows that a title's unit is not written. It is still read and kept, so a round trip
  // through JSON loses it.
  EXPECT_EQ(title.get().unit, ZelCoordinateUnit_Pixels);
}

TEST(WindowProperty, anInteractionWritesAndSummarisesAsItsOwnType) {
  ZelHeld<ZelWindowProperty> held(
      ZelWindowProperty_makeFromString(R"({"interaction":{"position":{"x":0.5,"y":0.25},"isPressed":true}})"));
  EXPECT_EQ(held.get().type, ZelWindowProperty_Interaction);
  EXPECT_TRUE(held.get().interaction.isPressed);
  // Unlike the kinds in the table, this one adds no words of its own: the summary is the
  // interaction's, unchanged.
  EXPECT_EQ(take(ZelWindowProperty_getSummary(held.get())), take(ZelInteraction_getSummary(held.get().interaction)));
  // The interaction goes through its own JSON and back. The temporary string behind c_str lives
  // until the end of this statement, so the text is valid while it is parsed.
  ZelInteraction back = ZelInteraction_makeFromString(take(ZelInteraction_getString(held.get().interaction)).c_str());
  EXPECT_TRUE(ZelInteraction_areEqual(back, held.get().interaction));
}

TEST(WindowProperty, kindsOutsideTheTableAreUnknown) {
  // The braces zero the fields, so only the kind is out of the ordinary.
  ZelWindowProperty property{};
  property.type = ZelWindowPropertyType(42);
  EXPECT_EQ(take(ZelWindowProperty_getString(property)), "{}");
  EXPECT_EQ(take(ZelWindowProperty_getSummary(property)), "Unknown window property");
}

TEST(WindowProperty, levelLabels) {
  EXPECT_STREQ(ZelWindowLevel_getLabel(0), "Background");
  EXPECT_STREQ(ZelWindowLevel_getLabel(1), "Normal");
  EXPECT_STREQ(ZelWindowLevel_getLabel(2), "Floating");
  // Numbers on either side of 0 to 2 share one label.
  EXPECT_STREQ(ZelWindowLevel_getLabel(3), "Unknown");
  EXPECT_STREQ(ZelWindowLevel_getLabel(-1), "Unknown");
}

TEST(WindowProperty, selectingByKindKeepsTheOrder) {
  // A title stands between the two sizes, so the result shows both the filter and the order: width
  // 1, then width 2.
  ZelWindowDescription description =
      ZelWindowDescription_makeFromString(R"([{"width":1},{"title":"A"},{"width":2},{"level":1}])");
  ZelWindowDescription_retain(description);
  // Each list returned by this call is retained before use and released once at the end, apart
  // from the description it came from.
  ZelList_ZelWindowProperty sizes = ZelWindowProperty_getPropertiesWithType(description, ZelWindowProperty_Size);
  ZelList_ZelWindowProperty_retain(sizes);
  EXPECT_EQ(take(ZelList_ZelWindowProperty_getString(sizes)),
            R"([{"width":1,"height":0,"unit":"points"},{"width":2,"height":0,"unit":"points"}])");
  // A kind with no match gives a count of zero, and so does a null description further down.
  ZelList_ZelWindowProperty none = ZelWindowProperty_getPropertiesWithType(description, ZelWindowProperty_Cursor);
  ZelList_ZelWindowProperty_retain(none);
  EXPECT_EQ(ZelListGetCount_ZelWindowProperty(none), 0u);
  ZelList_ZelWindowProperty fromNull = ZelWindowProperty_getPropertiesWithType(nullptr, ZelWindowProperty_Size);
  ZelList_ZelWindowProperty_retain(fromNull);
  EXPECT_EQ(ZelListGetCount_ZelWindowProperty(fromNull), 0u);
  ZelList_ZelWindowProperty_release(fromNull);
  ZelList_ZelWindowProperty_release(none);
  ZelList_ZelWindowProperty_release(sizes);
  ZelWindowDescription_release(description);
}

TEST(WindowDescription, titlesLiveAsLongAsTheDescription) {
  ZelWindowDescription description = ZelWindowDescription_makeFromString(R"([{"title":"Brisquel"}])");
  ZelWindowDescription_retain(description);
  ZelWindowDescription copy = ZelWindowDescription_copy(description);
  ZelWindowDescription_retain(copy);
  // Gives up the reference to the source before the copy is read. The title must therefore belong
  // to the copy or be kept alive by it.
  ZelWindowDescription_release(description);
  EXPECT_EQ(take(ZelWindowDescription_getString(copy)), R"([{"title":"Brisquel"}])");
  // The description adds nothing to the summary of its property list.
  EXPECT_EQ(take(ZelWindowDescription_getSummary(copy)),
            take(ZelList_ZelWindowProperty_getSummary(ZelWindowDescription_getWindowProperties(copy))));
  ZelWindowDescription_release(copy);
}

TEST(WindowDescription, copyOfNullIsAnEmptyList) {
  // Null is copied to a real list with no entries, so the result can be retained and written like
  // any other.
  ZelWindowDescription copy = ZelWindowDescription_copy(nullptr);
  ASSERT_NE(copy, nullptr);
  ZelWindowDescription_retain(copy);
  EXPECT_EQ(take(ZelWindowDescription_getString(copy)), "[]");
  ZelWindowDescription_release(copy);
}

} // namespace
