#include "ZelMovieWriter.h"

#include "ZelFfmpeg.h"
#include "ZelLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// FFmpeg's functions, once the first movie has loaded them (every object below exists only
// after that).
const ZelFfmpeg &ff() {
  return *ZelFfmpeg_get();
}

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff().av_strerror(code, text, sizeof text);
  return text;
}

struct FormatDeleter {
  void operator()(AVFormatContext *format) const {
    if (format->pb)
      ff().avio_closep(&format->pb);
    ff().avformat_free_context(format);
  }
};
struct CodecDeleter {
  void operator()(AVCodecContext *codec) const { ff().avcodec_free_context(&codec); }
};
struct FrameDeleter {
  void operator()(AVFrame *frame) const { ff().av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket *packet) const { ff().av_packet_free(&packet); }
};
struct ScaleDeleter {
  void operator()(SwsContext *scale) const { ff().sws_freeContext(scale); }
};

int even(int n) {
  return n + (n & 1);
}

} // namespace

struct ZelMovieWriter::State {
  std::string path;
  int width = 0;
  int height = 0;
  std::unique_ptr<AVFormatContext, FormatDeleter> format;
  std::unique_ptr<AVCodecContext, CodecDeleter> codec;
  std::unique_ptr<AVFrame, FrameDeleter> frame;
  std::unique_ptr<AVPacket, PacketDeleter> packet;
  // The last packet the encoder gave, not yet written: how long it lasts is known only when
  // the next one comes, or at the end.
  std::unique_ptr<AVPacket, PacketDeleter> held;
  bool isHeld = false;
  std::unique_ptr<SwsContext, ScaleDeleter> scale;
  AVStream *stream = nullptr;
  std::vector<uint8_t> staging;
  int64_t priorTime = -1;
  bool finished = false;

  // Sends one frame (null: the end) to the encoder and writes every packet it gives back but
  // the last, which is held until its length is known.
  bool encode(AVFrame *input) {
    int status = ff().avcodec_send_frame(codec.get(), input);
    if (status < 0) {
      ZEL_LOG("Error: Couldn't encode a frame of the movie \"%s\": %s", path.c_str(), errorText(status).c_str());
      return false;
    }
    for (;;) {
      status = ff().avcodec_receive_packet(codec.get(), packet.get());
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
        return true;
      if (status < 0) {
        ZEL_LOG("Error: Couldn't encode the movie \"%s\": %s", path.c_str(), errorText(status).c_str());
        return false;
      }
      // Frames come out in the order they went in (no reordered frames), so a packet's time
      // ends the one before it.
      const bool written = writeHeld(packet->pts);
      ff().av_packet_move_ref(held.get(), packet.get());
      isHeld = true;
      if (!written)
        return false;
    }
  }

  // Writes the held packet, lasting until end (in 1/60 s; at least one unit).
  bool writeHeld(int64_t end) {
    if (!isHeld)
      return true;
    isHeld = false;
    held->duration = std::max<int64_t>(1, end - held->pts);
    ff().av_packet_rescale_ts(held.get(), codec->time_base, stream->time_base);
    held->stream_index = stream->index;
    const int status = ff().av_interleaved_write_frame(format.get(), held.get());
    ff().av_packet_unref(held.get());
    if (status < 0) {
      ZEL_LOG("Error: Couldn't write to the movie \"%s\": %s", path.c_str(), errorText(status).c_str());
      return false;
    }
    return true;
  }
};

ZelMovieWriter::ZelMovieWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

ZelMovieWriter::~ZelMovieWriter() {
  if (state_ && !state_->finished)
    finish();
}

int ZelMovieWriter::width() const {
  return state_->width;
}

int ZelMovieWriter::height() const {
  return state_->height;
}

