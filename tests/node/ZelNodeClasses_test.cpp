// The stateless node classes: their metadata texts and what each makes of its inputs.
#include "ZelData.h"
#include "ZelHeap.h"
#include "ZelList_ZelText.h"
#include "ZelText.h"
#include "zel.data.fetch.h"
#include "zel.data.hold2.ZelText.h"
#include "zel.data.save.h"
#include "zel.event.spinOffEvent2.h"
#include "zel.list.get.ZelText.h"
#include "zel.list.get.first.ZelText.h"
#include "zel.list.make.3.ZelText.h"
#include "zel.text.append.h"
#include "zel.text.split.ZelText.h"
#include "zel.type.data.text.h"
#include "zel.type.text.data.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::optional<std::string>>;

// A null text becomes nullopt, so a comparison tells it from an empty text and compares contents
// instead of pointers.
std::optional<std::string> text(ZelText t) {
  return t ? std::optional<std::string>(t) : std::nullopt;
}

// List positions start at 1, so the loop runs up to and including the count. A null item stays in
// the result as nullopt, which keeps the positions intact.
Items itemsOf(ZelList_ZelText list) {
  Items items;
  for (uint64_t i = 1; i <= ZelListGetCount_ZelText(list); ++i)
    items.push_back(text(ZelListGetValue_ZelText(list, i)));
  return items;
}

// A list of texts (null for nullopt), retained for the scope.
class TextList {
public:
  explicit TextList(const Items &items) : m_list(ZelListCreate_ZelText()) {
    // The list is retained before any item is added, and this retain is matched by the release in
    // the destructor.
    ZelRetain(m_list);
    for (const auto &item : items)
      ZelListAppendValue_ZelText(m_list, item ? ZelText_make(item->c_str()) : nullptr);
  }
  ~TextList() { ZelRelease(m_list); }
  // A copy would release the same list a second time, so copying is ruled out.
  TextList(const TextList &) = delete;
  TextList &operator=(const TextList &) = delete;
  ZelList_ZelText get() const { return m_list; }

private:
  ZelList_ZelText m_list;
};

// A null array gives an empty vector, because the loop tests the pointer before asking for the
// length. The strings are copied out, so they outlive the JSON object that owns the originals.
std::vector<std::string> strings(json_object *array) {
  std::vector<std::string> out;
  for (size_t i = 0; array && i < json_object_array_length(array); ++i)
    out.emplace_back(json_object_get_string(json_object_array_get_idx(array, i)));
  return out;
}

TEST(NodeClassesTest, metadataTextsNameEachClass) {
  using Words = std::vector<std::string>;
  // One row for each class: the values its metadata must hold. A class without keywords still
  // needs the key with an empty array, while dependencies may be missing altogether.
  struct Case {
    const char *details;
    const char *title;
    const char *version;
    Words keywords;
    Words dependencies;
    bool hasExamples;
  } cases[] = {
      {zel_data_fetch__moduleDetails,
       "Fetch Data",
       "1.0.0",
       {"download", "open", "load", "import", "http", "url", "file", "get", "read", "text", "binary", "csv", "tsv",
        "xml", "json"},
       {"ZelUrlFetch"},
       true},
      {zel_data_save__moduleDetails,
       "Save Data",
       "1.1.0",
       {"write", "file", "output", "append", "store", "txt", "text", "csv", "xml"},
       {"ZelUrl"},
       true},
      {zel_type_data_text__moduleDetails, "Convert Data to Text", "1.0.0", {}, {}, true},
      {zel_type_text_data__moduleDetails, "Convert Text to Data", "1.0.0", {}, {}, true},
      {zel_text_append__moduleDetails,
       "Append Texts",
       "1.2.0",
       {"concatenate", "strcat", "combine", "join", "merge", "string"},
       {},
       true},
      {zel_text_split_ZelText__moduleDetails,
       "Split Text",
       "1.0.0",
       {"tokenize", "explode", "part", "piece", "word", "line", "delimiter", "csv", "substring", "string",
        "String Components"},
       {},
       false},
      {zel_data_hold2_ZelText__moduleDetails,
       "Hold Value",
       "3.0.0",
       {"store", "retain", "keep", "sample", "preserve", "feedback", "loop", "control flow", "block", "wall"},
       {},
       true},
      {zel_list_get_ZelText__moduleDetails,
       "Get Item from List",
       "1.0.1",
       {"pick", "select", "choose", "element", "member", "index"},
       {},
       true},
      {zel_list_get_first_ZelText__moduleDetails,
       "Get First Item in List",
       "1.0.0",
       {"pick", "select", "choose", "element", "member", "front", "beginning"},
       {},
       false},
      {zel_event_spinOffEvent2__moduleDetails,
       "Spin Off Event",
       "1.0.0",
       {"scatter", "fork", "spawn", "thread", "multithread", "multicore", "parallel", "concurrent", "asynchronous",
        "background"},
       {},
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    // The parsed object belongs to the test. The members looked up below are borrowed from it, so
    // the single put at the end of the loop frees them all and none may be used after that.
    json_object *js = json_tokener_parse(c.details);
    ASSERT_NE(js, nullptr) << c.details;
    json_object *member = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(js, "title", &member));
    EXPECT_STREQ(json_object_get_string(member), c.title);
    ASSERT_TRUE(json_object_object_get_ex(js, "version", &member));
    EXPECT_STREQ(json_object_get_string(member), c.version);
    ASSERT_TRUE(json_object_object_get_ex(js, "keywords", &member));
    EXPECT_EQ(strings(member), c.keywords);
    // A missing key counts as no dependencies. The lookup result is tested first because member
    // would otherwise still point at the keywords from the lookup before.
    bool hasDependencies = json_object_object_get_ex(js, "dependencies", &member);
    EXPECT_EQ(hasDependencies ? strings(member) : Words{}, c.dependencies);
    // Only the key's presence matters here, so no place for the value is passed. The title is
    // wrapped in a std::string to compare characters, not addresses.
    EXPECT_EQ(json_object_object_get_ex(js, "genericTypes", nullptr), c.title == std::string("Split Text"));
    json_object *node = nullptr, *examples = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(js, "node", &node));
    ASSERT_TRUE(json_object_object_get_ex(node, "exampleCompositions", &examples));
    EXPECT_EQ(json_object_array_length(examples) > 0, c.hasExamples);
    json_object_put(js);
  }
  // This class has an empty JSON object as its metadata. It is checked apart from the table
  // because the required title lookup would fail on it.
  EXPECT_STREQ(zel_list_make_3_ZelText__moduleDetails, "{}");
}

