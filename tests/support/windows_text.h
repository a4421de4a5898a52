// Text as a Windows program of this project writes it: in CP932, with CR LF
// line ends from its text-mode streams.
#pragma once

#include <string>

// `utf8` converted to CP932 with each LF written as CR LF; throws when
// `utf8` is not valid UTF-8 or holds a character CP932 lacks.
std::string windows_text(const std::string &utf8);
