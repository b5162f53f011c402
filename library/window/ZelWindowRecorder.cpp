/*
 * Records a window's frames into a movie without making the drawing thread wait for the encoder.
 * saveImage copies each surface into a frame and queues it; a worker thread takes frames in order,
 * scales those of another size and appends them to the movie writer. m_lock guards the queue, the
 * spare buffers, the counters and the stop flags. The writer and the timing of the movie belong to
 * the worker until finish() has joined it, and only then is the movie closed.
 */
#include "ZelWindowRecorder.h"

#include "ZelLog.h"
#include "ZelMovieWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char *source = "library/window/ZelWindowRecorder";

double defaultClock() {
  return ZelLogGetTime();
}

} // namespace

// Scales the image as large as fits with its proportions kept and centres it on black, blending
// the four nearest source pixels. For example, 1600x1200 into 1920x1080 takes the scale 0.9,
// giving 1440x1080 with 240 black columns on either side.
void ZelWindowRecorder_fit(const uint8_t *from, int sourceWidth, int sourceHeight, uint8_t *target, int width,
                           int height) {
  const size_t size = static_cast<size_t>(width) * height * 4;
  // Starts from opaque black: zero everywhere, then 255 in every fourth byte. The blending below
  // writes only the three colour bytes, so alpha stays 255.
  memset(target, 0, size);
  for (size_t i = 3; i < size; i += 4)
    target[i] = 255;
  if (sourceWidth <= 0 || sourceHeight <= 0)
    return;
  const double scale = std::min(static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
  // At least one pixel remains, since the steps below divide by the fitted size: 10000x1 into
  // 100x100 would otherwise round to height 0.
  const int fittedWidth = std::clamp(static_cast<int>(std::lround(sourceWidth * scale)), 1, width);
  const int fittedHeight = std::clamp(static_cast<int>(std::lround(sourceHeight * scale)), 1, height);
  const int left = (width - fittedWidth) / 2;
  const int top = (height - fittedHeight) / 2;
  const double stepX = static_cast<double>(sourceWidth) / fittedWidth;
  const double stepY = static_cast<double>(sourceHeight) / fittedHeight;
  for (int y = 0; y < fittedHeight; ++y) {
    // Maps pixel centre to pixel centre: shrinking 4 rows to 2 gives a step of 2, so row 0 samples
    // at 0.5, an equal mix of source rows 0 and 1. The clamp keeps the edges from reading outside
    // the image.
    const double sy = std::clamp((y + 0.5) * stepY - 0.5, 0.0, sourceHeight - 1.0);
    const int y0 = static_cast<int>(sy);
    const int y1 = std::min(y0 + 1, sourceHeight - 1);
    const double fy = sy - y0;
    uint8_t *row = target + (static_cast<size_t>(top + y) * width + left) * 4;
    for (int x = 0; x < fittedWidth; ++x) {
      const double sx = std::clamp((x + 0.5) * stepX - 0.5, 0.0, sourceWidth - 1.0);
      const int x0 = static_cast<int>(sx);
      const int x1 = std::min(x0 + 1, sourceWidth - 1);
      const double fx = sx - x0;
      const uint8_t *p00 = from + (static_cast<size_t>(y0) * sourceWidth + x0) * 4;
      const uint8_t *p01 = from + (static_cast<size_t>(y0) * sourceWidth + x1) * 4;
      const uint8_t *p10 = from + (static_cast<size_t>(y1) * sourceWidth + x0) * 4;
      const uint8_t *p11 = from + (static_cast<size_t>(y1) * sourceWidth + x1) * 4;
      for (int c = 0; c < 3; ++c) {
        const double top0 = p00[c] + (p01[c] - p00[c]) * fx;
        const double bottom = p10[c] + (p11[c] - p10[c]) * fx;
        row[x * 4 + c] = static_cast<uint8_t>(std::lround(top0 + (bottom - top0) * fy));
      }
    }
  }
}

std::unique_ptr<ZelWindowRecorder> ZelWindowRecorder::start(const std::string &path, int width, int height, Clock clock,
                                                            size_t maxWaitingFrames) {
  std::unique_ptr<ZelMovieWriter> writer = ZelMovieWriter::open(path, width, height);
  if (!writer)
    return nullptr;
  // The queue limit is raised to at least 1, because with 0 saveImage would drop every frame.
  return std::unique_ptr<ZelWindowRecorder>(new ZelWindowRecorder(std::move(writer), width, height,
                                                                  clock ? std::move(clock) : Clock(defaultClock),
                                                                  std::max<size_t>(1, maxWaitingFrames)));
}

ZelWindowRecorder::ZelWindowRecorder(std::unique_ptr<ZelMovieWriter> writer, int width, int height, Clock clock,
                                     size_t maxWaiting)
    : m_width(width), m_height(height), m_clock(std::move(clock)), m_maxWaiting(maxWaiting),
      m_writer(std::move(writer)) {
  // Started in the constructor's body, after the initialiser list has set up the writer, clock and
  // limit that the worker and saveImage use.
  m_worker = std::thread([this] { run(); });
}

// The worker has to be joined before its std::thread is destroyed, or the program would terminate;
// after an explicit finish() this does nothing.
ZelWindowRecorder::~ZelWindowRecorder() {
  finish();
}

int ZelWindowRecorder::framesTaken() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_framesTaken;
}

