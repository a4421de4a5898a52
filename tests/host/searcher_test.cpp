// The bundle searcher through require: lookup names, chunk names, what the
// loaders receive, its messages and its place among the searchers.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output_lines.h"
#include "process.h"

namespace {

// Searches in the file system are meant to fail here. MissingModuleJoinsEveryMessage spells this
// directory out in its expected text, so the two must change together.
const std::string kNoPath = "/nonexistent";

// Runs a searcher scenario with the file-system paths pointing at `dir`.
ProcessResult run_scenario(const char *exe, const std::string &scenario,
                           const std::string &dir = kNoPath) {
  // Lua 5.4 prefers these versioned variables to LUA_PATH and LUA_CPATH. Without a ";;" in the
  // value the default path is not added, so modules installed on the machine cannot be found.
  return run_process({exe, scenario},
                     {"LUA_PATH_5_4=" + dir + "/?.lua", "LUA_CPATH_5_4=" + dir + "/?.so"});
}

// A scenario word and the exact stdout it must give; stderr must stay empty and the status 0.
struct Scenario {
  const char *name;
  const char *out;
};

TEST(BundleSearcher, RequireFindsBundleEntries) {
  // A loader gets two arguments, the name and a nil, because the searcher hands require no loader
  // data; require then returns that nil as its second result. In "separator" the name pkg/init
  // reaches the entry pkg.init but is another key for require, so the module is loaded apart from
  // pkg. In "searchers" the 5 is Lua's four standard searchers and the bundle's.
  const Scenario cases[] = {
      // conv -> conv.init: chunk name and record under the name as given.
      {"directory",
       "results 2 second nil\n"
       "source pkg name pkg nargs 2 second nil\n"
       "recorded true\n"
       "recorded pkg.init nil\n"},
      {"separator",
       "results 2 second nil\n"
       "source pkg.init name pkg/init nargs 2 second nil\n"
       "recorded true\n"
       "same as pkg false\n"},
      {"plain-first",
       "source both name both nargs 2 second nil\n"
       "source init entry name nil nargs nil second nil\n"},
      {"native",
       "results 2 second nil\n"
       "source nil name probe nargs 2 second nil\n"
       "recorded true\n"
       "opener got probe 2 true\n"},
      {"preload", "source preload name nil nargs nil second nil\n"},
      {"searchers",
       "searchers 5\n"
       "pkg function\n"
       "nowhere [\n\tno module 'nowhere' in the bundle]\n"
       "dicheck function loaded nil\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ProcessResult r = run_scenario(HOST_SEARCHER_EXE, c.name);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// An empty path means that the configuration was not built, and the test is skipped. The C
// library's text mode on Windows writes each LF as CR LF, hence the \r\n in the expected text.
TEST(BundleSearcher, BackslashSeparatorOnWindows) {
  if (std::string(HOST_SEARCHER_WINDOWS_EXE).empty()) GTEST_SKIP() << "no Windows configuration";
  ProcessResult r = run_scenario(HOST_SEARCHER_WINDOWS_EXE, "separator");
  EXPECT_EQ(r.out,
            "results 2 second nil\r\n"
            "source pkg.init name pkg\\init nargs 2 second nil\r\n"
            "recorded true\r\n"
            "same as pkg false\r\n");
  EXPECT_EQ(r.status, 0);
}

// Both runs use the same search directory. The second shows that files there can be loaded,
// without which the first would prove nothing about order.
TEST(BundleSearcher, StandsBeforeTheFileSystem) {
  ProcessResult bundled = run_scenario(HOST_SEARCHER_EXE, "bundled", SEARCH_PATH_DIR);
  EXPECT_EQ(bundled.out, "source bundled name bundled nargs 2 second nil\n");
  ProcessResult outside = run_scenario(HOST_SEARCHER_EXE, "outside", SEARCH_PATH_DIR);
  EXPECT_EQ(outside.out, "source file name nil nargs nil second nil\n");
  EXPECT_EQ(outside.status, 0);
}

TEST(BundleSearcher, MissingModuleJoinsEveryMessage) {
  ProcessResult r = run_scenario(HOST_SEARCHER_EXE, "missing");
  // Lua puts a line break and a tab before each searcher's message. The bundle's message starts
  // with its own, which leaves the line holding only a tab. The order shows the bundle searcher
  // standing after preload and before the files. The last path, no.so, comes from the searcher
  // that tries the root name of no.such.
  const std::string expected =
      "module 'no.such' not found:\n"
      "\tno field package.preload['no.such']\n"
      "\t\n"
      "\tno module 'no.such' in the bundle\n"
      "\tno file '/nonexistent/no/such.lua'\n"
      "\tno file '/nonexistent/no/such.so'\n"
      "\tno file '/nonexistent/no.so'\n"
      "stack traceback:\n";
  // Searched for anywhere in stderr, as a position may stand before the message.
  EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST(BundleSearcher, SourceThatDoesNotCompileHasNoPositionPrefix) {
  ProcessResult r = run_scenario(HOST_SEARCHER_EXE, "broken", SEARCH_PATH_DIR);
  // The match is tied to the start, so a position such as "chunk:5:" before the message fails.
  EXPECT_TRUE(std::regex_search(
      r.err, std::regex(R"(^error loading module 'broken' from the bundle:\n\t)"
                        R"(\[string "broken"\]:2: [^\n]*\nstack traceback:\n)")))
      << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST(BundleSearcher, TracebackShowsChunkNames) {
  ProcessResult r = run_scenario(HOST_SEARCHER_EXE, "thrower");
  std::vector<std::string> lines = output_lines(r.err);
  // Fatal, because lines[3] is read below.
  ASSERT_GE(lines.size(), 4u) << r.err;
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[string "thrower"\]:\d+: thrown)")));
  EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(\t\[string "thrower"\]:\d+: in .*)")));
  // The main module that required it must appear further down under its own chunk name.
  EXPECT_NE(r.err.find("\n\t[string \"dicheck\"]:"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 1);
}

}  // namespace
