/*
 * Decodes CP932 to UTF-8 by table lookup, behind the calling convention of iconv(3). iconv_open
 * accepts that one pair and hands out a shared object without state, so handles need no release
 * and conversions do not affect each other. iconv then takes the input a character at a time,
 * looks up the code point and writes it as one to three bytes.
 */
#include "table_iconv.h"

#include <cerrno>
#include <cstdint>
#include <strings.h>

#include "cp932_table.h"

namespace table_iconv {

struct Converter {};

namespace {

Converter the_converter;

iconv_t failed_handle() { return reinterpret_cast<iconv_t>(-1); }

// Three bytes is the longest form, so code points from the tables must stay within 0xFFFF.
int utf8_length(std::uint32_t code_point) { return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : 3; }

void put_utf8(std::uint32_t code_point, char *out) {
  if (code_point < 0x80) {
    out[0] = static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out[0] = static_cast<char>(0xC0 | code_point >> 6);
    out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    // For example, 0x3042 becomes E3 81 82.
    out[0] = static_cast<char>(0xE0 | code_point >> 12);
    out[1] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

iconv_t iconv_open(const char *to, const char *from) {
  if (strcasecmp(to, "UTF-8") != 0 || strcasecmp(from, "CP932") != 0) {
    errno = EINVAL;
    return failed_handle();
  }
  return &the_converter;
}

std::size_t iconv(iconv_t, char **input, std::size_t *input_left, char **output, std::size_t *output_left) {
  // Null input asks for a reset or a final shift sequence; without state there is nothing to do.
  if (input == nullptr || *input == nullptr) return 0;
  // Local cursors, written back once: most of a dictionary is single bytes.
  const auto *in = reinterpret_cast<const unsigned char *>(*input);
  const auto *const in_end = in + *input_left;
  char *out = *output;
  char *const out_end = out + *output_left;
  int error = 0;
  while (in < in_end) {
    std::uint32_t code_point = cp932_table::single_byte[in[0]];
    std::size_t used = 1;
    if (code_point == cp932_table::lead) {
      if (in_end - in < 2) {
        error = EINVAL;
        break;
      }
      // lead_row counts from 1, hence the subtraction.
      code_point = cp932_table::double_byte[cp932_table::lead_row[in[0]] - 1][in[1]];
      used = 2;
    }
    if (code_point == cp932_table::invalid) {
      error = EILSEQ;
      break;
    }
    const int length = utf8_length(code_point);
    // Room is checked before writing, so no character is split and the caller can resume with a
    // larger buffer.
    if (out_end - out < length) {
      error = E2BIG;
      break;
    }
    put_utf8(code_point, out);
    out += length;
    in += used;
  }
  *input_left -= in - reinterpret_cast<const unsigned char *>(*input);
  *input = reinterpret_cast<char *>(const_cast<unsigned char *>(in));
  *output_left -= out - *output;
  *output = out;
  // The cursors are already written back, so after a failure the input points at the character
  // that stopped the loop.
  if (error != 0) {
    errno = error;
    return static_cast<std::size_t>(-1);
  }
  return 0;
}

int iconv_close(iconv_t) { return 0; }

}  // namespace table_iconv
