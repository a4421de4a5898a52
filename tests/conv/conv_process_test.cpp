// The conv executables as processes: the Windows configuration against the
// iconv back end, its standard streams, and a C++ exception in the converter.
#include "process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string module_path = "LUA_CPATH_5_4=" LUA_MODULE_DIR "/?.so";

std::string read_file(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string with_crlf(const std::string &text) {
  std::string translated;
  for (char c : text) {
    if (c == '\n') {
      translated += '\r';
    }
    translated += c;
  }
  return translated;
}

struct FileConversion {
  const char *name;
  const char *to;
  const char *from;
  const char *input;
  const char *expected;
};

class WindowsConfiguration : public testing::TestWithParam<FileConversion> {};

TEST_P(WindowsConfiguration, ConvertsAFileAsTheIconvBackEndDoes) {
  const FileConversion &c = GetParam();
  const std::string input = std::string(FIXTURES_DIR "/") + c.input;
  const std::string expected = read_file(std::string(FIXTURES_DIR "/") + c.expected);
  ASSERT_FALSE(expected.empty());

  const ProcessResult iconv_result = run_process({CONV_CAT, c.to, c.from, input}, {module_path});
  EXPECT_EQ(iconv_result.err, "");
  EXPECT_EQ(iconv_result.status, 0);
  EXPECT_EQ(iconv_result.out, expected);

  const ProcessResult windows_result = run_process({CONV_CAT_WINDOWS, c.to, c.from, input});
  EXPECT_EQ(windows_result.err, "");
  EXPECT_EQ(windows_result.status, 0);
  // The text-mode stream writes each LF as CR LF.
  EXPECT_EQ(windows_result.out, with_crlf(iconv_result.out));
}

const FileConversion file_conversions[] = {
    {"cp932_to_utf8", "UTF-8", "CP932", "sample.cp932.txt", "sample.utf8.txt"},
    {"utf8_to_cp932", "CP932", "UTF-8", "sample.utf8.txt", "sample.cp932.txt"},
};

INSTANTIATE_TEST_SUITE_P(Files, WindowsConfiguration, testing::ValuesIn(file_conversions),
                         [](const testing::TestParamInfo<FileConversion> &info) {
                           return std::string(info.param.name);
                         });

TEST(WindowsConfiguration, StandardStreamsWriteCrLfForEveryLf) {
  const ProcessResult result = run_process({STREAMS_WINDOWS});
  // An LF after a CR gets its CR all the same, as in Windows' text mode.
  EXPECT_EQ(result.out, "print\t1\r\nio.write\r\nio.stdout\r\r\n");
  // The host's message and traceback go through the translated stream too.
  const std::string head = "io.stderr\r\nstopped\r\nhere\r\nstack traceback:\r\n";
  EXPECT_EQ(result.err.substr(0, head.size()), head);
  for (std::size_t lf = result.err.find('\n'); lf != std::string::npos;
       lf = result.err.find('\n', lf + 1)) {
    EXPECT_EQ(result.err[lf - 1], '\r') << "at byte " << lf << " of " << result.err;
  }
  EXPECT_EQ(result.status, 1);
}

TEST(NativeConverter, AllocationFailureBecomesACatchableLuaError) {
#ifdef DICHECK_SANITIZE
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  // 64 MiB of text fits; its copy and the 128 MiB wide buffer do not.
  const ProcessResult result =
      run_process({"/bin/sh", "-c", "ulimit -v 220000 && exec \"$0\"", BAD_ALLOC});
  EXPECT_EQ(result.err, "[sol3] An exception occurred: std::bad_alloc\n");
  EXPECT_EQ(result.out, "caught: std::bad_alloc\n");
  EXPECT_EQ(result.status, 0);
}

} // namespace
