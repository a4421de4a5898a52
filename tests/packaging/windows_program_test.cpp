// What Windows shows of dicheck.exe and dicheck-ghost.exe, read back from
// each file: the version
// resource (numbers and strings from the project version and LICENSE), the
// manifest, and headers without a link time, so that builds are identical.
#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.h"

namespace {

struct WindowsProgram {
  std::string file;
  std::string name;  // without .exe
};

void PrintTo(const WindowsProgram &program, std::ostream *os) { *os << program.name; }

class WindowsProgramTest : public testing::TestWithParam<WindowsProgram> {};

// The raw data of the program's resource of the given type and id 1.
std::string resource(const std::string &type) {
  ProcessResult r =
      run_process({WRESTOOL, "-x", "--raw", "--type=" + type, "--name=1", WindowsProgramTest::GetParam().file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.out.empty()) << "no resource of type " << type;
  return r.out;
}

uint32_t little_endian(const std::string &bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = size; i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

size_t align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// One node of a VERSIONINFO tree: a key, a value (text or binary) and
// children. Keys and text are ASCII here; other code units become '?'.
struct VersionNode {
  std::string key;
  std::string value;  // text without its terminator, or the raw bytes
  std::vector<VersionNode> children;

  const VersionNode *child(const std::string &name) const {
    for (const auto &c : children)
      if (c.key == name) return &c;
    return nullptr;
  }
};

std::string utf16_text(const std::string &bytes, size_t &at, size_t end) {
  std::string text;
  for (; at + 1 < end; at += 2) {
    uint32_t unit = little_endian(bytes, at, 2);
    if (unit == 0) {
      at += 2;
      break;
    }
    text += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return text;
}

// Each node: length, value length (in code units for text), type (1 text,
// 0 binary), the key, then the value and the children, each 4-byte aligned.
VersionNode parse_node(const std::string &bytes, size_t at) {
  const size_t end = at + little_endian(bytes, at, 2);
  const size_t value_length = little_endian(bytes, at + 2, 2);
  const bool is_text = little_endian(bytes, at + 4, 2) == 1;
  if (end > bytes.size()) throw std::out_of_range("node beyond the resource");
  VersionNode node;
  size_t cursor = at + 6;
  node.key = utf16_text(bytes, cursor, end);
  cursor = align4(cursor);
  if (is_text) {
    size_t text_end = std::min(end, cursor + 2 * value_length);
    size_t text_at = cursor;
    node.value = utf16_text(bytes, text_at, text_end);
    cursor = text_end;
  } else {
    node.value = bytes.substr(cursor, value_length);
    cursor += value_length;
  }
  for (cursor = align4(cursor); cursor < end; cursor = align4(cursor)) {
    node.children.push_back(parse_node(bytes, cursor));
    cursor += little_endian(bytes, cursor, 2);
  }
  return node;
}

VersionNode version_info() { return parse_node(resource("16"), 0); }

// "1.0.0" as the four numbers of a Windows version, missing ones 0.
std::vector<uint32_t> project_version_numbers() {
  std::vector<uint32_t> numbers;
  std::istringstream parts(PROJECT_VERSION);
  for (std::string part; std::getline(parts, part, '.');) numbers.push_back(std::stoul(part));
  numbers.resize(4, 0);
  return numbers;
}

TEST_P(WindowsProgramTest, VersionIsTheProjectVersion) {
  const VersionNode root = version_info();
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  const std::string &fixed = root.value;
  ASSERT_EQ(fixed.size(), 52u);
  EXPECT_EQ(little_endian(fixed, 0, 4), 0xFEEF04BDu);  // the fixed block's signature
  const std::vector<uint32_t> v = project_version_numbers();
  const uint32_t high = (v[0] << 16) | v[1], low = (v[2] << 16) | v[3];
  EXPECT_EQ(little_endian(fixed, 8, 4), high) << "file version";
  EXPECT_EQ(little_endian(fixed, 12, 4), low) << "file version";
  EXPECT_EQ(little_endian(fixed, 16, 4), high) << "product version";
  EXPECT_EQ(little_endian(fixed, 20, 4), low) << "product version";

  const VersionNode *strings = root.child("StringFileInfo");
  ASSERT_NE(strings, nullptr);
  ASSERT_EQ(strings->children.size(), 1u);
  const VersionNode &table = strings->children[0];
  for (const char *name : {"FileVersion", "ProductVersion"}) {
    const VersionNode *text = table.child(name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_EQ(text->value, PROJECT_VERSION) << name;
  }
}

std::string license_copyright_line() {
  std::ifstream license(LICENSE_FILE);
  for (std::string line; std::getline(license, line);)
    if (line.rfind("Copyright ", 0) == 0) return line;
  ADD_FAILURE() << "no copyright line in " << LICENSE_FILE;
  return "";
}

TEST_P(WindowsProgramTest, VersionStringsDescribeTheProgramInEnglish) {
  const VersionNode root = version_info();
  const VersionNode *strings = root.child("StringFileInfo");
  ASSERT_NE(strings, nullptr);
  // U.S. English (0x0409) in Unicode (code page 1200), as the table's key
  // and as the one translation listed.
  const VersionNode *table = strings->child("040904B0");
  ASSERT_NE(table, nullptr);
  const VersionNode *vars = root.child("VarFileInfo");
  ASSERT_NE(vars, nullptr);
  const VersionNode *translation = vars->child("Translation");
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(translation->value.size(), 4u);
  EXPECT_EQ(little_endian(translation->value, 0, 2), 0x0409u);
  EXPECT_EQ(little_endian(translation->value, 2, 2), 1200u);

  const std::map<std::string, std::string> expected = {
      {"ProductName", "dicheck"},
      {"OriginalFilename", GetParam().name + ".exe"},
      {"InternalName", GetParam().name},
      {"LegalCopyright", license_copyright_line()}};
  for (const auto &[name, value] : expected) {
    const VersionNode *text = table->child(name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_EQ(text->value, value) << name;
  }
  const VersionNode *description = table->child("FileDescription");
  ASSERT_NE(description, nullptr);
  EXPECT_NE(description->value.find("SATORI"), std::string::npos) << description->value;
}

// The manifest runs the program with the user's rights, declares Windows 7,
// 8, 8.1 and 10/11, and leaves the code page to the system (932 on a
// Japanese Windows), which the program relies on.
TEST_P(WindowsProgramTest, ManifestRunsAsInvokerOnWindows7To11InTheSystemCodePage) {
  const std::string manifest = resource("24");
  EXPECT_TRUE(std::regex_search(manifest, std::regex("<requestedExecutionLevel\\s+level=\"asInvoker\"")))
      << manifest;
  std::set<std::string> supported;
  const std::regex supported_os("<supportedOS\\s+Id=\"(\\{[^}]*\\})\"");
  for (std::sregex_iterator m(manifest.begin(), manifest.end(), supported_os), end; m != end; ++m)
    supported.insert((*m)[1]);
  const std::set<std::string> windows_7_to_11 = {
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",   // 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",   // 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",   // 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};  // 10 and 11
  EXPECT_EQ(supported, windows_7_to_11);
  EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos);
}

// The file header and the export table hold a time stamp of 0.
TEST_P(WindowsProgramTest, HeadersHoldNoLinkTime) {
  ProcessResult r = run_process({PE_OBJDUMP, "-p", GetParam().file}, {"TZ=UTC"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::regex stamp("^Time/Date(?: stamp)?\\s+(.*)$");
  std::vector<std::string> stamps;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, stamp)) stamps.push_back(m[1]);
  }
  const std::vector<std::string> zero = {"Thu Jan  1 00:00:00 1970", "0"};
  EXPECT_EQ(stamps, zero);
}

INSTANTIATE_TEST_SUITE_P(Each, WindowsProgramTest,
                         testing::Values(WindowsProgram{WINDOWS_DICHECK_EXE, "dicheck"},
                                         WindowsProgram{WINDOWS_DICHECK_GHOST_EXE, "dicheck-ghost"}),
                         [](const testing::TestParamInfo<WindowsProgram> &info) {
                           return info.param.name == "dicheck" ? std::string("Dicheck") : std::string("DicheckGhost");
                         });

}  // namespace