// Counts the frames the worker is done with, including any whose append failed, so it trails
// framesTaken while frames are waiting.
int ZelWindowRecorder::frameCount() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_frameCount;
}

// Takes m_lock twice, briefly, and copies the pixels between the two, so the copy doesn't hold up
// the worker.
void ZelWindowRecorder::saveImage(ZelSurface surface) {
  if (!surface) {
    ZelLog(source, __LINE__, __func__, "Error: NULL IOSurface. Skipping frame.");
    return;
  }
  const int w = static_cast<int>(ZelSurface_getWidth(surface));
  const int h = static_cast<int>(ZelSurface_getHeight(surface));
  if (w == 0 || h == 0) {
    ZelLog(source, __LINE__, __func__, "Error: Invalid viewport size %dx%d. Skipping frame.", w, h);
    return;
  }
  // The frame's time is when it was shown, not when the encoder gets to it.
  const double t0 = m_clock();
  Frame frame;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopping)
      return;
    // A full queue costs this frame rather than making the caller wait, which also bounds the
    // memory held by waiting frames.
    if (m_waiting.size() >= m_maxWaiting) {
      ZelLog(source, __LINE__, __func__, "Warning: The video encoder isn't keeping up. Dropping this frame.");
      return;
    }
    // Reusing a buffer the worker has handed back spares an allocation when the frame size hasn't
    // changed.
    if (!m_spare.empty()) {
      frame.bgra = std::move(m_spare.back());
      m_spare.pop_back();
    }
  }
  frame.width = w;
  frame.height = h;
  frame.time = t0;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  frame.bgra.resize(rowBytes * h);
  if (ZelSurface_lock(surface) != 0) {
    ZelLog(source, __LINE__, __func__, "Error: Couldn't read the frame's surface. Skipping frame.");
    return;
  }
  const auto *base = static_cast<const uint8_t *>(ZelSurface_getBaseAddress(surface));
  const size_t stride = ZelSurface_getBytesPerRow(surface);
  // Rows are copied one by one because the surface may pad them: stride can exceed the w * 4 bytes
  // that hold pixels.
  if (base && stride >= rowBytes)
    // The surface's rows run bottom up; the movie's top down.
    for (int y = 0; y < h; ++y)
      memcpy(&frame.bgra[static_cast<size_t>(y) * rowBytes], base + static_cast<size_t>(h - 1 - y) * stride, rowBytes);
  // Unlocks ahead of the check below so that the failure path releases the surface too.
  ZelSurface_unlock(surface);
  if (!base || stride < rowBytes) {
    ZelLog(source, __LINE__, __func__, "Error: Couldn't read the frame's surface. Skipping frame.");
    return;
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Checked again because finish() may have begun during the copy; the worker could already have
    // left, and the frame would never be written.
    if (m_stopping)
      return;
    m_waiting.push_back(std::move(frame));
    ++m_framesTaken;
    m_totalSyncTime += m_clock() - t0;
  }
  m_wake.notify_one();
}

