/*
 * Converts between CP932 and UTF-16 by looking up each code or unit in the tables the caller
 * passes in, and puts the results one at a time into a sink. The sink does the counting and the
 * bounds check, so the same loops serve for sizing and for writing. A zero byte or unit is
 * converted like the others and does not end the input.
 */
#include "cp932_codec.h"

namespace {

// KATAKANA MIDDLE DOT, the code page's default character in UTF-16.
constexpr WCHAR cp932_default_unit = 0x30FB;

} // namespace

bool cp932_to_utf16(const Cp932Tables &tables, const unsigned char *input, std::size_t size,
                    bool strict, OutputSink<WCHAR> &output) {
  std::size_t position = 0;
  while (position < size) {
    const unsigned char byte = input[position];
    WCHAR unit;
    std::size_t length = 1;
    if (!is_cp932_lead_byte(byte)) {
      unit = tables.single_byte[byte];
    } else if (position + 1 < size && is_cp932_trail_byte(input[position + 1])) {
      unit = tables.double_byte[byte << 8 | input[position + 1]];
      length = 2;
    } else {
      // The length stays 1, so the byte after a bad lead byte is read anew: leniently, 82 20 gives
      // U+30FB and then a space.
      unit = Cp932Tables::unmapped;
    }
    if (unit == Cp932Tables::unmapped) {
      if (strict) {
        return false;
      }
      unit = cp932_default_unit;
    }
    output.put(unit);
    position += length;
  }
  return true;
}

Cp932DefaultChar cp932_default_char(const char *given) {
  if (given == nullptr) {
    return {{'?', 0}, 1};
  }
  // In a string that ends after a lead byte, given[1] is the terminator, which is no trail byte,
  // so the lead byte is taken alone.
  if (is_cp932_lead_byte(static_cast<unsigned char>(given[0])) &&
      is_cp932_trail_byte(static_cast<unsigned char>(given[1]))) {
    return {{given[0], given[1]}, 2};
  }
  return {{given[0], 0}, 1};
}

void utf16_to_cp932(const Cp932Tables &tables, const WCHAR *input, std::size_t size,
                    const Cp932DefaultChar &default_char, bool &used_default,
                    OutputSink<char> &output) {
  for (std::size_t position = 0; position < size; ++position) {
    const std::uint16_t code = tables.encoded[input[position]];
    if (code == Cp932Tables::unencodable) {
      used_default = true;
      for (int i = 0; i < default_char.length; ++i) {
        output.put(default_char.bytes[i]);
      }
    } else if (code < 0x100) {
      output.put(static_cast<char>(code));
    } else {
      output.put(static_cast<char>(code >> 8));
      output.put(static_cast<char>(code & 0xFF));
    }
  }
}
