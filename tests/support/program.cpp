#include "program.h"

#include "wine.h"

std::vector<std::string> Program::command(const std::vector<std::string> &words) const {
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), words.begin(), words.end());
  return wine_run.empty() ? argv : under_wine(wine_run, argv);
}
