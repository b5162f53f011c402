/*
 * Drives the window recorder end to end: draws known pixels into surfaces, hands them to a
 * recorder and inspects the finished movie with ffprobe and a frame decoder. Most tests supply a
 * clock they step by hand, so frame times come out exact; the threaded one leaves the clock out. A
 * test starts a recorder on a new path, saves images, calls finish and only then reads the file.
 * The movies live in a folder that is made before a test and removed after it.
 */
#include "ZelWindowRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ZelMovieTestSupport.h"
#include "ZelTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A surface holding the pixels (rows top first), stored bottom up as surfaces hold them.
ZelSurface surfaceOf(const std::vector<uint8_t> &pixels, int width, int height) {
  // The caller owns the result and releases it. If creation or locking fails, the surface goes
  // back unfilled, so a null one reaches the caller.
  ZelSurface surface = ZelSurface_create(width, height);
  if (!surface || ZelSurface_lock(surface) != 0)
    return surface;
  auto *base = static_cast<uint8_t *>(ZelSurface_getBaseAddress(surface));
  // The surface sets its own row length, which may exceed width * 4, while the source rows are
  // packed.
  const size_t stride = ZelSurface_getBytesPerRow(surface);
  // With height 48, source row 0 goes to surface row 47 and source row 47 to surface row 0.
  for (int y = 0; y < height; ++y)
    memcpy(base + static_cast<size_t>(height - 1 - y) * stride, &pixels[static_cast<size_t>(y) * width * 4],
           static_cast<size_t>(width) * 4);
  ZelSurface_unlock(surface);
  return surface;
}

// A clock the test steps.
struct SteppedClock {
  // Starting at 100 and not 0 means a movie time of 0 appears only if times are counted from the
  // recording's own beginning.
  std::shared_ptr<std::atomic<double>> now = std::make_shared<std::atomic<double>>(100.0);
  ZelWindowRecorder::Clock clock() const {
    // The returned function holds its own share of the counter and not the SteppedClock, so it
    // stays valid however long the recorder keeps it.
    auto n = now;
    return [n] { return n->load(); };
  }
};

