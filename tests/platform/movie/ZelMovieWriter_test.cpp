/*
 * Drives the movie writer through whole recordings, then judges the results with ffprobe, a
 * decoder and the file system. A test opens a path, appends frames at rising times counted in 1/60
 * s, and calls finish before probing the file. The remaining tests cover what open and append
 * refuse: sizes, occupied paths, and times that don't move forward. The movies lie in a folder
 * that the fixture makes before a test and deletes after it.
 */
#include "ZelMovieWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ZelMovieTestSupport.h"
#include "ZelTestSupport.h"

namespace {

namespace fs = std::filesystem;

class MovieWriter : public testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of one another's folder, which
    // TearDown deletes whole.
    folder_ = fs::temp_directory_path() / ("brisquel-movie-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(MovieWriter, WritesOneH264TrackAtSixtiethsOfASecondPaddedToEvenSizes) {
  // Both sizes are odd on purpose: 101x75 has to come out as 102x76.
  constexpr int width = 101, height = 75;
  const fs::path movie = folder_ / "animation.mov";
  auto writer = ZelMovieWriter::open(movie.string(), width, height);
  ASSERT_TRUE(writer);
  for (int i = 0; i < 30; ++i) {
    std::vector<uint8_t> frame = ZelTest_movieFrame(i, width, height);
    // The second argument is the length of a row in bytes, 101 * 4 = 404 here, and the third is
    // the frame's time.
    ASSERT_TRUE(writer->append(frame.data(), width * 4, i)) << i;
  }
  ASSERT_TRUE(writer->finish());

  auto probe =
      ZelTest_runCommand("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height,time_base "
                         "-show_entries format=duration,nb_streams -of default=noprint_wrappers=1 '" +
                         movie.string() + "'");
  ASSERT_TRUE(probe);
  EXPECT_NE(probe->find("codec_name=h264"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("width=102"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("height=76"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("time_base=1/60"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("nb_streams=1"), std::string::npos) << *probe;
  const size_t at = probe->find("duration=");
  ASSERT_NE(at, std::string::npos);
  // The number starts 9 characters on, after "duration=". Thirty frames of 1/60 s make 0.5 s.
  EXPECT_NEAR(std::stod(probe->substr(at + 9)), 0.5, 0.05) << *probe;

  // The first frame decodes to what was drawn, within the compression's error.
  auto decoded = ZelTest_decodeMovieFrame(movie.string(), 0);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 102u * 76 * 4);
  EXPECT_LT(ZelTest_movieFrameError(*decoded, 102, 0, width, height), 8.0);
  // The padding column is black in brightness (its colour is shared with the column beside it).
  int padding = 0;
  // Row 10, column 101 is the first column past the 101 drawn, at byte (10 * 102 + 101) * 4 =
  // 4484. The three channels are summed, so the limit of 120 allows an average of 40 in each.
  for (int c = 0; c < 3; ++c)
    padding += static_cast<uint8_t>((*decoded)[(10 * 102 + 101) * 4 + c]);
  EXPECT_LT(padding, 120);
}

TEST_F(MovieWriter, RefusesTimesThatDontIncrease) {
  auto writer = ZelMovieWriter::open((folder_ / "m.mov").string(), 16, 16);
  ASSERT_TRUE(writer);
  std::vector<uint8_t> frame = ZelTest_movieFrame(0, 16, 16);
  EXPECT_TRUE(writer->append(frame.data(), 64, 0));
  // A repeated time is refused without spoiling the recording: time 1 is still accepted afterwards
  // and finish succeeds.
  EXPECT_FALSE(writer->append(frame.data(), 64, 0));
  EXPECT_TRUE(writer->append(frame.data(), 64, 1));
  EXPECT_TRUE(writer->finish());
  // Time 2 would be in order, so it is the finished state that refuses this frame.
  EXPECT_FALSE(writer->append(frame.data(), 64, 2));
}

TEST_F(MovieWriter, NeverWritesOverAFileOrThroughALink) {
  const fs::path existing = folder_ / "existing.mov";
  std::ofstream(existing) << "keep";
  EXPECT_FALSE(ZelMovieWriter::open(existing.string(), 16, 16));
  const fs::path link = folder_ / "link.mov";
  // The link dangles, so a check that follows links would find nothing there. Opening must fail
  // and must not create the target either.
  fs::create_symlink(folder_ / "target.mov", link);
  EXPECT_FALSE(ZelMovieWriter::open(link.string(), 16, 16));
  EXPECT_FALSE(fs::exists(folder_ / "target.mov"));
  std::ifstream in(existing);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
}

// The packets' times and lengths, in 1/60 s, in order.
std::vector<std::pair<int, int>> packetTimes(const fs::path &movie) {
  // ffprobe prints a packet as a line such as "30,150". A failed command yields an empty list,
  // which can't match the two packets the caller expects.
  auto out = ZelTest_runCommand("ffprobe -v error -select_streams v -show_entries packet=pts,duration -of csv=p=0 '" +
                                movie.string() + "'");
  std::vector<std::pair<int, int>> times;
  if (!out)
    return times;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    const size_t comma = line.find(',');
    if (comma != std::string::npos)
      times.emplace_back(std::stoi(line.substr(0, comma)), std::stoi(line.substr(comma + 1)));
  }
  return times;
}

TEST_F(MovieWriter, TheLastFrameLastsUntilTheEndAskedFor) {
  const struct {
    int64_t end;
    int lastLength;
  } cases[] = {
      {180, 150}, // ends at 3 s
      {31, 1},    // right after the last frame
      {30, 1},    // not later than the last frame: one unit
      {-1, 1},    // no end: one unit
  };
  for (const auto &c : cases) {
    // Every case needs its own name, because open refuses a path that already exists.
    const fs::path movie = folder_ / ("end-" + std::to_string(c.end) + ".mov");
    auto writer = ZelMovieWriter::open(movie.string(), 16, 16);
    ASSERT_TRUE(writer);
    std::vector<uint8_t> frame = ZelTest_movieFrame(0, 16, 16);
    ASSERT_TRUE(writer->append(frame.data(), 64, 0));
    ASSERT_TRUE(writer->append(frame.data(), 64, 30));
    ASSERT_TRUE(writer->finish(c.end));
    // The second frame starts at 30, so an end of 180 leaves it 180 - 30 = 150 units, while the
    // first lasts until the second begins.
    EXPECT_EQ(packetTimes(movie), (std::vector<std::pair<int, int>>{{0, 30}, {30, c.lastLength}})) << c.end;
    auto duration =
        ZelTest_runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + movie.string() + "'");
    ASSERT_TRUE(duration);
    EXPECT_NEAR(std::stod(*duration), (30 + c.lastLength) / 60.0, 0.005) << c.end;
  }
}

TEST_F(MovieWriter, AMovieGetsTheModeOfAnyNewFileOfTheUsers) {
  for (mode_t mask : {022, 077, 002}) {
    // The mask belongs to the whole process, so it is put back right after open, before an
    // assertion can leave the test.
    const mode_t prior = umask(mask);
    const fs::path movie = folder_ / ("mode-" + std::to_string(mask) + ".mov");
    auto writer = ZelMovieWriter::open(movie.string(), 16, 16);
    umask(prior);
    ASSERT_TRUE(writer);
    writer->finish();
    struct stat st {};
    ASSERT_EQ(stat(movie.c_str(), &st), 0);
    // For example, a mask of 022 gives 0644 and 077 gives 0600.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST_F(MovieWriter, RefusesSizesItCantRecord) {
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-4, 4}, {20000, 10}})
    EXPECT_FALSE(ZelMovieWriter::open((folder_ / "s.mov").string(), w, h)) << w << "x" << h;
}

} // namespace