void ZelWindowRecorder::run() {
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    // The condition is tested before sleeping as well, so a notification sent while the worker was
    // encoding isn't lost.
    m_wake.wait(hold, [this] { return m_stopping || !m_waiting.empty(); });
    if (m_waiting.empty())
      return; // stopping, and every frame handed in is written
    Frame frame = std::move(m_waiting.front());
    m_waiting.pop_front();
    // Encoding runs without the lock, which lets saveImage go on queueing frames meanwhile.
    hold.unlock();
    const double t1 = m_clock();
    encode(frame);
    const double elapsed = m_clock() - t1;
    hold.lock();
    ++m_frameCount;
    m_totalAsyncTime += elapsed;
    // Keeps no more than two buffers for reuse; others are freed with their frame.
    if (m_spare.size() < 2)
      m_spare.push_back(std::move(frame.bgra));
  }
}

// Counts from the first frame in units of the writer's timescale, dropping the fraction.
int64_t ZelWindowRecorder::movieTime(double time) const {
  return static_cast<int64_t>((time - m_startTime) * ZelMovieWriter::timescale);
}

void ZelWindowRecorder::encode(Frame &frame) {
  const uint8_t *pixels = frame.bgra.data();
  // A window resized during the recording is scaled into m_fitted, since the movie's size is fixed
  // at the start.
  if (frame.width != m_width || frame.height != m_height) {
    m_fitted.resize(static_cast<size_t>(m_width) * m_height * 4);
    ZelWindowRecorder_fit(pixels, frame.width, frame.height, m_fitted.data(), m_width, m_height);
    pixels = m_fitted.data();
  }
  // The first frame encoded defines time 0 of the movie.
  if (m_first) {
    m_first = false;
    m_startTime = frame.time;
  }
  int64_t time = movieTime(frame.time);
  // Two frames within one 1/60 s get consecutive times rather than equal ones.
  if (time <= m_priorFrameTime)
    time = m_priorFrameTime + 1;
  if (!m_writer->append(pixels, static_cast<size_t>(m_width) * 4, time))
    ZelLog(source, __LINE__, __func__, "Error appending buffer: the frame at %lld couldn't be encoded.",
           static_cast<long long>(time));
  // Stores the adjusted time, so a run of close frames keeps rising: three that all compute to 10
  // become 10, 11 and 12.
  m_priorFrameTime = time;
}

// Marks the recorder as stopping, lets the worker write what is still queued, then closes the
// movie. A second call returns at the flag, since a thread can't be joined twice.
void ZelWindowRecorder::finish() {
  double stopTime = 0;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_finished)
      return;
    m_finished = true;
    m_stopping = true;
    // The movie lasts until now: what the window showed last stays on until the stop.
    stopTime = m_clock();
  }
  m_wake.notify_one();
  // Joined with m_lock released, because the worker needs the lock to empty the queue.
  m_worker.join();
  // With the worker gone, m_first and m_startTime can be read without the lock; -1 is passed when
  // no frame was ever encoded.
  m_writer->finish(m_first ? -1 : movieTime(stopTime));
  if (ZelIsDebugEnabled()) {
    std::lock_guard<std::mutex> hold(m_lock);
    // Guards the divisions below against a recording without frames.
    if (m_frameCount > 0) {
      ZelLog(source, __LINE__, __func__, "Average render-blocking record time per frame: %g",
             m_totalSyncTime / m_frameCount);
      ZelLog(source, __LINE__, __func__, "Average background      record time per frame: %g",
             m_totalAsyncTime / m_frameCount);
    }
  }
}

extern "C" void ZelWindowRecorder_install(void) {
  ZelGraphicsWindow_setRecorderMaker(
      [](ZelGraphicsWindow &window, const std::string &path) -> std::unique_ptr<ZelGraphicsWindowRecorder> {
        // The content's size in pixels now is the movie's for the whole recording.
        const ZelGuiRect content = window.contentRectCached();
        const float scale = window.backingScaleFactorCached();
        return ZelWindowRecorder::start(path, static_cast<int>(content.width * scale),
                                        static_cast<int>(content.height * scale));
      });
}