class WindowRecorder : public testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder.
    folder_ = fs::temp_directory_path() / ("brisquel-recorder-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(WindowRecorder, RecordsAnAnimationAsOneH264TrackPaddedToEvenSizesAtSixtiethsOfASecond) {
  // Both sides are odd on purpose: 101 by 75 has to come out as 102 by 76.
  constexpr int width = 101, height = 75;
  const fs::path movie = folder_ / "animation";
  SteppedClock clock;
  auto recorder = ZelWindowRecorder::start(movie.string(), width, height, clock.clock(), 64);
  ASSERT_TRUE(recorder);
  for (int i = 0; i < 30; ++i) {
    ZelSurface surface = surfaceOf(ZelTest_movieFrame(i, width, height), width, height);
    ASSERT_NE(surface, nullptr);
    recorder->saveImage(surface);
    // The test drops its reference as soon as saveImage returns, so the recorder cannot count on
    // the caller to keep the pixels.
    ZelSurface_release(surface);
    *clock.now = *clock.now + 1.0 / 60;
  }
  // The clock was stepped once more after the last frame, so it stands at 30/60 = 0.5 s here and
  // the last frame gets its full sixtieth.
  recorder->finish();
  EXPECT_EQ(recorder->frameCount(), 30);

  auto probe = ZelTest_runCommand(
      "ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height,time_base,start_time "
      "-show_entries format=duration,nb_streams,format_name -of default=noprint_wrappers=1 '" +
      movie.string() + "'");
  ASSERT_TRUE(probe);
  EXPECT_NE(probe->find("codec_name=h264"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("width=102"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("height=76"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("time_base=1/60"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("nb_streams=1"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("format_name=mov"), std::string::npos) << *probe;
  // The first frame is shown at the movie's start.
  EXPECT_NE(probe->find("start_time=0.000000"), std::string::npos) << *probe;
  // "duration=" is 9 characters long, so the number begins at + 9; stod stops at the end of the
  // line.
  const size_t at = probe->find("duration=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::stod(probe->substr(at + 9)), 0.5, 0.05) << *probe;

  // A frame decodes to what was drawn (the right way up), within the compression's error.
  for (int index : {0, 20}) {
    auto decoded = ZelTest_decodeMovieFrame(movie.string(), index);
    ASSERT_TRUE(decoded);
    // The decoder gives four bytes a pixel at the padded size: 102 * 76 * 4 = 31008.
    ASSERT_EQ(decoded->size(), 102u * 76 * 4);
    EXPECT_LT(ZelTest_movieFrameError(*decoded, 102, index, width, height), 8.0) << "frame " << index;
  }
}

TEST_F(WindowRecorder, FramesOfAnotherSizeKeepTheStartSizeWithBlackMargins) {
  const fs::path movie = folder_ / "resized";
  SteppedClock clock;
  auto recorder = ZelWindowRecorder::start(movie.string(), 64, 48, clock.clock());
  ASSERT_TRUE(recorder);
  // A white frame half as wide as the movie: fitted at full height, centred, black beside it.
  std::vector<uint8_t> white(32 * 48 * 4, 255);
  // 32 by 48 already has the movie's height, so it is not scaled: 16 columns stay black on each
  // side and white covers x 16 to 47.
  ZelSurface narrow = surfaceOf(white, 32, 48);
  recorder->saveImage(narrow);
  ZelSurface_release(narrow);
  recorder->finish();

  auto probe =
      ZelTest_runCommand("ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" + movie.string() + "'");
  ASSERT_TRUE(probe);
  EXPECT_EQ(*probe, "64,48\n");
  auto decoded = ZelTest_decodeMovieFrame(movie.string(), 0);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 64u * 48 * 4);
  // The mean of the first three bytes is the same in either colour order; the fourth is left out.
  auto brightness = [&](int x, int y) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(decoded->data()) + (static_cast<size_t>(y) * 64 + x) * 4;
    return (p[0] + p[1] + p[2]) / 3;
  };
  // Rows near the top, middle and bottom show that the white reaches the full height. The limits
  // of 30 and 225 leave room for compression error.
  for (int y : {2, 24, 45}) {
    EXPECT_LT(brightness(4, y), 30) << y;
    EXPECT_GT(brightness(32, y), 225) << y;
    EXPECT_LT(brightness(60, y), 30) << y;
  }
}

// In sixtieths, 0.004 s is 0.24 and 0.008 s is 0.48. Both would share time 0 with the first frame,
// so each is moved to one past the frame before it.
TEST_F(WindowRecorder, FramesWithinOneSixtiethOfASecondGetConsecutiveTimes) {
  const fs::path movie = folder_ / "times";
  SteppedClock clock;
  auto recorder = ZelWindowRecorder::start(movie.string(), 16, 16, clock.clock(), 64);
  ASSERT_TRUE(recorder);
  std::vector<uint8_t> pixels = ZelTest_movieFrame(0, 16, 16);
  ZelSurface surface = surfaceOf(pixels, 16, 16);
  // Times 0, 0.004, 0.008 s give 0, 1, 2; then 0.5 s gives 30.
  for (double t : {0.0, 0.004, 0.008, 0.5}) {
    *clock.now = 100 + t;
    recorder->saveImage(surface);
  }
  // Nothing and nothing drawn are skipped.
  recorder->saveImage(nullptr);
  // The same surface counts four times, so unchanged pictures are not dropped, and the null adds
  // nothing.
  EXPECT_EQ(recorder->framesTaken(), 4);
  recorder->finish();
  ZelSurface_release(surface);
  auto pts = ZelTest_runCommand("ffprobe -v error -select_streams v -show_entries frame=pts -of csv=p=0 '" +
                                movie.string() + "'");
  ASSERT_TRUE(pts);
  std::string text = *pts;
  // ffprobe may end a csv row with a comma, at which reading integers would stop.
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream lines(text);
  std::vector<int> times;
  for (int t; lines >> t;)
    times.push_back(t);
  std::sort(times.begin(), times.end());
  EXPECT_EQ(times, (std::vector<int>{0, 1, 2, 30})) << *pts;
}

TEST_F(WindowRecorder, FinishWritesEveryFrameHandedInWhileOthersArrive) {
  const fs::path movie = folder_ / "in-flight";
  auto recorder = ZelWindowRecorder::start(movie.string(), 32, 32);
  ASSERT_TRUE(recorder);
  std::vector<uint8_t> pixels = ZelTest_movieFrame(0, 32, 32);
  ZelSurface surface = surfaceOf(pixels, 32, 32);
  // Waiting for this makes sure one saveImage has returned before finish, so the movie cannot be
  // empty.
  std::atomic<bool> started{false};
  std::thread drawing([&] {
    // Frames keep coming from the draw queue's side until well after finish.
    for (int i = 0; i < 400; ++i) {
      recorder->saveImage(surface);
      started = true;
    }
  });
  while (!started)
    std::this_thread::yield();
  recorder->finish();
  // The thread still hands the surface to saveImage after finish, so it must end before the
  // surface is released.
  drawing.join();
  ZelSurface_release(surface);
  // Every frame taken in before finish went into the movie; none after it.
  const int taken = recorder->framesTaken();
  EXPECT_GT(taken, 0);
  // The recorder's two counts and the packets in the file must agree; a frame taken but lost at
  // the finish would set them apart.
  EXPECT_EQ(recorder->frameCount(), taken);
  auto count =
      ZelTest_runCommand("ffprobe -v error -count_packets -select_streams v -show_entries stream=nb_read_packets -of "
                         "csv=p=0 '" +
                         movie.string() + "'");
  ASSERT_TRUE(count);
  EXPECT_EQ(std::stoi(*count), taken);
}

// A frame lasts until the next one's time, the last until the stop, and at least one unit. In the
// fourth case the times are 0, 1 and 30 with the stop at 60, giving 1, 29 and 30.
TEST_F(WindowRecorder, TheMovieLastsUntilTheStopWithTheLastFrameShownUntilThen) {
  const struct {
    std::vector<double> frames; // seconds after the start
    double stop;
    std::vector<int> lengths; // each frame's, in 1/60 s
  } cases[] = {
      {{0.0}, 3.0, {180}},         // 3 s at rest: one frame lasting 3 s
      {{0.0, 0.5}, 2.0, {30, 90}}, // the last change stays on until the stop
      {{0.0, 0.5}, 0.5, {30, 1}},  // stopped with the last frame: it still lasts 1/60 s
      {{0.0, 0.004, 0.5}, 1.0, {1, 29, 30}},
  };
  int index = 0;
  for (const auto &c : cases) {
    // Each case needs a path of its own, since start refuses a file that exists.
    const fs::path movie = folder_ / ("stop-" + std::to_string(index++));
    SteppedClock clock;
    auto recorder = ZelWindowRecorder::start(movie.string(), 16, 16, clock.clock(), 64);
    ASSERT_TRUE(recorder);
    ZelSurface surface = surfaceOf(ZelTest_movieFrame(0, 16, 16), 16, 16);
    for (double t : c.frames) {
      *clock.now = 100 + t;
      recorder->saveImage(surface);
    }
    *clock.now = 100 + c.stop;
    recorder->finish();
    // A frame arriving after finish changes nothing.
    *clock.now = 100 + c.stop + 5;
    recorder->saveImage(surface);
    ZelSurface_release(surface);

    auto packets = ZelTest_runCommand("ffprobe -v error -select_streams v -show_entries packet=duration -of csv=p=0 '" +
                                      movie.string() + "'");
    ASSERT_TRUE(packets);
    std::istringstream lines(*packets);
    std::vector<int> lengths;
    for (int length; lines >> length;)
      lengths.push_back(length);
    // Packet durations are in the track's time base of 1/60 s, so they compare directly with the
    // table.
    EXPECT_EQ(lengths, c.lengths) << *packets;
    auto duration =
        ZelTest_runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + movie.string() + "'");
    ASSERT_TRUE(duration);
    double expected = 0;
    for (int length : c.lengths)
      expected += length / 60.0;
    // The tolerance is under a third of a frame (1/60 is about 0.0167 s), so a movie one frame too
    // long or short fails.
    EXPECT_NEAR(std::stod(*duration), expected, 0.005) << *duration;
  }
}

TEST_F(WindowRecorder, StartRefusesAFileThatExists) {
  const fs::path existing = folder_ / "existing";
  FILE *file = fopen(existing.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fclose(file);
  EXPECT_FALSE(ZelWindowRecorder::start(existing.string(), 16, 16));
  // file_size throws for a missing file, so this also shows that the refused start did not remove
  // it.
  EXPECT_EQ(fs::file_size(existing), 0u);
}

} // namespace
