// The two roads a user takes through the composition, driven as the window, buttons, text
// fields and dialogs will drive them: opening a file into the three fields, and saving the
// three fields' texts into a new file.
#include "ZelCompositionEvents_testDoubles.h"
#include "ZelCompositionEvents_testRig.h"

#include "ZelList_ZelText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives a composition through its generated event functions with doubles for the window and
// dialogs, and checks what ends up in its ports, in its telemetry and on disk. A test picks the
// dialogs' answer with doubles::choose, optionally reports field values, then clicks a button and
// reads results once the expected events are over. The answer has to be chosen before the click,
// since the click returns only after waiting for its events. Each test works in its own temporary
// folder, so file names and file counts don't mix between tests.
std::optional<std::string> text(ZelText t) {
  return t ? std::optional<std::string>(t) : std::nullopt;
}

// Gives an empty string for a file that can't be opened as well as for an empty one, so a test
// that expects no bytes needs exists() to tell the two apart.
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The stream is flushed and closed when it goes out of scope, so the bytes can be read by the time
// this returns.
void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// F_OK asks only whether the path is there, not whether it can be read or written.
bool exists(const std::string &path) {
  return access(path.c_str(), F_OK) == 0;
}

// Counts hidden entries and subfolders too, leaving out only "." and "..". A folder that can't be
// opened counts as 0.
int filesIn(const std::string &folder) {
  int count = 0;
  if (DIR *dir = opendir(folder.c_str())) {
    while (dirent *entry = readdir(dir))
      count += std::string(entry->d_name) != "." && std::string(entry->d_name) != "..";
    closedir(dir);
  }
  return count;
}

class RoadsTest : public EventFlowTest {
protected:
  void SetUp() override {
    EventFlowTest::SetUp();
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/brisquel-roads-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    EventFlowTest::TearDown();
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }

  // The window reports a click on one of the buttons; the button's press starts a second event.
  void click(int button) {
    expectEvents(2);
    Top__BrisquelzugRla__RenderLayersToWindow__updatedWindow(
        static_cast<ZelRenderedLayers>(doubles::make("window", button)));
    waitForEvents();
  }

  // The three fields report their values as editing ends.
  void typeIntoFields(const char *first, const char *second, const char *third) {
    // One event per field, announced before the first report so that waitForEvents covers all
    // three.
    expectEvents(3);
    Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText_make(first));
    Top__BrisquelzugRla__MakeTextField2__updatedValue(ZelText_make(second));
    Top__BrisquelzugRla__MakeTextField4__updatedValue(ZelText_make(third));
    waitForEvents();
  }

  // Takes the telemetry, so call it once per check; a test that needs several facts from the same
  // messages keeps them in a variable instead.
  bool doneWasSent() { return find(takeTelemetry(), "outputPortsUpdated", "SaveData3:done") != nullptr; }

  std::string folder;
};

// --- Open -----------------------------------------------------------------------------------

TEST_F(RoadsTest, openPutsTheFilesLinesIntoTheFieldsTopToBottom) {
  using Items = std::vector<std::optional<std::string>>;
  const auto none = std::nullopt;
  struct Case {
    const char *name;
    std::string bytes;
    Items items;
  } cases[] = {
      {"one line repeats in every field", "one", {"one", "one", "one"}},
      {"two lines repeat the last", "one\ntwo", {"one", "two", "two"}},
      {"three lines fill the fields", "one\ntwo\nthree", {"one", "two", "three"}},
      {"a fourth line is ignored", "one\ntwo\nthree\nfour", {"one", "two", "three"}},
      {"a trailing line feed gives an empty last line", "one\ntwo\n", {"one", "two", ""}},
      {"an empty file clears the fields", "", {none, none, none}},
      {"invalid UTF-8 clears the fields", "one\n\xff\xfe", {none, none, none}},
  };
  int file = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from known non-null values. Without this, the invalid UTF-8 case would
    // find the nulls left by the empty file before it and pass even if opening did nothing. The
    // value is JSON, hence the inner quotes.
    for (const char *port : {"MakeTextField:setValue", "MakeTextField2:setValue", "MakeTextField4:setValue"})
      zelSetInputPortValue(port, "\"stale\"");
    std::string path = folder + "/open" + std::to_string(++file) + ".xml";
    writeFile(path, c.bytes);
    doubles::choose("file://" + path);

    click(doubles::clickOpen);

    // text() keeps a null port (nullopt) distinct from an empty text, which is how a cleared field
    // differs from an empty last line.
    Items got = {text(port<ZelText>(ZelNode_MakeTextField, ZelPort_MakeTextField_setValue)),
                 text(port<ZelText>(ZelNode_MakeTextField2, ZelPort_MakeTextField2_setValue)),
                 text(port<ZelText>(ZelNode_MakeTextField4, ZelPort_MakeTextField4_setValue))};
    EXPECT_EQ(got, c.items);
  }
  // One panel per case: 7 cases, 7 panels.
  EXPECT_EQ(doubles::openPanels.load(), static_cast<int>(std::size(cases)));
}