TEST(NodeClassesTest, splitGivesANewListOfTheParts) {
  // Empty parts are kept: a doubled separator gives an empty part in the middle, and a trailing
  // one gives an empty last part, so "x\ny\n" has three parts. An empty text gives no parts at
  // all, not one empty part, and a null text does the same.
  struct Case {
    const char *text;
    Items parts;
  } cases[] = {
      {"a\n\nb", {"a", "", "b"}}, {"x\ny\n", {"x", "y", ""}}, {"one", {"one"}}, {"", {}}, {nullptr, {}},
  };
  ZelText separator = ZelText_make("\n");
  ZelRetain(separator);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    ZelText t = c.text ? ZelText_make(c.text) : nullptr;
    // In the last case t is null, so this retain and the release below are called with null too.
    ZelRetain(t);
    // Starting from null shows that the node itself sets the list, even for a null or empty text.
    ZelList_ZelText list = nullptr;
    zel_text_split_ZelText__nodeEvent(t, separator, 1, &list);
    ASSERT_NE(list, nullptr) << "always a list";
    ZelRetain(list);
    EXPECT_EQ(itemsOf(list), c.parts);
    ZelRelease(list);
    ZelRelease(t);
  }
  ZelRelease(separator);
}

TEST(NodeClassesTest, getItemClampsTheIndex) {
  TextList two({"first", "second"});
  // With two items, positions below 1 give the first item and positions above 2 give the last: 3
  // gives "second", while 0 and -5 give "first".
  struct Case {
    ZelInteger which;
    std::optional<std::string> item;
  } cases[] = {{1, "first"}, {2, "second"}, {3, "second"}, {0, "first"}, {-5, "first"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.which);
    ZelText item = nullptr;
    zel_list_get_ZelText__nodeEvent(two.get(), c.which, &item);
    EXPECT_EQ(text(item), c.item);
  }
  // A non-null start value makes the check meaningful: the node has to write null, not just leave
  // the output alone.
  ZelText item = "unchanged";
  zel_list_get_ZelText__nodeEvent(nullptr, 1, &item);
  EXPECT_EQ(item, nullptr) << "a null list gives the null text";
  zel_list_get_first_ZelText__nodeEvent(two.get(), &item);
  EXPECT_EQ(text(item), "first");
  // The item still holds "first" from the call above, so a null afterwards shows that the empty
  // list overwrote it.
  TextList empty({});
  zel_list_get_first_ZelText__nodeEvent(empty.get(), &item);
  EXPECT_EQ(item, nullptr);
}

