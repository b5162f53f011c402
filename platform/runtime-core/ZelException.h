// The runtime core's exception: thrown where start-up fails; callers use only what().
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <exception>
#include <string>

class ZelException : public std::exception {
public:
  explicit ZelException(std::string text) : m_text(std::move(text)) {}
  const char *what() const noexcept override { return m_text.c_str(); }

private:
  std::string m_text;
};
#endif

#pragma GCC visibility pop
