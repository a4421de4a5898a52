// An executable under test: a Linux program, or a Windows program run under
// Wine through the build tree's wrapper.
#pragma once

#include <string>
#include <vector>

struct Program {
  std::string path;      // empty when the executable was not built
  std::string wine_run;  // the wrapper for a Windows program, else empty

  bool built() const { return !path.empty(); }
  // The command that runs the executable with `words`.
  std::vector<std::string> command(const std::vector<std::string> &words) const;
};