std::unique_ptr<ZelMovieWriter> ZelMovieWriter::open(const std::string &path, int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    ZEL_LOG("Error: Can't record a movie of %dx%d pixels.", width, height);
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->path = path;
  state->width = width;
  state->height = height;

  // FFmpeg is loaded with the first movie; without it no movie starts.
  std::string missing;
  if (!ZelFfmpeg_get(&missing)) {
    ZEL_LOG("Error starting writing: %s", missing.c_str());
    return nullptr;
  }

  // The file is made here, exclusively and without following a link, then handed to FFmpeg.
  // Its mode is any new file's of the user's (0666 less the umask), so the movie keeps it when
  // it is moved to where the user saves it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    ZEL_LOG("Error: Couldn't create the movie \"%s\": %s", path.c_str(), strerror(errno));
    return nullptr;
  }
  ::close(fd);

  AVFormatContext *format = nullptr;
  int status = ff().avformat_alloc_output_context2(&format, nullptr, "mov", path.c_str());
  if (status < 0 || !format) {
    ZEL_LOG("Error: Couldn't start the movie \"%s\": %s", path.c_str(), errorText(status).c_str());
    unlink(path.c_str());
    return nullptr;
  }
  state->format.reset(format);

  const AVCodec *encoder = ff().avcodec_find_encoder_by_name("libx264");
  if (!encoder)
    encoder = ff().avcodec_find_encoder(AV_CODEC_ID_H264);
  if (!encoder) {
    ZEL_LOG("Error: No H.264 encoder is installed; the movie \"%s\" can't be recorded.", path.c_str());
    unlink(path.c_str());
    return nullptr;
  }
  state->codec.reset(ff().avcodec_alloc_context3(encoder));
  AVCodecContext *codec = state->codec.get();
  codec->width = even(width);
  codec->height = even(height);
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->time_base = AVRational{1, timescale};
  codec->framerate = AVRational{timescale, 1};
  codec->gop_size = 2 * timescale;
  // No reordered (B) frames: a fragmented movie has no edit list to hide their decoding delay,
  // so with them the first frame would be shown at 2/60 s instead of 0.
  codec->max_b_frames = 0;
  if (format->oformat->flags & AVFMT_GLOBALHEADER)
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary *codecOptions = nullptr;
  // "veryfast" keeps a 1024x768 frame at a few milliseconds, so recording keeps up with 60
  // frames a second; the quality difference to slower presets is small at these rates.
  ff().av_dict_set(&codecOptions, "preset", "veryfast", 0);
  status = ff().avcodec_open2(codec, encoder, &codecOptions);
  ff().av_dict_free(&codecOptions);
  if (status < 0) {
    ZEL_LOG("Error: Couldn't start the H.264 encoder for \"%s\": %s", path.c_str(), errorText(status).c_str());
    unlink(path.c_str());
    return nullptr;
  }

  state->stream = ff().avformat_new_stream(format, nullptr);
  if (!state->stream || ff().avcodec_parameters_from_context(state->stream->codecpar, codec) < 0) {
    ZEL_LOG("Error: Couldn't add the video track to the movie \"%s\".", path.c_str());
    unlink(path.c_str());
    return nullptr;
  }
  state->stream->time_base = codec->time_base;

  status = ff().avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (status < 0) {
    ZEL_LOG("Error: Couldn't open the movie \"%s\": %s", path.c_str(), errorText(status).c_str());
    unlink(path.c_str());
    return nullptr;
  }
  AVDictionary *muxerOptions = nullptr;
  ff().av_dict_set(&muxerOptions, "video_track_timescale", "60", 0);
  ff().av_dict_set(&muxerOptions, "frag_duration", "10000000", 0);
  status = ff().avformat_write_header(format, &muxerOptions);
  ff().av_dict_free(&muxerOptions);
  if (status < 0) {
    ZEL_LOG("Error starting writing: %s", errorText(status).c_str());
    unlink(path.c_str());
    return nullptr;
  }

  state->frame.reset(ff().av_frame_alloc());
  state->packet.reset(ff().av_packet_alloc());
  state->held.reset(ff().av_packet_alloc());
  if (state->frame) {
    state->frame->format = codec->pix_fmt;
    state->frame->width = codec->width;
    state->frame->height = codec->height;
  }
  if (!state->frame || !state->packet || !state->held || ff().av_frame_get_buffer(state->frame.get(), 0) < 0) {
    ZEL_LOG("Error: Out of memory starting the movie \"%s\".", path.c_str());
    unlink(path.c_str());
    return nullptr;
  }
  state->scale.reset(ff().sws_getContext(codec->width, codec->height, AV_PIX_FMT_BGRA, codec->width, codec->height,
                                         AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!state->scale) {
    ZEL_LOG("Error: Couldn't set up the colour conversion for \"%s\".", path.c_str());
    unlink(path.c_str());
    return nullptr;
  }
  return std::unique_ptr<ZelMovieWriter>(new ZelMovieWriter(std::move(state)));
}

bool ZelMovieWriter::append(const uint8_t *bgra, size_t bytesPerRow, int64_t time) {
  State &s = *state_;
  if (s.finished || !bgra || bytesPerRow < static_cast<size_t>(s.width) * 4)
    return false;
  if (time <= s.priorTime) {
    ZEL_LOG("Error: A frame at %lld comes after one at %lld in the movie \"%s\"; skipping it.",
            static_cast<long long>(time), static_cast<long long>(s.priorTime), s.path.c_str());
    return false;
  }
  AVFrame *frame = s.frame.get();
  if (ff().av_frame_make_writable(frame) < 0)
    return false;
  // An odd size goes through a staging copy padded to even with opaque black, so the
  // conversion sees whole 2x2 blocks.
  const uint8_t *rows = bgra;
  size_t stride = bytesPerRow;
  if (s.width != frame->width || s.height != frame->height) {
    const size_t paddedStride = static_cast<size_t>(frame->width) * 4;
    s.staging.assign(paddedStride * frame->height, 0);
    for (size_t i = 3; i < s.staging.size(); i += 4)
      s.staging[i] = 255;
    for (int y = 0; y < s.height; ++y)
      memcpy(&s.staging[y * paddedStride], bgra + y * bytesPerRow, static_cast<size_t>(s.width) * 4);
    rows = s.staging.data();
    stride = paddedStride;
  }
  const uint8_t *source[1] = {rows};
  const int sourceStride[1] = {static_cast<int>(stride)};
  ff().sws_scale(s.scale.get(), source, sourceStride, 0, frame->height, frame->data, frame->linesize);
  frame->pts = time;
  if (!s.encode(frame))
    return false;
  s.priorTime = time;
  return true;
}

bool ZelMovieWriter::finish(int64_t endTime) {
  State &s = *state_;
  if (s.finished)
    return false;
  s.finished = true;
  bool ok = s.encode(nullptr);
  // The last frame lasts until the end asked for, else one unit.
  if (s.isHeld && !s.writeHeld(std::max(endTime, s.held->pts + 1)))
    ok = false;
  const int status = ff().av_write_trailer(s.format.get());
  if (status < 0) {
    ZEL_LOG("Error: %s", errorText(status).c_str());
    ok = false;
  }
  ff().avio_closep(&s.format->pb);
  return ok;
}
