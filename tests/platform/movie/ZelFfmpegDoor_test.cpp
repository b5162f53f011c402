// FFmpeg is loaded with the first movie, once per process: each case runs in a child process
// of its own (this process never opens the door), with its own environment and library names.
#include "ZelFfmpeg.h"
#include "ZelMovieWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "ZelChildProcessTestSupport.h"
#include "ZelMovieTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Records a short movie at path: 0 when it was written, else the step that failed.
int recordMovie(const fs::path &path) {
  auto writer = ZelMovieWriter::open(path.string(), 32, 32);
  if (!writer)
    return 3;
  for (int i = 0; i < 5; ++i) {
    std::vector<uint8_t> frame = ZelTest_movieFrame(i, 32, 32);
    if (!writer->append(frame.data(), 32 * 4, i))
      return 4;
  }
  return writer->finish() ? 0 : 5;
}

class FfmpegDoor : public testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("brisquel-ffmpeg-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(FfmpegDoor, FfmpegIsLoadedWithTheFirstMovieAndSpeaksOnlyWithDebugOutputOn) {
  const struct {
    const char *debug;
    bool encoderSpeaks;
  } cases[] = {{"0", false}, {"1", true}};
  for (const auto &c : cases) {
    const fs::path movie = folder_ / (std::string("debug-") + c.debug + ".mov");
    ZelTestChildOutcome outcome = ZelTest_inChild([&] {
      setenv("BRISQUEL_DEBUG", c.debug, 1);
      if (ZelTest_isMapped("libavcodec") || ZelTest_isMapped("libavformat") || ZelTest_isMapped("libx264"))
        return 1;
      const int recorded = recordMovie(movie);
      if (recorded != 0)
        return recorded;
      return ZelTest_isMapped("libavcodec") && ZelTest_isMapped("libavformat") && ZelTest_isMapped("libswscale") ? 0
                                                                                                                 : 2;
    });
    EXPECT_EQ(outcome.status, 0) << "debug " << c.debug << ": 1 mapped at start, 2 not mapped after\n" << outcome.err;
    // The encoder's banner and statistics ("[libx264 @ 0x...] using cpu capabilities ...").
    EXPECT_EQ(outcome.err.find("libx264") != std::string::npos, c.encoderSpeaks) << c.debug << "\n" << outcome.err;
    EXPECT_TRUE(fs::exists(movie)) << c.debug;
  }
}

TEST_F(FfmpegDoor, AMissingLibraryFailsTheStartWithTheLoadersReason) {
  // Each of the four libraries missing in turn.
  for (size_t missing = 0; missing < 4; ++missing) {
    ZelFfmpegLibraryNames names = ZelFfmpeg_libraryNames();
    names[missing] = "libbrisquel-missing-" + std::to_string(missing) + ".so.1";
    const fs::path movie = folder_ / ("missing-" + std::to_string(missing) + ".mov");
    ZelTestChildOutcome outcome = ZelTest_inChild([&] {
      ZelFfmpeg_setLibraryNamesForTesting(names);
      // Twice: the door stays closed, and says why each time.
      for (int attempt = 0; attempt < 2; ++attempt)
        if (ZelMovieWriter::open(movie.string(), 32, 32))
          return 1;
      return 0;
    });
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string expected = "Error starting writing: " + names[missing];
    const size_t first = outcome.err.find(expected);
    ASSERT_NE(first, std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(expected, first + 1), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(movie));
  }
}

} // namespace
