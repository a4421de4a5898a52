// The executable exports the embedding interface of Lua, the standard
// library openers and the code-page converter's opener, and nothing else:
// the Linux executable's dynamic symbols (nm) and the export table of
// dicheck.exe (objdump) are held against the same expected set.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "output_lines.h"
#include "process.h"

namespace {

using Names = std::set<std::string>;

const Names kStandardOpeners = {
    "luaopen_base", "luaopen_coroutine", "luaopen_debug", "luaopen_io",     "luaopen_math",
    "luaopen_os",   "luaopen_package",   "luaopen_string", "luaopen_table", "luaopen_utf8"};

bool starts_with(const std::string &text, const std::string &prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

size_t count_prefix(const Names &names, const std::string &prefix) {
  size_t n = 0;
  for (const auto &name : names) n += starts_with(name, prefix);
  return n;
}

// Defined names from nm's "<address> <type> <name>" lines, with the types kept.
Names defined_names(const std::vector<std::string> &nm_args, const std::string &types) {
  ProcessResult r = run_process(nm_args);
  EXPECT_EQ(r.status, 0) << r.err;
  Names names;
  for (const auto &line : output_lines(r.out)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name && types.find(type) != std::string::npos)
      names.insert(name);
  }
  return names;
}

// The functions of Lua's own interface, as its library defines them.
Names lua_interface() {
  Names api;
  for (const auto &name : defined_names({NM, "--defined-only", LUA_STATIC_LIBRARY}, "T"))
    if (starts_with(name, "lua_") || starts_with(name, "luaL_") || starts_with(name, "luaopen_"))
      api.insert(name);
  return api;
}

// The names of `names` that `others` lacks, for failure messages.
std::string missing_from(const Names &others, const Names &names) {
  std::string text;
  for (const auto &name : names)
    if (others.count(name) == 0) text += " " + name;
  return text;
}

// A test executable lacks the converter, so its opener is the one name less.
void expect_exported_set(const Names &names, bool with_conv_opener) {
  EXPECT_EQ(count_prefix(names, "lua_"), 97u);
  EXPECT_EQ(count_prefix(names, "luaL_"), 46u);
  Names openers;
  for (const auto &name : names)
    if (starts_with(name, "luaopen_")) openers.insert(name);
  Names expected_openers = kStandardOpeners;
  Names expected = lua_interface();
  if (with_conv_opener) {
    expected_openers.insert("luaopen_conv_windows");
    expected.insert("luaopen_conv_windows");
  }
  EXPECT_EQ(openers, expected_openers);
  EXPECT_EQ(names, expected) << "not expected:" << missing_from(expected, names)
                             << "\nmissing:" << missing_from(names, expected);
  EXPECT_EQ(names.count("luaopen_lpeglabel"), 0u);
}

TEST(Exports, ExecutableExportsExactlyTheInterface) {
  Names exported;
  for (const auto &name : defined_names({NM, "-D", "--defined-only", EXPORTS_EXE}, "TtWwDdBbRrV"))
    // Copies of the C library's data that the executable refers to.
    if (name.find("@GLIBC_") == std::string::npos) exported.insert(name);
  expect_exported_set(exported, EXPORTS_CONV_OPENER);
}

// What `objdump -p` shows of dicheck.exe's headers, line by line.
std::vector<std::string> pe_header_lines() {
  ProcessResult r = run_process({PE_OBJDUMP, "-p", WINDOWS_DICHECK_EXE});
  EXPECT_EQ(r.status, 0) << r.err;
  return output_lines(r.out);
}

// Names as the export table holds them, in the rows "\t[<ordinal>] <name>"
// below its header: a decorated name (_lua_call, lua_call@8) is kept as such.
Names pe_exported_names() {
  const std::vector<std::string> lines = pe_header_lines();
  auto row = std::find(lines.begin(), lines.end(), "[Ordinal/Name Pointer] Table");
  Names names;
  if (row != lines.end()) ++row;
  for (; row != lines.end() && starts_with(*row, "\t["); ++row) {
    const size_t end = row->find("] ");
    if (end != std::string::npos) names.insert(row->substr(end + 2));
  }
  return names;
}

// The DLLs named by the import tables.
Names pe_imported_dlls() {
  const std::string lead = "\tDLL Name: ";
  Names dlls;
  for (const auto &line : pe_header_lines())
    if (starts_with(line, lead)) dlls.insert(line.substr(lead.size()));
  return dlls;
}

bool windows_program_built() { return std::string(WINDOWS_DICHECK_EXE).size() > 0; }

TEST(Exports, WindowsProgramExportsExactlyTheInterface) {
  if (!windows_program_built()) GTEST_SKIP() << "dicheck.exe is not built in this tree";
  expect_exported_set(pe_exported_names(), true);
}

// The runtime libraries are linked in, so that a user's Windows has every
// DLL the program needs (no libgcc_s, libstdc++ or libwinpthread DLLs).
TEST(Exports, WindowsProgramImportsOnlyDllsWindowsShips) {
  if (!windows_program_built()) GTEST_SKIP() << "dicheck.exe is not built in this tree";
  const Names shipped = {"KERNEL32.dll", "msvcrt.dll"};
  const Names dlls = pe_imported_dlls();
  EXPECT_FALSE(dlls.empty());
  for (const auto &dll : dlls) EXPECT_EQ(shipped.count(dll), 1u) << dll;
}

TEST(Exports, ExportsListNamesTheInterface) {
  std::ifstream list(EXPORTS_LIST);
  std::stringstream text;
  text << list.rdbuf();
  Names listed;
  for (const auto &line : output_lines(text.str())) {
    std::istringstream fields(line);
    std::string name;
    if (fields >> name && name != "{" && name != "};" && name[0] != '#' && name.back() == ';')
      listed.insert(name.substr(0, name.size() - 1));
  }
  expect_exported_set(listed, true);
}

}  // namespace
