// An executable under test: a Linux program, a Windows program run under
// Wine through the build tree's wrapper, or a web build's program run by Node.
#pragma once

#include <string>
#include <vector>

struct Program {
  std::string path;      // empty when the executable was not built
  std::string runner;    // what runs it (Wine's wrapper, node), else empty

  bool built() const { return !path.empty(); }
  // The command that runs the executable with `words`.
  std::vector<std::string> command(const std::vector<std::string> &words) const;
};
