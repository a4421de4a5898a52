/*
 * Converts UTF-8 to CP932 in one iconv call, then puts a CR before each LF.
 */
#include "windows_text.h"

#include <cerrno>
#include <stdexcept>

#include <iconv.h>

namespace {

std::string to_cp932(const std::string &utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string in = utf8, out(utf8.size(), '\0');  // CP932 never takes more bytes than UTF-8
  char *in_at = in.data(), *out_at = out.data();
  size_t in_left = in.size(), out_left = out.size();
  size_t rc = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  if (rc != 0) throw std::runtime_error("not convertible to CP932: " + utf8);
  // Three UTF-8 bytes that become two in CP932 leave out_left at 1, so one byte is cut.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

std::string windows_text(const std::string &utf8) {
  std::string text;
  // No two-byte CP932 character contains 0x0A, so going byte by byte cannot split one.
  for (char c : to_cp932(utf8)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}
