// CP932 <-> UTF-16 over the tables.
#pragma once

#include "cp932_tables.h"
#include "output_sink.h"

#include <cstddef>

// Strict: false at the first byte sequence without mapping (a lone lead byte
// included). Lenient: each such sequence becomes U+30FB and the result is true.
bool cp932_to_utf16(const Cp932Tables &tables, const unsigned char *input, std::size_t size,
                    bool strict, OutputSink<WCHAR> &output);

// What takes the place of a character CP932 cannot represent.
struct Cp932DefaultChar {
  char bytes[2];
  int length;
};

// The caller's character (its first character, one or two bytes), or '?'.
Cp932DefaultChar cp932_default_char(const char *given);

// Every unit without a mapping, surrogates included, becomes the default
// character; used_default tells whether that happened.
void utf16_to_cp932(const Cp932Tables &tables, const WCHAR *input, std::size_t size,
                    const Cp932DefaultChar &default_char, bool &used_default,
                    OutputSink<char> &output);
