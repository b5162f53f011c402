// The door to FFmpeg: the movie writer's libraries (libavutil, libavcodec, libavformat,
// libswscale, and the codecs they bring) are loaded when the first movie starts, not with the
// program, and their functions are reached through this table. The library names are those
// of the headers the program was built with ("libavcodec.so." and its major version, ...).
// Loaded once per process, from any thread; a library or function that can't be found leaves
// the door closed for good, with the loader's reason.
//
// FFmpeg's own messages (and the H.264 encoder's, which go through them) appear only with
// debug output on.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <string>

// Every FFmpeg function the movie writer calls, with the library that holds it.
#define ZEL_FFMPEG_AVUTIL_FUNCTIONS(X)                                                                                 \
  X(av_strerror)                                                                                                       \
  X(av_frame_alloc)                                                                                                    \
  X(av_frame_free)                                                                                                     \
  X(av_frame_get_buffer)                                                                                               \
  X(av_frame_make_writable)                                                                                            \
  X(av_dict_set)                                                                                                       \
  X(av_dict_free)                                                                                                      \
  X(av_log_set_level)
#define ZEL_FFMPEG_AVCODEC_FUNCTIONS(X)                                                                                \
  X(avcodec_find_encoder_by_name)                                                                                      \
  X(avcodec_find_encoder)                                                                                              \
  X(avcodec_alloc_context3)                                                                                            \
  X(avcodec_free_context)                                                                                              \
  X(avcodec_open2)                                                                                                     \
  X(avcodec_parameters_from_context)                                                                                   \
  X(avcodec_send_frame)                                                                                                \
  X(avcodec_receive_packet)                                                                                            \
  X(av_packet_alloc)                                                                                                   \
  X(av_packet_free)                                                                                                    \
  X(av_packet_unref)                                                                                                   \
  X(av_packet_move_ref)                                                                                                \
  X(av_packet_rescale_ts)
#define ZEL_FFMPEG_AVFORMAT_FUNCTIONS(X)                                                                               \
  X(avformat_alloc_output_context2)                                                                                    \
  X(avformat_free_context)                                                                                             \
  X(avformat_new_stream)                                                                                               \
  X(avformat_write_header)                                                                                             \
  X(av_interleaved_write_frame)                                                                                        \
  X(av_write_trailer)                                                                                                  \
  X(avio_open)                                                                                                         \
  X(avio_closep)
#define ZEL_FFMPEG_SWSCALE_FUNCTIONS(X)                                                                                \
  X(sws_getContext)                                                                                                    \
  X(sws_scale)                                                                                                         \
  X(sws_freeContext)

struct ZelFfmpeg {
// name is a declarator here, which parentheses would break.
#define ZEL_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
  ZEL_FFMPEG_AVUTIL_FUNCTIONS(ZEL_FFMPEG_MEMBER)
  ZEL_FFMPEG_AVCODEC_FUNCTIONS(ZEL_FFMPEG_MEMBER)
  ZEL_FFMPEG_AVFORMAT_FUNCTIONS(ZEL_FFMPEG_MEMBER)
  ZEL_FFMPEG_SWSCALE_FUNCTIONS(ZEL_FFMPEG_MEMBER)
#undef ZEL_FFMPEG_MEMBER
};

// The libraries' file names in load order: libavutil, libavcodec, libavformat, libswscale.
using ZelFfmpegLibraryNames = std::array<std::string, 4>;
ZelFfmpegLibraryNames ZelFfmpeg_libraryNames();

// The table, loading the libraries on the first call; null when they can't be loaded, with
// the reason in *error (when given; the same reason on every later call).
const ZelFfmpeg *ZelFfmpeg_get(std::string *error = nullptr);

// Tests only: the names to load instead of the build's, when called before the first
// ZelFfmpeg_get (later calls change nothing).
void ZelFfmpeg_setLibraryNamesForTesting(const ZelFfmpegLibraryNames &names);
