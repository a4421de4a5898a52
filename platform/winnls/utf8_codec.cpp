/*
 * Converts between UTF-8 and UTF-16 one code point at a time: a sequence or a surrogate pair is
 * read into a char32_t, which a put function splits into units of the other form for the sink.
 * Invalid input is replaced before it reaches the put functions, so they do no checks of their
 * own. Each step consumes at least one input unit, which is what ends the loops.
 */
#include "utf8_codec.h"

namespace {

constexpr char32_t replacement_character = 0xFFFD;

struct Utf8Sequence {
  std::size_t length; // bytes consumed: the whole sequence, or its invalid part
  char32_t code_point;
  bool valid;
};

// Reads the sequence at input[0]; the second byte's range depends on the
// first, which rules out overlong forms, surrogates and values past U+10FFFF.
Utf8Sequence read_utf8_sequence(const unsigned char *input, std::size_t available) {
  const unsigned char first = input[0];
  if (first < 0x80) {
    return {1, first, true};
  }
  std::size_t length;
  char32_t code_point;
  // E0 needs a second byte from A0 up, as E0 9F BF would be an overlong U+07FF; ED stops at 9F, as
  // ED A0 80 would be the surrogate U+D800. F0 and F4 are narrowed likewise, to start at U+10000
  // and end at U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    code_point = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    code_point = first & 0x0F;
    if (first == 0xE0) {
      low = 0xA0;
    } else if (first == 0xED) {
      high = 0x9F;
    }
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    code_point = first & 0x07;
    if (first == 0xF0) {
      low = 0x90;
    } else if (first == 0xF4) {
      high = 0x8F;
    }
  } else {
    // Left over are the continuation bytes 80 to BF, then C0 and C1, which could only begin
    // overlong forms, and F5 to FF.
    return {1, 0, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= available || input[i] < low || input[i] > high) {
      // The byte at i is not consumed, so it can start the next sequence: E3 81 7A gives one
      // U+FFFD and then z.
      return {i, 0, false};
    }
    code_point = (code_point << 6) | (input[i] & 0x3F);
    // The narrowed range holds for the second byte only.
    low = 0x80;
    high = 0xBF;
  }
  return {length, code_point, true};
}

void put_utf16(char32_t code_point, OutputSink<WCHAR> &output) {
  if (code_point < 0x10000) {
    output.put(static_cast<WCHAR>(code_point));
    return;
  }
  // U+1F600 leaves F600: its upper ten bits, 3D, give D83D and its lower ten, 200, give DE00.
  const char32_t offset = code_point - 0x10000;
  output.put(static_cast<WCHAR>(0xD800 + (offset >> 10)));
  output.put(static_cast<WCHAR>(0xDC00 + (offset & 0x3FF)));
}

void put_utf8(char32_t code_point, OutputSink<char> &output) {
  if (code_point < 0x80) {
    output.put(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    output.put(static_cast<char>(0xC0 | (code_point >> 6)));
    output.put(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    // U+3042 splits into 3, 1 and 2 and becomes E3 81 82.
    output.put(static_cast<char>(0xE0 | (code_point >> 12)));
    output.put(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    output.put(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    output.put(static_cast<char>(0xF0 | (code_point >> 18)));
    output.put(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    output.put(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    output.put(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

bool utf8_to_utf16(const unsigned char *input, std::size_t size, bool strict,
                   OutputSink<WCHAR> &output) {
  std::size_t position = 0;
  while (position < size) {
    const Utf8Sequence sequence = read_utf8_sequence(input + position, size - position);
    if (!sequence.valid && strict) {
      return false;
    }
    put_utf16(sequence.valid ? sequence.code_point : replacement_character, output);
    position += sequence.length;
  }
  return true;
}

void utf16_to_utf8(const WCHAR *input, std::size_t size, OutputSink<char> &output) {
  std::size_t position = 0;
  while (position < size) {
    char32_t code_point = input[position++];
    if (is_high_surrogate(code_point) && position < size && is_low_surrogate(input[position])) {
      // The pair D83D DE00 gives 10000 + F400 + 200 = 1F600, in hexadecimal.
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (input[position++] - 0xDC00);
    } else if (is_high_surrogate(code_point) || is_low_surrogate(code_point)) {
      // Only this one unit is consumed, so the unit after a lone high surrogate is still converted
      // by itself.
      code_point = replacement_character;
    }
    put_utf8(code_point, output);
  }
}
