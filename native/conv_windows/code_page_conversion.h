// Converts text from one Windows code page to another through UTF-16.
#pragma once

#include <string>

// Decoding is strict and encoding lenient: a character the target code page
// lacks becomes that code page's replacement. Every failure, a zero code page
// included, gives the empty string.
std::string convert_code_page(const std::string &input, int to, int from);