TEST(NodeClassesTest, holdTakesTheValueOnlyOnAnUpdate) {
  ZelText held = ZelText_make("held");
  ZelText value = ZelText_make("value");
  // The slot carries the held value from one call to the next, as both input and output. The
  // checks compare pointers, so the slot must hold the very same text and not an equal copy.
  ZelText slot = held;
  // The two flags are set opposite ways in the two calls. This shows that the first one alone
  // decides whether the value is taken, and that the flag after the value does not.
  zel_data_hold2_ZelText__nodeEvent(false, value, true, &slot);
  EXPECT_EQ(slot, held);
  zel_data_hold2_ZelText__nodeEvent(true, value, false, &slot);
  EXPECT_EQ(slot, value);
  // The test has retained neither text so far, so each gets a retain to match its release.
  ZelRetain(held);
  ZelRelease(held);
  ZelRetain(value);
  ZelRelease(value);
}

TEST(NodeClassesTest, makeListKeepsNullItems) {
  ZelList_ZelText list = nullptr;
  bool flag = false;
  // All three items are null, yet the list must have three entries. One of the three flags passed
  // in is true, and the output flag must still be false afterwards.
  zel_list_make_3_ZelText__nodeEvent(nullptr, false, nullptr, true, nullptr, false, &list, &flag);
  ZelRetain(list);
  EXPECT_EQ(itemsOf(list), (Items{std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_FALSE(flag);
  ZelRelease(list);
}

TEST(NodeClassesTest, appendJoinsWithTheSeparatorKeepingEmptyParts) {
  // The missing middle item counts as an empty part, so both separators stay: "a", a newline,
  // nothing, a newline and "c" make "a\n\nc".
  TextList texts({"a", std::nullopt, "c"});
  ZelText separator = ZelText_make("\n");
  ZelRetain(separator);
  ZelText joined = nullptr;
  zel_text_append__nodeEvent(texts.get(), separator, 1, &joined);
  ZelRetain(joined);
  EXPECT_EQ(text(joined), "a\n\nc");
  ZelRelease(joined);
  ZelRelease(separator);
}

TEST(NodeClassesTest, textToDataCopiesTheBytesAndLeavesANullTextAlone) {
  ZelText t = ZelText_make("a\nb");
  ZelRetain(t);
  ZelData data{};
  zel_type_text_data__nodeEvent(t, &data);
  ZelData_retain(data);
  // The size covers the three characters only, with no terminating zero counted.
  ASSERT_EQ(data.size, 3);
  EXPECT_EQ(std::string(static_cast<const char *>(data.data), 3), "a\nb");

  // The second call gets the data of the first as its output. Pointer and size must both survive,
  // so the one retain above is still matched by the one release below.
  ZelData before = data;
  zel_type_text_data__nodeEvent(nullptr, &data);
  EXPECT_EQ(data.data, before.data);
  EXPECT_EQ(data.size, before.size);
  ZelData_release(data);
  ZelRelease(t);
}

TEST(NodeClassesTest, dataToTextRejectsInvalidUtf8) {
  // The text ends at the first zero byte, so the eight bytes of the second case give "cut"; the
  // explicit length keeps the bytes after the zero in the std::string. The bytes 0xff and 0xfe
  // never occur in UTF-8 and give null. Data of size zero gives null as well, not an empty text.
  struct Case {
    std::string bytes;
    std::optional<std::string> text;
  } cases[] = {
      {"plain", "plain"},
      {std::string("cut\0here", 8), "cut"},
      {"\xff\xfe", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case &c : cases) {
    // The extra byte takes the terminating zero, which the size passed on does not count. It also
    // makes the empty case a real buffer of size zero instead of a null one.
    void *buffer = malloc(c.bytes.size() + 1);
    memcpy(buffer, c.bytes.c_str(), c.bytes.size() + 1);
    ZelData data = ZelData_make(static_cast<int64_t>(c.bytes.size()), buffer);
    ZelData_retain(data);
    ZelText t = nullptr;
    zel_type_data_text__nodeEvent(data, &t);
    ZelRetain(t);
    EXPECT_EQ(text(t), c.text);
    ZelRelease(t);
    ZelData_release(data);
  }
}

// The node takes a plain function, which can't carry state of its own, so the count lives outside
// the test.
int spunOffCount = 0;
void countSpunOff() {
  ++spunOffCount;
}

// Called once with false and once with true, the node must run the function both times. The count
// is read without waiting, so each run has to be finished when its call returns.
TEST(NodeClassesTest, spinOffFiresWhateverTheEvent) {
  zel_event_spinOffEvent2__nodeEvent(false, countSpunOff);
  zel_event_spinOffEvent2__nodeEvent(true, countSpunOff);
  EXPECT_EQ(spunOffCount, 2);
}

} // namespace
