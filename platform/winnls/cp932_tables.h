// The CP932 mapping, read once from the C library's iconv and brought in line
// with Windows where the two are known to differ.
//
// Where this layer's CP932 differs from Windows':
// - Encoding a character that CP932 lacks: Windows first looks in its best-fit
//   table (it turns many such characters into look-alikes) and only then uses
//   the default character. This layer has no best-fit data beyond glibc's
//   one-way mappings (U+00A2, U+00A3, U+00A5, U+00AC, U+2014, U+2016, U+203E,
//   U+2212 and U+301C go to their full-width or ASCII look-alikes), so it
//   writes '?' for some characters where Windows writes a look-alike.
// - Decoding invalid bytes without MB_ERR_INVALID_CHARS: each invalid or
//   unmapped sequence becomes one U+30FB; how Windows splits such sequences is
//   not reproduced byte for byte.
// Round-trip mappings agree: glibc maps the single bytes 0x80, 0xA0, 0xFD,
// 0xFE and 0xFF to nothing, so they are added here as Windows has them
// (U+0080, U+F8F0 to U+F8F3); for characters with several codes glibc picks
// the code Windows picks (JIS X 0208, then NEC row 13, then the IBM
// extensions before the NEC-selected IBM extensions); the user-defined area
// 0xF040-0xF9FC maps to U+E000-U+E757 in both.
#pragma once

#include "winnls_standin.h"

#include <array>
#include <cstdint>

struct Cp932Tables {
  // U+FFFF is not a character, so it marks a byte sequence without mapping.
  static constexpr WCHAR unmapped = 0xFFFF;
  // Neither a single byte nor a double-byte code.
  static constexpr std::uint16_t unencodable = 0xFFFF;

  std::array<WCHAR, 0x100> single_byte;      // by byte; lead bytes are unmapped
  std::array<WCHAR, 0x10000> double_byte;    // by lead byte * 0x100 + trail byte
  std::array<std::uint16_t, 0x10000> encoded; // by UTF-16 unit: a byte below 0x100, else lead * 0x100 + trail
};

// nullptr when the C library cannot convert CP932.
const Cp932Tables *cp932_tables();

inline bool is_cp932_lead_byte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline bool is_cp932_trail_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}
