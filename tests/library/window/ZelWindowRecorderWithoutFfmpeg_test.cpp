// Without FFmpeg's libraries no recording starts: the start fails with the loader's reason and
// there is no recorder (nor a movie file). A program of its own: the door opens once a process.
#include "ZelFfmpeg.h"
#include "ZelWindowRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(WindowRecorderWithoutFfmpeg, StartsNoRecorderAndSaysWhy) {
  ZelFfmpegLibraryNames names = ZelFfmpeg_libraryNames();
  names[1] = "libbrisquel-missing-codec.so.1";
  ZelFfmpeg_setLibraryNamesForTesting(names);
  const fs::path movie = fs::temp_directory_path() / ("brisquel-no-ffmpeg-" + std::to_string(getpid()));
  testing::internal::CaptureStderr();
  auto recorder = ZelWindowRecorder::start(movie.string(), 64, 48);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(recorder);
  EXPECT_NE(log.find("Error starting writing: libbrisquel-missing-codec.so.1"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(movie));
}

} // namespace
