/*
 * Starts a child process with its standard output and error on two pipes and gathers both streams
 * in memory. The constructor spawns the child, read_some moves whatever is ready from the pipes
 * into result_, and wait_for_output and finish are loops around it. A descriptor of -1 marks a
 * closed pipe and a pid_ of -1 a child already reaped, which tells the destructor what is left to
 * clean up.
 */
#include "process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

void check(int rc, const char *what) {
  if (rc != 0) throw std::runtime_error(std::string(what) + " failed");
}

std::vector<std::string> merged_environment(const std::vector<std::string> &overrides) {
  std::vector<std::string> env;
  for (char **e = environ; *e != nullptr; e++) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // The compare includes the '=', so an override PATH=/x replaces PATH=/bin but leaves
    // PATHEXT=.exe alone.
    for (const auto &o : overrides)
      if (o.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

// The pointers lead into `strings`, which must stay alive and unchanged while they are in use; the
// closing null ends the array for posix_spawn.
std::vector<char *> pointers(std::vector<std::string> &strings) {
  std::vector<char *> p;
  for (auto &s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

Process::Process(const std::vector<std::string> &argv,
                 const std::vector<std::string> &env_overrides,
                 const std::string &cwd) {
  int out_pipe[2], err_pipe[2];
  check(pipe2(out_pipe, O_CLOEXEC), "pipe");
  check(pipe2(err_pipe, O_CLOEXEC), "pipe");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on the copies, so the child keeps 1 and 2 while the pipes' own
  // descriptors close at exec.
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  // The child starts with the default SIGINT action whatever the test runner set.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> args = argv;
  std::vector<std::string> env = merged_environment(env_overrides);
  auto argp = pointers(args);
  auto envp = pointers(env);
  int rc = posix_spawn(&pid_, args[0].c_str(), &actions, &attr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent has to drop its write ends, or reading would not reach end of file after the child
  // exits.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (rc != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
}

Process::~Process() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

// One poll over both pipes; false once both are closed or nothing came in time.
bool Process::read_some(int timeout_ms) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  // poll skips negative descriptors, so with both closed and a timeout of -1 it would wait for
  // nothing.
  if (out_fd_ < 0 && err_fd_ < 0) return false;
  int n = poll(fds, 2, timeout_ms);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  int *owners[2] = {&out_fd_, &err_fd_};
  std::string *sinks[2] = {&result_.out, &result_.err};
  for (int i = 0; i < 2; i++) {
    // A hangup can come without POLLIN; the read then returns 0, and the pipe is closed and marked
    // -1.
    if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buffer[65536];
    ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
    if (got > 0) {
      sinks[i]->append(buffer, static_cast<size_t>(got));
    } else {
      close(fds[i].fd);
      *owners[i] = -1;
    }
  }
  return true;
}

bool Process::wait_for_output(const std::string &text, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The search covers all output so far, so text split over two reads is still found.
  while (result_.out.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!read_some(static_cast<int>(left.count()))) return result_.out.find(text) != std::string::npos;
  }
  return true;
}

// Both pipes are drained before waitpid because a child blocked on a full pipe would not exit.
ProcessResult Process::finish() {
  while (out_fd_ >= 0 || err_fd_ >= 0) read_some(-1);
  int wstatus = 0;
  waitpid(pid_, &wstatus, 0);
  // Keeps the destructor from killing and waiting for a pid that is already reaped.
  pid_ = -1;
  if (WIFEXITED(wstatus)) result_.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result_.signal = WTERMSIG(wstatus);
  return result_;
}

ProcessResult run_process(const std::vector<std::string> &argv,
                          const std::vector<std::string> &env_overrides,
                          const std::string &cwd) {
  return Process(argv, env_overrides, cwd).finish();
}
