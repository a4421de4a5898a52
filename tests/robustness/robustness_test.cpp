// Hostile inputs and interruptions of the dicheck executable: each ends in a
// report line or a clean error, never in a crash, a hang or a blown stack.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "process.h"
#include "program.h"
#include "windows_text.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kEnv = {"LUA_CPATH_5_4=" LUA_MODULE_DIR "/?.so"};

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "dicheck-robustness-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  std::string file(const std::string &name) const { return (path_ / name).string(); }
  std::string write(const std::string &name, const std::string &content) const {
    std::ofstream(file(name), std::ios::binary) << content;
    return file(name);
  }

 private:
  fs::path path_;
};

const Program kDicheck{DICHECK_EXE};
// Wine's current drive is the Linux root, so absolute Linux names given to
// dicheck.exe name the same files.
const Program kDicheckExe{DICHECK_WINE_EXE, WINE_RUN};

ProcessResult run_dicheck(std::vector<std::string> args) { return run_process(kDicheck.command(args), kEnv); }

// `text` as `program` writes it.
std::string written_by(const Program &program, const std::string &text) {
  return program.runner.empty() ? text : windows_text(text);
}

// A ghost's dictionary of about `bytes` bytes, in UTF-8 (its first character
// is no valid CP932, so it stays unconverted): talks whose lines read
// variables that nothing assigns, one report line each.
std::string large_dictionary(size_t bytes) {
  std::string text;
  text.reserve(bytes + 256);
  for (int talk = 0; text.size() < bytes; talk++) {
    text += "＊話題" + std::to_string(talk) + "\n";
    for (int line = 0; line < 8; line++)
      text += "：今日はいい天気（気分" + std::to_string(talk % 97) + "）だね\\w9\n";
    text += "\n";
  }
  return text;
}

// The first line with its line end; empty when no line has ended.
std::string first_line(const std::string &text) { return text.substr(0, text.find('\n') + 1); }

bool ends_with(const std::string &text, const std::string &tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Tells when a file is opened, by any process: the file is an input, so
// dicheck opens it from inside its run, which proves that the run's SIGINT
// handling is armed. (Under Wine the server may be the one that opens it.)
class OpenWatch {
 public:
  explicit OpenWatch(const std::string &path) : fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  // True once the file has been opened, false when the timeout passed first.
  bool wait(std::chrono::seconds timeout) {
    pollfd watch{fd_, POLLIN, 0};
    return fd_ >= 0 && poll(&watch, 1, static_cast<int>(timeout.count() * 1000)) == 1;
  }

 private:
  int fd_;
};

}  // namespace

