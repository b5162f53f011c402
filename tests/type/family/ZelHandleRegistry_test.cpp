// The registry of live handles, on a record of the test's own: an address resolves only to a
// value that is live and owned, and resolving holds it, so a release on another thread never
// frees it under the reader.
#include "ZelHandleRegistry.h"
#include "ZelHeap.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct Record {
  int payload;
};

void freeRecord(void *pointer) {
  ZelHandleRegistry_remove(pointer);
  static_cast<Record *>(pointer)->payload = -1;
  free(pointer);
}

Record *makeRecord() {
  auto record = static_cast<Record *>(malloc(sizeof(Record)));
  record->payload = 42;
  ZelRegister(record, freeRecord);
  ZelHandleRegistry_add(record, ZelHandleKind_Mesh);
  return record;
}

json_object *pointerText(const void *handle) {
  return ZelHandleRegistry_makePointerJson(handle);
}

} // namespace

TEST(HandleRegistry, resolvingRetainsOnlyLiveOwnedValuesOfTheKind) {
  Record *record = makeRecord();
  json_object *js = pointerText(record);
  EXPECT_EQ(ZelHandleRegistry_retainPointerJson(js, ZelHandleKind_Mesh, "record"), nullptr)
      << "a value no one owns yet (count 0) is not handed out";
  ZelRetain(record);
  EXPECT_EQ(ZelHandleRegistry_retainPointerJson(js, ZelHandleKind_Image, "record"), nullptr) << "another kind";
  ASSERT_EQ(ZelHandleRegistry_retainPointerJson(js, ZelHandleKind_Mesh, "record"), record);
  EXPECT_EQ(ZelHeap_getReferenceCount(record), 2);
  ZelRelease(record);
  EXPECT_EQ(ZelHandleRegistry_resolvePointerJson(js, ZelHandleKind_Mesh, "record"), record);
  EXPECT_EQ(ZelHeap_getReferenceCount(record), 1) << "borrowing gives its reference back";
  ZelRelease(record);
  EXPECT_EQ(ZelHandleRegistry_retainPointerJson(js, ZelHandleKind_Mesh, "record"), nullptr) << "freed";
  json_object_put(js);
}

TEST(HandleRegistry, unusualPointerMembersResolveToNothing) {
  const char *texts[] = {"{\"pointer\":0}", "{\"pointer\":\"x\"}", "{\"pointer\":4096}", "{}", "[1]", "\"pointer\""};
  for (const char *text : texts) {
    json_object *js = json_tokener_parse(text);
    EXPECT_EQ(ZelHandleRegistry_retainPointerJson(js, ZelHandleKind_Mesh, "record"), nullptr) << text;
    EXPECT_EQ(ZelHandleRegistry_resolvePointerJson(js, ZelHandleKind_Mesh, "record"), nullptr) << text;
    json_object_put(js);
  }
  EXPECT_EQ(ZelHandleRegistry_retainPointerJson(nullptr, ZelHandleKind_Mesh, "record"), nullptr);
  EXPECT_EQ(ZelHeap_retainUnlessZero(nullptr), -1);
}

// One thread keeps making a value, publishing its pointer text and dropping the value; the
// other resolves the texts and reads the value it got. Under the address sanitizer a read of
// a freed value fails the run; under the thread sanitizer an unordered read does.
TEST(HandleRegistry, aReleaseOnAnotherThreadNeverFreesAResolvedValueUnderItsReader) {
  constexpr int rounds = 3000;
  std::atomic<json_object *> published{nullptr};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      json_object *js = published.exchange(nullptr);
      if (!js)
        continue;
      auto record = static_cast<Record *>(ZelHandleRegistry_retainPointerJson(js, ZelHandleKind_Mesh, "record"));
      if (record) {
        EXPECT_EQ(record->payload, 42);
        ZelRelease(record);
      }
      json_object_put(js);
    }
  });
  for (int i = 0; i < rounds; ++i) {
    Record *record = makeRecord();
    ZelRetain(record);
    json_object *old = published.exchange(pointerText(record));
    if (old)
      json_object_put(old);
    ZelRelease(record);
  }
  done = true;
  reader.join();
  if (json_object *left = published.exchange(nullptr))
    json_object_put(left);
}
