// Writing data to a file: the overwrite rule, why a write wrote nothing, and what a person is
// told about it. (The save node's own tests drive the same writing through the node.)
#include "ZelDataFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that is missing or can't be opened reads as empty text, the same as an empty file.
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string &path, const std::string &bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the caller goes on. An existing file is cut to nothing first.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test a new folder of its own under /tmp and deletes it afterwards, so files left by
// one test can't change the outcome of another.
class DataFile : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/brisquel-data-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0); }

  // Writes the bytes, the log captured and dropped.
  static ZelDataFileResult write(const std::string &path, const std::string &bytes, ZelDataFileOverwrite overwrite) {
    // The capture covers the whole process and can't be nested, so it is ended right after the one
    // write and before any check prints.
    testing::internal::CaptureStderr();
    ZelDataFileResult result = ZelDataFile_write(path, bytes.data(), static_cast<int64_t>(bytes.size()), overwrite);
    testing::internal::GetCapturedStderr();
    return result;
  }

  std::string folder;
};

// Only 0 and 2 have rules of their own beside 1; values outside the range, such as 3 and -1, fall
// back to replace.
TEST(DataFileOverwrite, thePortValuesMapOntoTheRule) {
  const struct {
    int64_t value;
    ZelDataFileOverwrite rule;
  } cases[] = {
      {0, ZelDataFileOverwrite::never},   {1, ZelDataFileOverwrite::replace},  {2, ZelDataFileOverwrite::append},
      {3, ZelDataFileOverwrite::replace}, {-1, ZelDataFileOverwrite::replace},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelDataFileOverwrite_fromInteger(c.value), c.rule) << c.value;
}

TEST_F(DataFile, writesByTheOverwriteRule) {
  // The file holds "old" beforehand where existing is true, and each case writes "new". Append
  // therefore gives "oldnew" on an existing file and plain "new" on a missing one.
  const struct {
    const char *name;
    ZelDataFileOverwrite overwrite;
    bool existing;
    std::string expected;
    ZelDataFileFailure failure;
  } cases[] = {
      {"never leaves an existing file", ZelDataFileOverwrite::never, true, "old", ZelDataFileFailure::exists},
      {"never creates a missing file", ZelDataFileOverwrite::never, false, "new", ZelDataFileFailure::none},
      {"replace replaces", ZelDataFileOverwrite::replace, true, "new", ZelDataFileFailure::none},
      {"append appends", ZelDataFileOverwrite::append, true, "oldnew", ZelDataFileFailure::none},
      {"append creates", ZelDataFileOverwrite::append, false, "new", ZelDataFileFailure::none},
  };
  int file = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The counter gives each case its own name, file1.xml onwards, so the cases that need a
    // missing file don't find one written by an earlier case.
    const std::string path = folder + "/file" + std::to_string(++file) + ".xml";
    if (c.existing)
      writeFile(path, "old");
    const ZelDataFileResult result = write(path, "new", c.overwrite);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.written(), c.failure == ZelDataFileFailure::none);
    // Reading the file back tells a refusal that left "old" in place from one that reported exists
    // but wrote anyway.
    EXPECT_EQ(readFile(path), c.expected);
  }
}

// Each way a write can write nothing gives its reason, and leaves what was there as it was.
TEST_F(DataFile, aWriteThatWritesNothingSaysWhy) {
  writeFile(folder + "/plain", "a file, not a folder");
  writeFile(folder + "/taken.xml", "old");
  // The target nothing.xml is never created, so the link exists while the file it names does not.
  ASSERT_EQ(symlink((folder + "/nothing.xml").c_str(), (folder + "/dangling.xml").c_str()), 0);
  ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
  const struct {
    const char *name;
    std::string path;
    ZelDataFileOverwrite overwrite;
    ZelDataFileFailure failure;
    // Holds the errno value when the system refused the write, and 0 when the failure kind alone
    // gives the reason, as for exists and danglingLink.
    int error;
  } cases[] = {
      {"the name exists", folder + "/taken.xml", ZelDataFileOverwrite::never, ZelDataFileFailure::exists, 0},
      {"the parent is a regular file", folder + "/plain/x.xml", ZelDataFileOverwrite::never, ZelDataFileFailure::system,
       ENOTDIR},
      {"the parent is a regular file (append)", folder + "/plain/x.xml", ZelDataFileOverwrite::append,
       ZelDataFileFailure::system, ENOTDIR},
      {"the folder is missing", folder + "/missing/x.xml", ZelDataFileOverwrite::replace, ZelDataFileFailure::system,
       ENOENT},
      {"a link to nothing", folder + "/dangling.xml", ZelDataFileOverwrite::append, ZelDataFileFailure::danglingLink,
       0},
      {"the name is a folder", folder + "/sub", ZelDataFileOverwrite::replace, ZelDataFileFailure::system, EISDIR},
  };
  // The cases share one set of files, which works because none of them may change anything.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const ZelDataFileResult result = write(c.path, "new", c.overwrite);
    EXPECT_FALSE(result.written());
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.error, c.error) << strerror(result.error);
  }
  // The results alone would not show damage to the two regular files the cases touched, so their
  // contents are compared too.
  EXPECT_EQ(readFile(folder + "/taken.xml"), "old");
  EXPECT_EQ(readFile(folder + "/plain"), "a file, not a folder");
}

