// The runtime core's exception: thrown where start-up fails; callers use only what().
#pragma once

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
