// Splits what a process wrote into lines, for tests that look at one line.
#pragma once

#include <string>
#include <vector>

// The lines of `text` without their LF; a text ending in LF gives no empty last line.
inline std::vector<std::string> output_lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
