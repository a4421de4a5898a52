// SIGINT during the protected run: the first ends the run with an error,
// a second one before the hook has run ends the process by the signal.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "output_lines.h"
#include "process.h"

namespace {

bool eventually(const std::function<bool()> &condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The value of a "Name:" line of /proc/<pid>/status.
std::string status_field(pid_t pid, const std::string &name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
  return "";
}

bool sleeping(pid_t pid) { return status_field(pid, "State").find('S') != std::string::npos; }

bool catches_sigint(pid_t pid) {
  const unsigned long long caught = std::stoull(status_field(pid, "SigCgt"), nullptr, 16);
  return (caught >> (SIGINT - 1)) & 1;
}

// A FIFO in a directory of its own, removed however the test ends.
class TemporaryFifo {
 public:
  TemporaryFifo() {
    char dir_template[] = "/tmp/host_interrupt_XXXXXX";
    if (mkdtemp(dir_template) == nullptr) return;
    dir_ = dir_template;
    path_ = dir_ + "/fifo";
    if (mkfifo(path_.c_str(), 0600) != 0) path_.clear();
  }
  ~TemporaryFifo() {
    if (!path_.empty()) unlink(path_.c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  const std::string &path() const { return path_; }  // empty when it could not be made

 private:
  std::string dir_;
  std::string path_;
};

TEST(HostInterrupt, SigintEndsTheRunWithTraceback) {
  Process p({HOST_RUN_EXE, "loop"});
  ASSERT_TRUE(p.wait_for_output("looping\n", 10000));
  kill(p.pid(), SIGINT);
  ProcessResult r = p.finish();
  std::vector<std::string> lines = output_lines(r.err);
  ASSERT_GE(lines.size(), 3u) << r.err;
  EXPECT_TRUE(lines[0].size() >= 12 &&
              lines[0].compare(lines[0].size() - 12, 12, "interrupted!") == 0)
      << lines[0];
  EXPECT_EQ(lines[1], "stack traceback:");
  EXPECT_NE(r.err.find("\n\t[string \"dicheck\"]:"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.signal, 0);
}

// The main module blocks in the C library opening a FIFO that nobody
// writes, so the hook armed by the first SIGINT never gets to run.
TEST(HostInterrupt, SecondSigintBeforeTheHookKillsTheProcess) {
  TemporaryFifo fifo;
  ASSERT_FALSE(fifo.path().empty());
  Process p({HOST_RUN_EXE, "block", fifo.path()});
  ASSERT_TRUE(p.wait_for_output("blocking\n", 10000));
  ASSERT_TRUE(eventually([&] { return sleeping(p.pid()); }));
  ASSERT_TRUE(catches_sigint(p.pid()));
  kill(p.pid(), SIGINT);
  // The handler has run once it has given the signal back to the default.
  ASSERT_TRUE(eventually([&] { return !catches_sigint(p.pid()); }));
  kill(p.pid(), SIGINT);
  ProcessResult r = p.finish();
  EXPECT_EQ(r.signal, SIGINT);
  EXPECT_EQ(r.out, "blocking\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
