/*
 * Builds an argument list: the runner if set, then path, then the words.
 */
#include "program.h"

std::vector<std::string> Program::command(const std::vector<std::string> &words) const {
  std::vector<std::string> argv;
  if (!runner.empty()) argv.push_back(runner);
  argv.push_back(path);
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}
