/*
 * Checks that objects are rebuilt from JSON by factories registered under a type name. A probe
 * subclass supplies two factories that count their calls, so a test can tell which one ran. Tests
 * that need a factory register it first, because registrations are shared and a later one replaces
 * the earlier.
 */
#include "ZelSerializable.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cstring>
#include <string>

#include "ZelHeap.h"

namespace {

int madeByFirst = 0;
int madeBySecond = 0;

class SerializableProbe : public ZelSerializable {
public:
  char *getSummary() const override { return strdup("probe"); }
  bool operator==(const ZelSerializable &other) const override {
    return dynamic_cast<const SerializableProbe *>(&other) != nullptr;
  }
  bool operator<(const ZelSerializable &) const override { return false; }
  static ZelSerializable *first(json_object *) {
    ++madeByFirst;
    return new SerializableProbe;
  }
  static ZelSerializable *second(json_object *) {
    ++madeBySecond;
    return new SerializableProbe;
  }
};

namespace nested {
class NestedProbe : public SerializableProbe {};
} // namespace nested

json_object *parse(const char *text) {
  return json_tokener_parse(text);
}

// Makes an object from JSON text; the result is retained (null when none).
ZelSerializable *make(const char *text) {
  json_object *js = text ? parse(text) : nullptr;
  ZelSerializable *object = ZelSerializable::makeFromJson(js);
  // The JSON is only needed while the object is made, and json_object_put accepts null.
  json_object_put(js);
  ZelRetain(object);
  return object;
}

TEST(Serializable, ObjectsRebuildFromTheTypeTheyName) {
  ZelSerializable::registerSubclass("SerializableProbe", SerializableProbe::first);
  ZelSerializable *probe = make(R"({"type":"SerializableProbe"})");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->getType(), "SerializableProbe");
  // getJson hands over a reference, and the printed text belongs to js, so it is compared before
  // the put.
  json_object *js = probe->getJson();
  EXPECT_STREQ(json_object_to_json_string_ext(js, JSON_C_TO_STRING_PLAIN), R"({"type":"SerializableProbe"})");
  json_object_put(js);
  EXPECT_EQ(ZelHeap_getReferenceCount(probe), 1);
  ZelRelease(probe);
}

TEST(Serializable, UnknownOrMissingTypesGiveNull) {
  // Covers a name that no test registers, a missing or non-string type, and JSON that is not an
  // object.
  for (const char *text : {R"({"type":"SerializableAbstract"})", "{}", R"({"type":5})", R"({"type":null})", "[1]", "7",
                           static_cast<const char *>(nullptr)})
    EXPECT_EQ(make(text), nullptr) << (text ? text : "no object");
}

TEST(Serializable, ALaterRegistrationReplacesTheEarlier) {
  ZelSerializable::registerSubclass("SerializableProbe", SerializableProbe::first);
  EXPECT_TRUE(ZelSerializable::registerSubclass("SerializableProbe", SerializableProbe::second));
  // The difference is checked, not the total, since the counter lives as long as the process.
  const int before = madeBySecond;
  ZelRelease(make(R"({"type":"SerializableProbe"})"));
  EXPECT_EQ(madeBySecond, before + 1);
}

TEST(Serializable, TheTypeIsTheBareClassName) {
  // NestedProbe defines nothing itself, yet reports its own name and not that of its base, with
  // the namespaces stripped.
  auto *object = new nested::NestedProbe;
  ZelRetain(object);
  EXPECT_EQ(object->getType(), "NestedProbe");
  EXPECT_STREQ(ZelSerializable::type, "");
  ZelRelease(object);
}

TEST(Serializable, DestroyIgnoresNull) {
  ZelSerializable::destroy(nullptr);
}

} // namespace
