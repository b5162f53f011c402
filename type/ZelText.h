// Text: NUL-terminated UTF-8 strings registered with the heap.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef const char *ZelText;

// printf-style formatting into a malloc'ed string of exactly the needed size. Not registered
// with the heap: the caller frees it with free(). Null when the format is null or fails.
char *ZelText_format(const char *format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif
