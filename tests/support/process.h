// Runs a program the way a user's shell would and collects what it wrote,
// for end-to-end tests of the executables.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when a signal ended the process
  int signal = 0;   // the signal that ended it, or 0
};

class Process {
 public:
  // env_overrides: "NAME=value" entries set on top of this process's environment.
  Process(const std::vector<std::string> &argv,
          const std::vector<std::string> &env_overrides = {},
          const std::string &cwd = "");
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;
  ~Process();

  pid_t pid() const { return pid_; }
  // Reads output until `text` has appeared on standard output or the
  // timeout passes; true when it appeared.
  bool wait_for_output(const std::string &text, int timeout_ms);
  // Reads the rest of the output and waits for the process to end.
  ProcessResult finish();

 private:
  bool read_some(int timeout_ms);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  ProcessResult result_;
};

ProcessResult run_process(const std::vector<std::string> &argv,
                          const std::vector<std::string> &env_overrides = {},
                          const std::string &cwd = "");
