// UTF-8 <-> UTF-16, as code page 65001 converts.
#pragma once

#include "output_sink.h"
#include "winnls_standin.h"

#include <cstddef>

// Strict: false at the first sequence that is not valid UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included). Lenient: each maximal
// invalid part becomes U+FFFD and the result is true.
bool utf8_to_utf16(const unsigned char *input, std::size_t size, bool strict,
                   OutputSink<WCHAR> &output);

// A lone surrogate becomes U+FFFD.
void utf16_to_utf8(const WCHAR *input, std::size_t size, OutputSink<char> &output);
