// Writes a QuickTime movie with one H.264 video track from 32-bit BGRA frames: time base
// 1/60 s, a movie fragment every 10 s (so a movie cut short by a crash keeps what was written
// before its last fragment), frames encoded as they are appended. Odd sizes are padded to even
// with black, since H.264 carries 4:2:0 colour in 2x2 blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ZelMovieWriter {
public:
  // The frames' time unit: presentation times count 1/60 s.
  static constexpr int timescale = 60;

  // A writer for a new movie at path (created exclusively, never through a symbolic link:
  // an existing file is an error; with the mode of any new file of the user's), width x height
  // pixels; null with a log line when FFmpeg can't be loaded ("Error starting writing: %s"),
  // or the file or the encoder can't be set up.
  static std::unique_ptr<ZelMovieWriter> open(const std::string &path, int width, int height);

  ~ZelMovieWriter();
  ZelMovieWriter(const ZelMovieWriter &) = delete;
  ZelMovieWriter &operator=(const ZelMovieWriter &) = delete;

  int width() const;
  int height() const;

  // Encodes one frame of width x height BGRA pixels, rows top first, bytesPerRow apart, shown
  // at time (in 1/60 s). Times must increase; a time not later than the previous frame's is
  // refused. False (logged) when the frame couldn't be encoded or written.
  bool append(const uint8_t *bgra, size_t bytesPerRow, int64_t time);

  // Flushes the encoder and writes the end of the movie: the last frame is shown until
  // endTime (in 1/60 s), or for one unit when endTime isn't later than its time. False
  // (logged) on failure. Appending after finishing is refused; the destructor finishes a
  // writer that wasn't finished.
  bool finish(int64_t endTime = -1);

  struct State;

private:
  explicit ZelMovieWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};