// A full disk, as the file-size limit makes one (its signal ignored): the error is the
// system's, and nothing of the data stays.
TEST_F(DataFile, aDiskThatFillsUpIsASystemFailure) {
  const std::string path = folder + "/big.xml";
  writeFile(path, "old");
  // The old limit is kept because it applies to the whole process and has to be put back before
  // other tests run.
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with EFBIG instead.
  auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit drops to 1024 bytes. The hard limit stays, since a process without
  // privileges could not raise it again.
  rlimit limited{1024, before.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limited);
  // At 65536 bytes the data is far over the limit, yet a part of it fits: appending after the 3
  // bytes of "old" leaves room for 1021 more. A failed write may thus have begun, and has to be
  // undone.
  const std::string bytes(64 * 1024, 'b');
  const ZelDataFileResult replaced = write(path, bytes, ZelDataFileOverwrite::replace);
  const ZelDataFileResult appended = write(path, bytes, ZelDataFileOverwrite::append);
  // Limit first, then signal: the other order would leave a moment when a large write could end
  // the process. Both come before the checks, whose own output may go to a file.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previousHandler);
  for (const ZelDataFileResult &result : {replaced, appended}) {
    EXPECT_EQ(result.failure, ZelDataFileFailure::system);
    EXPECT_EQ(result.error, EFBIG);
  }
  // Checked after both writes, so neither the failed replace nor the failed append may leave a
  // shortened or longer file.
  EXPECT_EQ(readFile(path), "old");
}

// The messages are compared whole, so a change of wording has to be made here too. The path is
// split at its last slash into the name Untitled.xml and the folder before it, and the messages
// quote the two separately.
TEST(DataFileFailure, tellsWhichFileAndWhyInAPersonsWords) {
  const std::string path = "/home/ann/Desktop/Untitled.xml";
  const struct {
    const char *name;
    ZelDataFileResult result;
    // A location that isn't a file is quoted whole, without being split into folder and name.
    std::string location;
    std::string expected;
  } cases[] = {
      {"exists",
       {ZelDataFileFailure::exists, 0},
       path,
       "A file named \u201cUntitled.xml\u201d already exists in \u201c/home/ann/Desktop\u201d. It was not replaced: "
       "choose another name to save your text."},
      {"no permission",
       {ZelDataFileFailure::system, EACCES},
       path,
       "You can't save into the folder \u201c/home/ann/Desktop\u201d: it doesn't let you write there. "
       "\u201cUntitled.xml\u201d was not saved; choose another folder."},
      {"a read-only disk",
       {ZelDataFileFailure::system, EROFS},
       path,
       "The folder \u201c/home/ann/Desktop\u201d is on a disk that can only be read. \u201cUntitled.xml\u201d was "
       "not saved; choose another folder."},
      {"a full disk",
       {ZelDataFileFailure::system, ENOSPC},
       path,
       "There isn't enough space on the disk: \u201cUntitled.xml\u201d was not saved in \u201c/home/ann/Desktop\u201d. "
       "Make room, or choose another disk."},
      {"not a folder",
       {ZelDataFileFailure::system, ENOTDIR},
       path,
       "Part of \u201c/home/ann/Desktop\u201d isn't a folder, so \u201cUntitled.xml\u201d couldn't be saved there."},
      {"a link to nothing",
       {ZelDataFileFailure::danglingLink, 0},
       path,
       "\u201cUntitled.xml\u201d in \u201c/home/ann/Desktop\u201d is a link to a file that doesn't exist. It was not "
       "followed, and nothing was saved."},
      {"not a file",
       {ZelDataFileFailure::notAFile, 0},
       "https://example.invalid/x.xml",
       "\u201chttps://example.invalid/x.xml\u201d isn't a file on this computer, so nothing was saved."},
      {"another error",
       {ZelDataFileFailure::system, EIO},
       path,
       "\u201cUntitled.xml\u201d was not saved in \u201c/home/ann/Desktop\u201d: Input/output error."},
      {"written", {}, path, ""},
  };
  // An error without a sentence of its own, such as EIO, ends with the system's text for it. The
  // default result, which stands for a successful write, gives an empty message.
  for (const auto &c : cases)
    EXPECT_EQ(ZelDataFile_describeFailure(c.location, c.result), c.expected) << c.name;
}

} // namespace
