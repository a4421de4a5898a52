// Fuzzes the whole checker: each input is one dictionary file, checked by
// the executable's own entry point (host/main.cpp, built here with its entry
// renamed) in a fresh interpreter: reading, conversion, comment removal,
// grammar, analysis and report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int dicheck_main(int argc, char **argv);

namespace {

int dictionary_fd = -1;
std::string dictionary_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The report is of no interest; errors and sanitizer reports go to stderr.
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd < 0 || dup2(null_fd, STDOUT_FILENO) < 0) std::abort();
  close(null_fd);

  dictionary_fd = memfd_create("dictionary", 0);
  if (dictionary_fd < 0) std::abort();
  dictionary_path = "/proc/self/fd/" + std::to_string(dictionary_fd);

#ifdef ICONV_MODULE_DIR
  // The iconv module stays loaded across runs, although each run's
  // interpreter unloads it when it closes: coverage counters of an unloaded
  // library would leave the fuzzer with dangling pointers.
  setenv("LUA_CPATH_5_4", ICONV_MODULE_DIR "/?.so", 1);
  if (dlopen(ICONV_MODULE_DIR "/iconv.so", RTLD_NOW) == nullptr) {
    std::fprintf(stderr, "fuzz_pipeline: %s\n", dlerror());
    std::abort();
  }
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (ftruncate(dictionary_fd, 0) != 0 ||
      pwrite(dictionary_fd, data, size, 0) != static_cast<ssize_t>(size))
    std::abort();
  std::string program = "dicheck";
  std::string input = dictionary_path;
  char *argv[] = {program.data(), input.data(), nullptr};
  dicheck_main(2, argv);
  return 0;
}
