// The window recorder: records what a graphics window shows into an H.264 QuickTime movie of
// the window's content size in pixels when the recording began. The drawing layer hands it each
// frame it shows (through the window, under the window's recorder lock); the recorder copies
// the frame's pixels and its time at once, then fits, converts and encodes it on a worker
// thread of its own, in order. Frames of another size (the window was resized) are fitted into
// the movie's size keeping their aspect ratio, with black margins (the movie has no alpha).
// Frame times count 1/60 s from the first frame, strictly increasing; the movie ends at the
// time finish is called (the stop), the last frame shown until then.
//
// One owner (the window) calls finish; it ends the movie after every frame handed in before
// it, so no frame the user saw recorded is lost.
#pragma once

#include "ZelGraphicsWindow.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZelMovieWriter;

class ZelWindowRecorder final : public ZelGraphicsWindowRecorder {
public:
  // Seconds on a monotonic clock (the runtime core's by default); tests step their own.
  using Clock = std::function<double()>;
  // Frames waiting for the encoder beyond this many are dropped (logged), so a slow encoder
  // costs frames rather than memory (8 frames of 1024 x 768 are 24 MiB).
  static constexpr size_t defaultMaxWaitingFrames = 8;

  // Starts a movie of width x height pixels at path (made exclusively; an existing file is an
  // error). Null, logged, when the movie can't be started.
  static std::unique_ptr<ZelWindowRecorder> start(const std::string &path, int width, int height, Clock clock = {},
                                                  size_t maxWaitingFrames = defaultMaxWaitingFrames);

  // Finishes the movie when finish wasn't called.
  ~ZelWindowRecorder() override;
  ZelWindowRecorder(const ZelWindowRecorder &) = delete;
  ZelWindowRecorder &operator=(const ZelWindowRecorder &) = delete;

  // Any thread: copies the surface's pixels and times the frame now. A null or empty surface,
  // a frame arriving after finish began, or one beyond the frames allowed to wait is skipped
  // (logged).
  void saveImage(ZelSurface surface) override;
  // Encodes the frames still waiting, then ends the movie at this call's time (the last frame
  // lasts until then); the file is complete on return. Later calls do nothing.
  void finish() override;

  int width() const { return m_width; }
  int height() const { return m_height; }
  // Frames taken in (waiting or encoded), and frames that went to the encoder.
  int framesTaken() const;
  int frameCount() const;

private:
  struct Frame {
    std::vector<uint8_t> bgra; // rows top first, width * 4 bytes each
    int width = 0;
    int height = 0;
    double time = 0;
  };

  ZelWindowRecorder(std::unique_ptr<ZelMovieWriter> writer, int width, int height, Clock clock, size_t maxWaiting);
  void run();
  void encode(Frame &frame);
  // A time of the clock in the movie's units from its first frame (truncated).
  int64_t movieTime(double time) const;

  const int m_width;
  const int m_height;
  const Clock m_clock;
  const size_t m_maxWaiting;

  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  // Guarded by m_lock.
  std::deque<Frame> m_waiting;
  std::vector<std::vector<uint8_t>> m_spare;
  bool m_stopping = false;
  bool m_finished = false;
  int m_framesTaken = 0;
  int m_frameCount = 0;
  double m_totalSyncTime = 0;
  double m_totalAsyncTime = 0;

  // The worker's own.
  std::unique_ptr<ZelMovieWriter> m_writer;
  std::vector<uint8_t> m_fitted;
  bool m_first = true;
  double m_startTime = 0;
  int64_t m_priorFrameTime = -1;

  std::thread m_worker;
};

// Fits a frame of sourceWidth x sourceHeight BGRA pixels (rows top first) into one of width x
// height, keeping its aspect ratio, centred, with opaque black margins (bilinear sampling).
void ZelWindowRecorder_fit(const uint8_t *source, int sourceWidth, int sourceHeight, uint8_t *target, int width,
                           int height);

// Registers the recorder as the maker of every graphics window's recordings (at start-up).
extern "C" void ZelWindowRecorder_install(void);
