// The host's run of the loader chunk and the main module: error messages,
// tracebacks, exit statuses, closing, and the argument table.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output_lines.h"
#include "process.h"

namespace {

// One row of the table below. The scenario word is the host program's only argument, and the other
// two fields say what its stderr must look like.
struct RaisedValue {
  const char *scenario;
  const char *first_line;  // regular expression for the whole first line
  // When false, the message must be all of stderr. The first_line pattern is then also compared as
  // plain text, so such a row must hold no regular-expression signs.
  bool traceback;
};

TEST(HostRun, ErrorValuesBecomeMessagesWithTraceback) {
  // The last two rows differ in outcome: one gives its own text with no traceback, the other falls
  // back to the message and traceback of a plain table.
  const RaisedValue cases[] = {
      {"raise-nil", R"(\(error object is a nil value\))", true},
      {"raise-integer", "42", true},
      {"raise-float", R"(1\.5)", true},
      {"raise-string", R"(\[string "dicheck"\]:\d+: boom)", true},
      {"raise-boolean", R"(\(error object is a boolean value\))", true},
      {"raise-table", R"(\(error object is a table value\))", true},
      {"raise-described", "described error", false},
      {"raise-described-number", R"(\(error object is a table value\))", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scenario);
    ProcessResult r = run_process({HOST_RUN_EXE, c.scenario});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::vector<std::string> lines = output_lines(r.err);
    // Fatal, because lines[0] is read next; it also leaves the loop, so later scenarios do not run
    // after this failure.
    ASSERT_FALSE(lines.empty());
    // regex_match needs the whole line to fit: for the pattern 42, a line such as "dicheck: 42"
    // fails.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(c.first_line))) << lines[0];
    if (c.traceback) {
      ASSERT_GE(lines.size(), 3u) << r.err;
      EXPECT_EQ(lines[1], "stack traceback:");
      // Level 2: the traceback starts at the function that raised the error.
      EXPECT_EQ(lines[2], "\t[C]: in function 'error'");
    } else {
      // Comparing all of stderr, with its LF, rules out a traceback after the message.
      EXPECT_EQ(r.err, std::string(c.first_line) + "\n");
    }
  }
}

// Both scenarios compare the whole of stderr, so a standard traceback written beside or instead of
// the replacement's result would fail.
TEST(HostRun, TracebackFunctionIsLookedUpWhenTheErrorIsRaised) {
  ProcessResult replaced = run_process({HOST_RUN_EXE, "traceback-replaced"});
  EXPECT_EQ(replaced.err, "replaced: plain 2\n");
  EXPECT_EQ(replaced.status, 1);

  // A message that is not a string is not printed at all.
  ProcessResult unprintable = run_process({HOST_RUN_EXE, "traceback-table"});
  EXPECT_EQ(unprintable.err, "");
  EXPECT_EQ(unprintable.status, 1);
}

// The "closed" line on stdout is the evidence that the state was closed; the next two tests look
// for its presence or absence in the same way.
TEST(HostRun, NormalEndClosesTheStateAndWritesNothingToStderr) {
  ProcessResult r = run_process({HOST_RUN_EXE, "close-normal"});
  EXPECT_EQ(r.out, "closed\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(HostRun, ErrorEndClosesTheState) {
  ProcessResult r = run_process({HOST_RUN_EXE, "close-error"});
  EXPECT_EQ(r.out, "closed\n");
  // Only the message line is matched; regex_search lets a traceback follow it.
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(^\[string "dicheck"\]:\d+: fails\n)")))
      << r.err;
  EXPECT_EQ(r.status, 1);
}

// The whole of stdout is compared, so a "closed" line would fail. Status 3 differs from the 0 of a
// normal end and the 1 of an error, so it has to come from the exit call.
TEST(HostRun, OsExitEndsAtOnceWithoutClosing) {
  ProcessResult r = run_process({HOST_RUN_EXE, "exit"});
  EXPECT_EQ(r.out, "before exit\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 3);
}

TEST(HostRun, LoaderChunkThatDoesNotCompileRunsNoModule) {
  ProcessResult r = run_process({HOST_BAD_LOADER_EXE});
  EXPECT_EQ(r.out, "");
  // The pattern must cover all of stderr and [^\n]* cannot cross a line end, so exactly one line
  // is allowed and no traceback.
  EXPECT_TRUE(std::regex_match(
      r.err, std::regex(R"(luaL_loadbuffer: \[string "dicheck"\]:\d+: [^\n]*\n)")))
      << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST(HostRun, MainModuleMissingFromTheBundle) {
  ProcessResult r = run_process({HOST_NO_MAIN_EXE});
  EXPECT_EQ(r.out, "");
  // rfind with position 0 can match only at the start, which makes this a prefix test. The message
  // itself begins with a line break.
  EXPECT_EQ(r.err.rfind("\n\tno module 'dicheck' in the bundle\nstack traceback:\n", 0), 0u)
      << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST(HostRun, MainModuleThatDoesNotCompile) {
  ProcessResult r = run_process({HOST_BROKEN_MAIN_EXE});
  // The 2 pins the line number within the module's source, so a chunk compiled with lines added
  // before it would fail.
  EXPECT_TRUE(std::regex_search(
      r.err, std::regex(R"(^error loading module 'dicheck' from the bundle:\n\t)"
                        R"(\[string "dicheck"\]:2: [^\n]*\nstack traceback:\n)")))
      << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST(HostArgs, NoWords) {
  ProcessResult r = run_process({HOST_ARGS_EXE});
  // With no words, arg holds the program name at index 0 and no other key.
  EXPECT_EQ(r.out, std::string("keys 1\n") + "arg[0] " + HOST_ARGS_EXE + "\nwords 0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Words reach `arg` and the main module byte for byte: UTF-8, CP932, empty,
// with a space.
TEST(HostArgs, WordsArriveUnchanged) {
  // The bytes of the second word are not valid UTF-8, so a conversion on the way would show. The
  // empty word must keep its place: four words and arg[0] make five keys, and "two words" stays at
  // index 4.
  ProcessResult r =
      run_process({HOST_ARGS_EXE, "\xE3\x81\x82", "\x82\xA0", "", "two words"});
  EXPECT_EQ(r.out, std::string("keys 5\n") + "arg[0] " + HOST_ARGS_EXE + "\n" +
                       "arg[1] \xE3\x81\x82\n"
                       "arg[2] \x82\xA0\n"
                       "arg[3] \n"
                       "arg[4] two words\n"
                       "words 4\n"
                       "word 1 \xE3\x81\x82\n"
                       "word 2 \x82\xA0\n"
                       "word 3 \n"
                       "word 4 two words\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
