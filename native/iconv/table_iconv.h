// CP932 to UTF-8 behind the calls of iconv(3): the iconv module's decoder
// for that pair, and its only one where the C library cannot convert CP932
// (emscripten's). The table is made at build time from the C library's
// CP932 converter of the Linux build, so both convert alike: the same text,
// the same failures at the same bytes.
#pragma once

#include <cstddef>

namespace table_iconv {

struct Converter;
using iconv_t = Converter *;

// "UTF-8" from "CP932" only (letter case aside); otherwise (iconv_t)-1 with
// errno EINVAL.
iconv_t iconv_open(const char *to, const char *from);
// As iconv(3): 0 when all input is written, else (size_t)-1 with errno
// EILSEQ (no CP932 character starts here), EINVAL (the input ends inside a
// character) or E2BIG (no room left), the pointers at the first byte not
// converted. No input resets, which for this stateless pair does nothing.
std::size_t iconv(iconv_t cd, char **input, std::size_t *input_left, char **output,
                  std::size_t *output_left);
int iconv_close(iconv_t cd);

}  // namespace table_iconv
