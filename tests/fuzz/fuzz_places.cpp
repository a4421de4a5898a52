// Fuzzes the places entry point: each input is one dictionary, checked with a
// replace list whose rules make the text longer and shorter, by the host's
// own run of the places module in a fresh interpreter. Such a run may end
// only as the checker's own runs end: with its document, or with one of the
// matcher's limits. Any other error is a fault of the places, and aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include "host.h"

namespace {

int dictionary_fd = -1, errors_fd = -1, stderr_fd = -1;
std::string dictionary_path, replace_path;

// The errors that end a run by design: the matcher's limits, memory.
const char *const kExpectedErrors[] = {"subcapture nesting too deep", "backtrack stack overflow",
                                       "not enough memory"};

int memory_file(const char *name, std::string *path) {
  int fd = memfd_create(name, 0);
  if (fd < 0) std::abort();
  *path = "/proc/self/fd/" + std::to_string(fd);
  return fd;
}

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  off_t at = 0;
  while ((n = pread(fd, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The document is of no interest; the run's errors go to a file of their
  // own, sanitizer reports to the real standard error.
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd < 0 || dup2(null_fd, STDOUT_FILENO) < 0) std::abort();
  close(null_fd);
  stderr_fd = dup(STDERR_FILENO);
  __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<intptr_t>(stderr_fd)));

  dictionary_fd = memory_file("dictionary", &dictionary_path);
  std::string errors_path;
  errors_fd = memory_file("errors", &errors_path);
  int replace_fd = memory_file("replace", &replace_path);
  const char rules[] = "ab\t\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83\n\xe3\x81\x82\xe3\x81\x84\tx\n\xef\xbc\x8a\xef\xbc\x8a\t\xef\xbc\x8a\n";
  if (pwrite(replace_fd, rules, sizeof rules - 1, 0) != static_cast<ssize_t>(sizeof rules - 1)) std::abort();

  // As for the pipeline: the iconv module stays loaded across runs.
  setenv("LUA_CPATH_5_4", ICONV_MODULE_DIR "/?.so", 1);
  if (dlopen(ICONV_MODULE_DIR "/iconv.so", RTLD_NOW) == nullptr) {
    std::fprintf(stderr, "fuzz_places: %s\n", dlerror());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (ftruncate(dictionary_fd, 0) != 0 ||
      pwrite(dictionary_fd, data, size, 0) != static_cast<ssize_t>(size) || ftruncate(errors_fd, 0) != 0)
    std::abort();
  std::string program = "dicheck", option = "-r";
  char *argv[] = {program.data(), option.data(), replace_path.data(), dictionary_path.data(), nullptr};
  std::fflush(stderr);
  if (dup2(errors_fd, STDERR_FILENO) < 0) std::abort();
  const int status = run_host(4, argv, "places");
  std::fflush(stderr);
  if (dup2(stderr_fd, STDERR_FILENO) < 0) std::abort();
  if (status != 0) {
    const std::string errors = read_all(errors_fd);
    for (const char *expected : kExpectedErrors)
      if (errors.find(expected) != std::string::npos) return 0;
    std::fprintf(stderr, "fuzz_places: the run ended with %d:\n%s\n", status, errors.c_str());
    std::abort();
  }
  return 0;
}