TEST_F(RoadsTest, openSharesTheSplitListWithTheThreeReaders) {
  std::string path = folder + "/lines.xml";
  writeFile(path, "a\n\nb");
  doubles::choose("file://" + path);
  click(doubles::clickOpen);

  auto list = port<ZelList_ZelText>(ZelNode_SplitText3, ZelPort_SplitText3_splitTexts);
  ASSERT_NE(list, nullptr);
  // The count is 4 because the output port and three reader ports hold the same list. The pointer
  // comparisons below would fail for a copy, even one with equal items.
  EXPECT_EQ(ZelHeap_getReferenceCount(list), 4) << "splitTexts and one per reader";
  EXPECT_EQ(port<ZelList_ZelText>(ZelNode_GetItemFromList, ZelPort_GetItemFromList_list), list);
  EXPECT_EQ(port<ZelList_ZelText>(ZelNode_GetItemFromList3, ZelPort_GetItemFromList3_list), list);
  EXPECT_EQ(text(port<ZelText>(ZelNode_MakeTextField2, ZelPort_MakeTextField2_setValue)), "");
}

TEST_F(RoadsTest, cancellingTheOpenPanelChangesNoField) {
  zelSetInputPortValue("MakeTextField:setValue", "\"kept\"");
  doubles::choose("");
  click(doubles::clickOpen);

  EXPECT_EQ(doubles::openPanels.load(), 1);
  EXPECT_EQ(text(port<ZelText>(ZelNode_MakeTextField, ZelPort_MakeTextField_setValue)), "kept");
  // A cancelled event must not leave any node claimed, so the holder has to be 0 for each of them.
  for (unsigned long node = 0; node < ZelNode_count; ++node)
    EXPECT_EQ(ZelCompositionContext_getClaimHolder(compositionContext(), node), 0u) << node;
}

// --- Save -----------------------------------------------------------------------------------

TEST_F(RoadsTest, saveWritesTheJoinedFieldsWithoutTerminator) {
  typeIntoFields("a", "b", "c");
  std::string path = folder + "/saved.xml";
  doubles::choose("file://" + path);
  // The result is dropped on purpose: messages from typing are out of the way before the click,
  // and doneWasSent looks at the save.
  takeTelemetry();

  click(doubles::clickSave);

  EXPECT_EQ(doubles::savePanels.load(), 1);
  EXPECT_EQ(readFile(path), "a\nb\nc");
  EXPECT_TRUE(doneWasSent());
}

TEST_F(RoadsTest, saveKeepsEmptyFieldsAsEmptyLines) {
  typeIntoFields("first", "", "third");
  std::string path = folder + "/gaps.xml";
  doubles::choose(path);
  click(doubles::clickSave);
  EXPECT_EQ(readFile(path), "first\n\nthird");
}

TEST_F(RoadsTest, saveLeavesAnExistingFileByteForByteUnchanged) {
  std::string path = folder + "/existing.xml";
  // The explicit length of 10 keeps the bytes after the embedded NUL; built from the literal
  // alone, the string would end at "old".
  const std::string before = std::string("old\0bytes\n", 10);
  writeFile(path, before);
  // Unreadable as well (for any user but root): an unreadable file is still an existing file.
  chmod(path.c_str(), 0200);
  typeIntoFields("new", "new", "new");
  doubles::choose("file://" + path);
  takeTelemetry();

  click(doubles::clickSave);

  // Makes the file readable again, since readFile would otherwise give an empty string to a user
  // who isn't root.
  chmod(path.c_str(), 0600);
  EXPECT_EQ(readFile(path), before);
  // The one entry is the existing file itself, so a leftover temporary file would make it 2.
  EXPECT_EQ(filesIn(folder), 1) << "no temporary file left behind";
  EXPECT_FALSE(doneWasSent()) << "nothing was written";
}

TEST_F(RoadsTest, saveIntoAFolderThatCantBeWrittenIsLoggedAndNotDone) {
  typeIntoFields("a", "b", "c");
  // The parent folder is never created, so no file can be made at this path.
  std::string path = folder + "/missing-folder/saved.xml";
  doubles::choose("file://" + path);
  takeTelemetry();

  // Capturing starts just before the click and ends after its events, so the log holds what the
  // save wrote to stderr.
  testing::internal::CaptureStderr();
  click(doubles::clickSave);
  std::string log = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(exists(path));
  EXPECT_NE(log.find(path), std::string::npos) << log;
  EXPECT_FALSE(doneWasSent());
}

TEST_F(RoadsTest, cancellingTheSavePanelWritesNothing) {
  typeIntoFields("a", "b", "c");
  doubles::choose("");
  takeTelemetry();

  click(doubles::clickSave);

  EXPECT_EQ(doubles::savePanels.load(), 1);
  // Taken once and kept, because both the started nodes and the canceled port are looked up in the
  // same messages.
  auto messages = takeTelemetry();
  auto started = named(messages, "nodeExecutionStarted");
  for (const char *node : {"HoldValue", "ConvertTextToData2", "SaveData3"})
    EXPECT_EQ(std::count(started.begin(), started.end(), node), 0) << node << " ran after the cancel";
  EXPECT_NE(find(messages, "outputPortsUpdated", "DisplaySaveWindow:canceled"), nullptr);
  EXPECT_EQ(filesIn(folder), 0);
  EXPECT_EQ(port<ZelText>(ZelNode_DisplaySaveWindow, ZelPort_DisplaySaveWindow_selectedURL), nullptr);
}

TEST_F(RoadsTest, saveBeforeAnyFieldWasEditedCreatesAnEmptyFile) {
  std::string path = folder + "/untouched.xml";
  doubles::choose("file://" + path);
  click(doubles::clickSave);
  // Checked separately because the comparison below would also hold if no file had been created.
  EXPECT_TRUE(exists(path));
  EXPECT_EQ(readFile(path), "");
}

} // namespace
