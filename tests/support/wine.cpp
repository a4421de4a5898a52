#include "wine.h"

#include "process.h"

// The first Windows program after Wine's server starts also starts the
// prefix's services, and they keep that program's standard streams open
// until the server ends, which is seconds after the last program, or much
// later while other tests keep it busy. A test that reads to the end of the
// output would wait that long. So before each run a program whose streams
// lead nowhere makes sure the server and its services are up; the server
// then stays for seconds, far longer than the run takes to start.
std::vector<std::string> under_wine(const std::string &wine_run, const std::vector<std::string> &argv) {
  run_process({"/bin/sh", "-c", "exec \"$0\" cmd /c exit >/dev/null 2>&1", wine_run});
  std::vector<std::string> command{wine_run};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}