void interrupt_during_long_run(const Program &program) {
  if (!program.built()) GTEST_SKIP() << "not built";
  TempFolder folder;
  const std::string first = folder.write("first.txt", "＊\n");
  const std::string large = folder.write("large.txt", large_dictionary(2 << 20));
  // 40 x 2 MB keeps the run busy for far longer than the test waits.
  std::vector<std::string> args = {first};
  for (int i = 0; i < 40; i++) args.push_back(large);

  OpenWatch opened(first);
  Process process(program.command(args), kEnv);
  ASSERT_TRUE(opened.wait(std::chrono::seconds(120))) << "dicheck never opened its first input";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(kill(process.pid(), SIGINT), 0);
  ProcessResult result = process.finish();

  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(ends_with(first_line(result.err), written_by(program, "interrupted!\n"))) << result.err;
  EXPECT_NE(result.err.find(written_by(program, "\nstack traceback:\n")), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(Robustness, InterruptDuringLongRunEndsWithTraceback) { interrupt_during_long_run(kDicheck); }
// Wine turns SIGINT into the console's Ctrl+C event, which the runtime
// library hands to the program's SIGINT handler.
TEST(RobustnessWine, InterruptDuringLongRunEndsWithTraceback) { interrupt_during_long_run(kDicheckExe); }

// Inputs that cannot be read, or hold nothing or noise, each give one report
// line (or none), and the files after them are still checked.
TEST(Robustness, UnusableInputsAreReportedAndTheRunGoesOn) {
  TempFolder folder;
  const std::string missing = folder.file("missing.txt");
  const std::string directory = folder.file("directory");
  fs::create_directory(directory);
  const std::string empty = folder.write("empty.txt", "");
  std::string noise_bytes(64 << 10, '\0');
  std::mt19937 random(12345);
  for (char &byte : noise_bytes) byte = static_cast<char>(random());
  const std::string noise = folder.write("noise.bin", noise_bytes);
  const std::string good = folder.write("good.txt", "＊挨拶\n（未定義）\n");

  std::vector<std::string> args = {missing, directory, empty, noise};
  std::string expected_start = "not found:\t" + missing + "\nnot found:\t" + directory + "\n";
  // Root reads any file whatever its mode, so the case only exists for others.
  if (geteuid() != 0) {
    const std::string locked = folder.write("locked.txt", "＊\n");
    fs::permissions(locked, fs::perms::none);
    args.insert(args.begin(), locked);
    expected_start = "not found:\t" + locked + "\n" + expected_start;
  }
  args.push_back(good);

  ProcessResult result = run_dicheck(args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  ASSERT_EQ(result.out.compare(0, expected_start.size(), expected_start), 0) << result.out;
  const std::string rest = result.out.substr(expected_start.size());
  const std::regex expected_rest(
      "(syntax error:|\"）\" expected:)\t" + noise + "\tbefore\tline\t[0-9]+\tcol\t[0-9]+\n"
      "undefined variable:\t未定義\tat\t" + good + "\t挨拶\t1行目\n");
  EXPECT_TRUE(std::regex_match(rest, expected_rest)) << rest;
}

// The grammar recurses once per open parenthesis; the matcher bounds that
// depth with an error of its own, which ends the run cleanly.
void deep_nesting(const Program &program) {
  if (!program.built()) GTEST_SKIP() << "not built";
  TempFolder folder;
  std::string text = "＊\n";
  for (int i = 0; i < 100000; i++) text += "（";
  text += "\n";
  ProcessResult result = run_process(program.command({folder.write("nested.txt", text)}), kEnv);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("backtrack stack overflow (current limit is 400)"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(written_by(program, "\nstack traceback:\n")), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(Robustness, DeepNestingEndsWithMatcherError) { deep_nesting(kDicheck); }
// The same on the main thread's stack of a Windows program.
TEST(RobustnessWine, DeepNestingEndsWithMatcherError) { deep_nesting(kDicheckExe); }

// One line of 50 MB is read as one text line: no stack or size limit stops
// it, and the reference at its end is still found.
void huge_single_line(const Program &program) {
  if (!program.built()) GTEST_SKIP() << "not built";
  TempFolder folder;
  const std::string path = folder.file("long.txt");
  {
    std::ofstream file(path, std::ios::binary);
    file << "＊\n";
    const std::string chunk(1 << 20, 'a');
    for (int i = 0; i < 50; i++) file << chunk;
    file << "（未定義）";
  }
  ProcessResult result = run_process(program.command({path}), kEnv);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 0) << result.err.substr(0, 2000);
  EXPECT_EQ(result.out, written_by(program, "undefined variable:\t未定義\tat\t" + path + "\tランダムトーク\t1行目\n"));
}

TEST(Robustness, HugeSingleLineIsChecked) { huge_single_line(kDicheck); }
TEST(RobustnessWine, HugeSingleLineIsChecked) { huge_single_line(kDicheckExe); }

// Rules that would be faulty Lua patterns are plain text: over a large run
// they neither end it nor lose its report.
TEST(Robustness, PatternSignsInRulesAreTextInALargeRun) {
  TempFolder folder;
  const std::string rules = folder.write("replace.txt", "Q[\tx\n%\t%2\n(\t）\n");
  const std::string large = folder.write("large.txt", large_dictionary(1 << 20));
  const std::string last = folder.write("last.txt", "＊\n（Q[）\n");
  ProcessResult result = run_dicheck({"-r", rules, large, large, last});
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(ends_with(result.out, "undefined variable:\tx\tat\t" + last + "\tランダムトーク\t1行目\n"))
      << result.out.substr(result.out.size() > 200 ? result.out.size() - 200 : 0);
}
