// The dicheck executable as a user runs it: arguments and input files in,
// standard output, standard error and exit status out. Each table runs on
// Linux, again through dicheck.exe under Wine (the suites named ...Wine) and
// through the WebAssembly build under Node (...Node), which must behave as
// the Linux program does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "process.h"
#include "program.h"
#include "windows_text.h"

namespace fs = std::filesystem;

namespace {

struct InputFile {
  std::string name;     // relative to the run's folder; a trailing "/" makes a folder
  std::string content;
};

struct Case {
  std::string name;
  std::vector<std::string> args;
  std::vector<InputFile> files;
  std::string out;
  std::string err;  // "..." stands for any text
  int status;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

const std::string kUsage = "Usage: dicheck [-r <r>] [-h] <input> [<input>] ...\n";
const std::string kHelp = kUsage +
                          "\n"
                          "Dicheck\n"
                          "\n"
                          "Arguments:\n"
                          "   input                 input files\n"
                          "\n"
                          "Options:\n"
                          "   -r <r>                replace.txt\n"
                          "   -h, --help            Show this help message and exit.\n";

std::string usage_error(const std::string &message) { return kUsage + "\nError: " + message + "\n"; }

// Report lines: fields joined with tabs, each line ended by `line_end`.
std::string report(std::initializer_list<std::initializer_list<std::string>> lines,
                   const std::string &line_end = "\n") {
  std::string text;
  for (const auto &fields : lines) {
    bool first = true;
    for (const auto &field : fields) {
      if (!first) text += '\t';
      text += field;
      first = false;
    }
    text += line_end;
  }
  return text;
}

std::string syntax_error(const std::string &file, int line, int col) {
  return report({{"syntax error:", file, "before", "line", std::to_string(line), "col", std::to_string(col)}});
}

std::string unclosed(const std::string &file, int line, int col) {
  return report({{"\"）\" expected:", file, "before", "line", std::to_string(line), "col", std::to_string(col)}});
}

std::string undefined(const std::string &name, const std::string &file, const std::string &tag, int line) {
  return report({{"undefined variable:", name, "at", file, tag, std::to_string(line) + "行目"}});
}

std::string unused(const std::string &name, const std::string &file, const std::string &tag, int line) {
  return report({{"unused variable:", name, "at", file, tag, std::to_string(line) + "行目"}});
}

std::string undefined_talk(const std::string &target, const std::string &file, const std::string &tag, int line) {
  return report({{"undefined talk:", target, "at", file, tag, std::to_string(line) + "行目"}});
}

std::string undefined_choice(const std::string &id, const std::string &file, const std::string &tag, int line) {
  return report({{"undefined choice:", id, "at", file, tag, std::to_string(line) + "行目"}});
}

std::string not_found(const std::string &file) { return report({{"not found:", file}}); }

class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (fs::temp_directory_path() / "dicheck-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~RunFolder() { fs::remove_all(path_); }
  const fs::path &path() const { return path_; }

  void add(const InputFile &file) {
    fs::path target = path_ / file.name;
    if (file.name.back() == '/') {
      fs::create_directories(target);
      return;
    }
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << file.content;
  }

 private:
  fs::path path_;
};

// Whether `actual` is `pattern` with each "..." standing for any text.
bool matches_with_gaps(const std::string &actual, const std::string &pattern) {
  const std::string gap = "...";
  size_t at = 0, from = 0;
  bool anchored = true;
  while (true) {
    size_t next_gap = pattern.find(gap, from);
    std::string piece = pattern.substr(from, next_gap == std::string::npos ? std::string::npos : next_gap - from);
    if (next_gap == std::string::npos) {
      if (anchored) return actual.substr(at) == piece;
      return actual.size() >= at + piece.size() && actual.compare(actual.size() - piece.size(), piece.size(), piece) == 0;
    }
    size_t found = anchored ? (actual.compare(at, piece.size(), piece) == 0 ? at : std::string::npos)
                            : actual.find(piece, at);
    if (found == std::string::npos) return false;
    at = found + piece.size();
    from = next_gap + gap.size();
    anchored = false;
  }
}

const Program kDicheck{DICHECK_EXE};
const Program kWindowsConfig{DICHECK_WINDOWS_CONFIG_EXE};
const Program kDicheckExe{DICHECK_WINE_EXE, WINE_RUN};
const Program kDicheckNode{DICHECK_NODE_JS, NODE};

void check_case(const Program &program, const Case &c, const std::string &cwd = "") {
  if (!program.built()) GTEST_SKIP() << "not built";
  RunFolder folder;
  for (const auto &file : c.files) folder.add(file);
  ProcessResult result = run_process(program.command(c.args), {"LUA_CPATH_5_4=" LUA_MODULE_DIR "/?.so"},
                                     cwd.empty() ? folder.path().string() : cwd);
  EXPECT_EQ(result.out, c.out);
  EXPECT_TRUE(matches_with_gaps(result.err, c.err)) << "standard error:\n" << result.err << "expected:\n" << c.err;
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.signal, 0);
}

std::string case_name(const testing::TestParamInfo<Case> &info) { return info.param.name; }

// A table of cases as three suites: on Linux, through dicheck.exe under Wine
// (the case as Windows meets it) and through the web build under Node.
#define ON_EVERY_PROGRAM(Suite, cases)                                                            \
  class Suite : public testing::TestWithParam<Case> {};                                          \
  TEST_P(Suite, Runs) { check_case(kDicheck, GetParam()); }                                       \
  INSTANTIATE_TEST_SUITE_P(Dicheck, Suite, testing::ValuesIn(cases), case_name);                  \
  class Suite##Wine : public testing::TestWithParam<Case> {};                                     \
  TEST_P(Suite##Wine, Runs) { check_case(kDicheckExe, on_windows(GetParam())); }                  \
  INSTANTIATE_TEST_SUITE_P(Dicheck, Suite##Wine, testing::ValuesIn(cases), case_name);            \
  class Suite##Node : public testing::TestWithParam<Case> {};                                     \
  TEST_P(Suite##Node, Runs) { check_case(kDicheckNode, GetParam()); }                             \
  INSTANTIATE_TEST_SUITE_P(Dicheck, Suite##Node, testing::ValuesIn(cases), case_name)

std::string swap_separators(std::string text) {
  for (char &c : text) {
    if (c == '/') c = '\\';
    else if (c == '\\') c = '/';
  }
  return text;
}

// A case written for Linux as dicheck.exe meets it: the platform's own
// separator is the backslash and the other one the slash, names are opened
// as Windows opens them (either separator leads into a folder), and the
// expected text goes out in CP932 with CR LF.
Case on_windows(const Case &c) {
  Case w = c;
  for (auto &arg : w.args) arg = swap_separators(arg);
  for (auto &file : w.files)
    for (char &ch : file.name)
      if (ch == '\\') ch = '/';
  w.out = windows_text(swap_separators(c.out));
  w.err = windows_text(swap_separators(c.err));
  return w;
}

// ---------------------------------------------------------------------------
// Command line

const InputFile kUndefinedX{"a.txt", "＊\n（x）\n"};

const std::vector<Case> kCommandLineCases = {
  Case{"NoArguments", {}, {}, "", usage_error("missing argument 'input'"), 1},
  Case{"ShortHelp", {"-h"}, {}, kHelp, "", 0},
  Case{"LongHelp", {"--help"}, {}, kHelp, "", 0},
  Case{"HelpAfterInputChecksNothing", {"a.txt", "-h"}, {kUndefinedX}, kHelp, "", 0},
  Case{"HelpLetterEndsWord", {"-hx"}, {}, kHelp, "", 0},
  Case{"HelpStopsReading", {"-h", "-x"}, {}, kHelp, "", 0},
  Case{"UnknownBeforeHelp", {"-x", "-h"}, {},
       "", usage_error("unknown option '-x'\nDid you mean one of these: '-h' '-r'?"), 1},
  Case{"UnknownCapital", {"-R", "a.txt"}, {},
       "", usage_error("unknown option '-R'\nDid you mean one of these: '-h' '-r'?"), 1},
  Case{"UnknownLongNearShort", {"--r"}, {}, "", usage_error("unknown option '--r'\nDid you mean '-r'?"), 1},
  Case{"UnknownLongNearHelp", {"--hepl"}, {}, "", usage_error("unknown option '--hepl'\nDid you mean '--help'?"), 1},
  Case{"UnknownLongWithValue", {"--hepl=x"}, {}, "", usage_error("unknown option '--hepl'\nDid you mean '--help'?"), 1},
  Case{"UnknownLongFar", {"--replace", "a.txt"}, {}, "", usage_error("unknown option '--replace'"), 1},
  Case{"UnknownWinsOverOpenR", {"-r", "-x"}, {},
       "", usage_error("unknown option '-x'\nDid you mean one of these: '-h' '-r'?"), 1},
  Case{"ROnly", {"-r"}, {}, "", usage_error("option '-r' requires an argument"), 1},
  Case{"RAtEnd", {"a.txt", "-r"}, {}, "", usage_error("option '-r' requires an argument"), 1},
  Case{"RBeforeHelp", {"-r", "-h"}, {}, "", usage_error("option '-r' requires an argument"), 1},
  Case{"RBeforeLongHelp", {"-r", "--help"}, {}, "", usage_error("option '-r' requires an argument"), 1},
  Case{"RBeforeDoubleDash", {"-r", "--", "a.txt"}, {}, "", usage_error("option '-r' requires an argument"), 1},
  Case{"HelpWithValue", {"--help=1"}, {}, "", usage_error("option '--help' does not take arguments"), 1},
  Case{"RWithoutInput", {"-r", "rules.txt"}, {}, "", usage_error("missing argument 'input'"), 1},
  Case{"LastRWins", {"-r", "first.txt", "-r", "second.txt", "x.txt"}, {},
       not_found("second.txt") + not_found("x.txt"), "", 0},
  Case{"RValueInSameWord", {"-rrules.txt", "x.txt"}, {}, not_found("rules.txt") + not_found("x.txt"), "", 0},
  Case{"RValueWithEquals", {"-r=rules.txt", "x.txt"}, {}, not_found("=rules.txt") + not_found("x.txt"), "", 0},
  Case{"RTakesHInSameWord", {"-rh", "x.txt"}, {}, not_found("h") + not_found("x.txt"), "", 0},
  Case{"RTakesSingleDash", {"-r", "-", "x.txt"}, {}, not_found("-") + not_found("x.txt"), "", 0},
  Case{"EmptyRValue", {"-r", "", "x.txt"}, {}, not_found("") + not_found("x.txt"), "", 0},
  Case{"DashIsInput", {"-", "x.txt"}, {}, not_found("-") + not_found("x.txt"), "", 0},
  Case{"DoubleDashEndsOptions", {"--", "-x", "-r"}, {}, not_found("-x") + not_found("-r"), "", 0},
  Case{"OptionsAfterInput", {"a.txt", "-r", "rules.txt", "b.txt"}, {kUndefinedX},
       not_found("rules.txt") + not_found("b.txt") + undefined("x", "a.txt", "ランダムトーク", 1), "", 0},
  Case{"NothingFound", {"a.txt"}, {{"a.txt", "＊a\n＄x＝1\n（x）\n"}}, "", "", 0},
  Case{"OneFinding", {"a.txt"}, {kUndefinedX}, undefined("x", "a.txt", "ランダムトーク", 1), "", 0}
};
ON_EVERY_PROGRAM(CommandLine, kCommandLineCases);

// ---------------------------------------------------------------------------
// Loading: line ends, conversion, comments, replace rules, unreadable names

const std::vector<Case> kLoadingCases = {
  Case{"EmptyFile", {"a.txt"}, {{"a.txt", ""}}, "", "", 0},
  Case{"LastLineWithoutEnd", {"a.txt"}, {{"a.txt", "＊\n＄x＝1\n（x）"}}, "", "", 0},
  // The unclosed group runs to the end; the reported line shows how line ends were counted.
  Case{"LineEndsLf", {"a.txt"}, {{"a.txt", "＊\n\n（あ\n"}}, unclosed("a.txt", 5, 1), "", 0},
  Case{"LineEndsCrLf", {"a.txt"}, {{"a.txt", "＊\r\n\r\n（あ\r\n"}}, unclosed("a.txt", 5, 1), "", 0},
  Case{"LineEndsLoneCr", {"a.txt"}, {{"a.txt", "＊\r\r（あ\r"}}, unclosed("a.txt", 5, 1), "", 0},
  Case{"LineEndsCrCrLf", {"a.txt"}, {{"a.txt", "＊\r\r\n（あ\n"}}, unclosed("a.txt", 5, 1), "", 0},
  Case{"AppendedLineEnd", {"a.txt"}, {{"a.txt", "＠"}}, syntax_error("a.txt", 2, 1), "", 0},
  Case{"AppendedLineEndAfterOwn", {"a.txt"}, {{"a.txt", "＠\n"}}, syntax_error("a.txt", 3, 1), "", 0},
  Case{"CommentLineKeepsNumbering", {"a.txt"}, {{"a.txt", "＃note\n＊\nab\xFF\n"}}, syntax_error("a.txt", 3, 3), "", 0},
  Case{"CommentCutsReference", {"a.txt"}, {{"a.txt", "＊\n（x＃）\n"}}, unclosed("a.txt", 4, 1), "", 0},
  Case{"CommentCutsRestOfLine", {"a.txt"}, {{"a.txt", "＊\n（x）＃（y）\n"}},
       undefined("x", "a.txt", "ランダムトーク", 1), "", 0},
  Case{"HalfWidthHashIsText", {"a.txt"}, {{"a.txt", "＊\n（x）#（y）\n"}},
       undefined("x", "a.txt", "ランダムトーク", 1) + undefined("y", "a.txt", "ランダムトーク", 1), "", 0},
  // Not valid CP932, so the bytes stay; the CP932 comment sign is no comment then.
  Case{"UnconvertedKeepsBytes", {"a.txt"}, {{"a.txt", "＊\n\x81\x94（x）\n"}}, syntax_error("a.txt", 2, 1), "", 0},
  Case{"ByteOrderMarkDropped", {"a.txt"}, {{"a.txt", "\xEF\xBB\xBF＊a\n（x）\n"}}, undefined("x", "a.txt", "a", 1), "", 0},
  Case{"FolderAsInput", {"dir", "a.txt"}, {{"dir/", ""}, kUndefinedX},
       not_found("dir") + undefined("x", "a.txt", "ランダムトーク", 1), "", 0},
  Case{"MissingReplaceListFirst", {"missing.txt", "-r", "rules.txt", "a.txt"}, {kUndefinedX},
       not_found("rules.txt") + not_found("missing.txt") + undefined("x", "a.txt", "ランダムトーク", 1), "", 0},
  Case{"FolderAsReplaceList", {"-r", "dir", "a.txt"}, {{"dir/", ""}, kUndefinedX},
       not_found("dir") + undefined("x", "a.txt", "ランダムトーク", 1), "", 0}
};
ON_EVERY_PROGRAM(Loading, kLoadingCases);

const Case kCp932Fixture{
    "", {"cp932.txt"}, {}, undefined("未定義", "cp932.txt", "挨拶", 1) + unused("表", "cp932.txt", "挨拶", 2), "", 0};
TEST(DicheckLoading, ConvertsCp932) { check_case(kDicheck, kCp932Fixture, FIXTURES_DIR); }
TEST(DicheckLoadingWine, ConvertsCp932) { check_case(kDicheckExe, on_windows(kCp932Fixture), FIXTURES_DIR); }
TEST(DicheckLoadingNode, ConvertsCp932) { check_case(kDicheckNode, kCp932Fixture, FIXTURES_DIR); }

// ---------------------------------------------------------------------------
// Replace lists: plain text, as SATORI applies them; no character is special

Case rule_case(const std::string &name, const std::string &rules, const std::string &text, const std::string &expected) {
  return Case{name, {"-r", "r.txt", "a.txt"}, {{"r.txt", rules}, {"a.txt", text}}, expected, "", 0};
}

std::string undefined_in_talk(std::initializer_list<std::string> names) {
  std::string text;
  for (const auto &name : names) text += undefined(name, "a.txt", "ランダムトーク", 1);
  return text;
}

// Full-width parentheses only: the ASCII-to-full-width rules find nothing.
const std::string kFullWidthOnly = "＊\n（x）（y）\n";
const std::string kParenthesesRules = "(\t（\n)\t）\n";

const std::vector<Case> kReplaceListCases = {
  rule_case("RulesInOrder", "x\ty\ny\tz\r\nno tab line\n  \n", "＊\n（x）\n", undefined_in_talk({"z"})),
  rule_case("TabsInAfter", "（x）\t（y）\t（z）", "＊\n（x）\n", undefined_in_talk({"y", "z"})),
  rule_case("EmptyBeforeMakesNoRule", "\tzz\n\t\t\nx\ty\n", "＊\n（x）\n", undefined_in_talk({"y"})),
  rule_case("ByteOrderMark", "\xEF\xBB\xBFx\tそれ\n", "＊\n（x）\n", undefined_in_talk({"それ"})),
  // Rules run after comment removal, and the list itself has no comments.
  rule_case("NoCommentSign", "x\ty＃z\n", "＊\n（x）\n", undefined_in_talk({"y＃z"})),
  // "^" and "$" anchor nothing: only the written characters are replaced.
  rule_case("CaretAndDollarAreText", "^（\t（y\n）$\tz）\n", "（x）\n＊\n^（x）$\n", undefined_in_talk({"yxz"})),
  rule_case("DotIsADot", "a.b\tX\n", "＊\n（a.b）（axb）\n", undefined_in_talk({"X", "axb"})),
  rule_case("PercentInBoth", "%a\t%%\n", "＊\n（x%a）（a）\n", undefined_in_talk({"x%%", "a"})),
  rule_case("UnclosedBracket", "[x\ty\n", "＊\n（[x）（x）\n", undefined_in_talk({"y", "x"})),
  rule_case("BeforeEndsInPercent", "x%\ty\n", "＊\n（x%）\n", undefined_in_talk({"y"})),
  rule_case("CaptureReferencesInAfter", "(x)\t%2\nz\t%x\n", "＊\n（(x)）（z）\n", undefined_in_talk({"%2", "%x"})),
  rule_case("RepetitionSigns", "a-*+?\tb\n", "＊\n（a-*+?）（aaa）\n", undefined_in_talk({"b", "aaa"})),
  rule_case("NonOverlapping", "aa\tb\n", "＊\n（aaa）\n", undefined_in_talk({"ba"})),
  rule_case("AsciiParenthesesToFullWidth", kParenthesesRules, "＊\n(x)（y）\n", undefined_in_talk({"x", "y"})),
  rule_case("FullWidthOnlyUnchanged", kParenthesesRules, kFullWidthOnly, undefined_in_talk({"x", "y"})),
  Case{"FullWidthOnlyWithoutList", {"a.txt"}, {{"a.txt", kFullWidthOnly}}, undefined_in_talk({"x", "y"}), "", 0},
  Case{"EveryFile", {"-r", "r.txt", "a.txt", "b.txt"}, {{"r.txt", "x\ty\n"}, kUndefinedX, {"b.txt", "＊\n（x）\n"}},
       undefined("y", "a.txt", "ランダムトーク", 1) + undefined("y", "b.txt", "ランダムトーク", 1), "", 0}
};
ON_EVERY_PROGRAM(ReplaceList, kReplaceListCases);

// ---------------------------------------------------------------------------
// Where a text stops being a dictionary

Case syntax_case(const std::string &name, const std::string &text, const std::string &expected) {
  return Case{name, {"a.txt"}, {{"a.txt", text}}, expected, "", 0};
}

const std::vector<Case> kSyntaxCases = {
  syntax_case("ProseOnly", "some prose\n（ not a group\n\n", ""),
  syntax_case("WordGroupWithoutTag", "＠\n", syntax_error("a.txt", 3, 1)),
  syntax_case("GroupLeftOpen", "＊\n（あ\n", unclosed("a.txt", 4, 1)),
  syntax_case("GroupLeftOpenInCondition", "＊\t（a\n", unclosed("a.txt", 3, 1)),
  syntax_case("GroupLeftOpenOnLeftSide", "＊\n＄（a＝1\n", unclosed("a.txt", 4, 1)),
  syntax_case("GroupLeftOpenUpToBadByte", "＊\n（あ\nb\xFF\n", unclosed("a.txt", 3, 2)),
  syntax_case("BadByteInBody", "＊\nab\xFF" "c\n", syntax_error("a.txt", 2, 3)),
  syntax_case("BadByteFirst", "\xFF\n", syntax_error("a.txt", 1, 1)),
  // The lead byte is taken; the missing continuation byte fails at the LF after it.
  syntax_case("LeadByteWithoutContinuation", "＊\nab\xE3\n", syntax_error("a.txt", 3, 1)),
  syntax_case("EqualsInCondition", "＊\ta＝b\n", syntax_error("a.txt", 1, 9)),
  syntax_case("OperatorWithoutOperand", "＊\ta＞\n", syntax_error("a.txt", 2, 1)),
  // The second head lies inside the group, so no talk "b" is defined.
  // The group's lines are one: it reads "x＊by".
  syntax_case("GroupSpansHeads", "＊a\n（x\n＊b\ny）\n（b）\n",
              undefined("x＊by", "a.txt", "a", 1) + undefined("b", "a.txt", "a", 2)),
  syntax_case("UnopenedCloseIsText", "＊\na）b\n", "")
};
ON_EVERY_PROGRAM(Syntax, kSyntaxCases);

// ---------------------------------------------------------------------------
// Read as SATORI reads: only "（" and "）" enclose references, a head's name
// runs to the tab or line end, and the engine's own FMO and count names

const std::vector<Case> kSatoriReadingCases = {
  syntax_case("HalfWidthParenthesesAreText", "＊\nりらっくす(普通)\n(^^;\nφ(a)\n", ""),
  syntax_case("HalfWidthInsideName", "＊\n（a(1)）\n", undefined("a(1)", "a.txt", "ランダムトーク", 1)),
  Case{"UnmatchedHalfWidthOpenKeepsFile", {"a.txt", "b.txt"}, {{"a.txt", "＊\n(笑\n＄x＝1\n"}, {"b.txt", "＊\n（x）\n"}},
       "", "", 0},
  syntax_case("HalfWidthDoesNotClose", "＊\n（a)\n", unclosed("a.txt", 4, 1)),
  syntax_case("HalfWidthInCondition", "＊t\t（a(1)）＞(2)\nz\n", undefined("a(1)", "a.txt", "t", 0)),
  syntax_case("TalkMarkInName", "＊a＊b\n（x）\n", undefined("x", "a.txt", "a＊b", 1)),
  syntax_case("WordMarkInNameBeforeCondition", "＊なんか＠風に\t（c）\nz\n", undefined("c", "a.txt", "なんか＠風に", 0)),
  syntax_case("DoubledTalkMark", "＊＊t\n（x）\n", undefined("x", "a.txt", "＊t", 1)),
  syntax_case("DoubledWordMark", "＠＠w\t（x）\nz\n", undefined("x", "a.txt", "＠w", 0)),
  rule_case("ListMakesHalfWidthReferences", kParenthesesRules, "＊\n(x)\n", undefined_in_talk({"x"})),
  syntax_case("FmoAndCountNames",
              "＊\n（FMO0name）（ＦＭＯ１keroname）（Rの数）（FMO）（FMO1）（FMOname）（Hの数）\n",
              undefined_in_talk({"FMO", "FMO1", "FMOname", "Hの数"}))
};
ON_EVERY_PROGRAM(SatoriReading, kSatoriReadingCases);

// ---------------------------------------------------------------------------
// Names the engine provides take no part; others do

const Case kReservedNames{"",
                          {"a.txt"},
                          {{"a.txt",
                            "＊\n"
                            "（１０）（R1）（Value−1）（次から2回目のトーク）（単純ＯＳ起動分）（乱数1～６）\n"
                            "（起動回数）（単語群「名前」の数）（さくらのサーフェス）（お知らせタイマ）（全タイマ解除）\n"
                            "（喋り間隔誤差）（導入済みプラグイン「名前」のID）（1タイマ）（Aの存在のサーフェス）（countWords）\n"
                            "＄喋り間隔＝1\n（次から12回目のトーク）\n"
                            "（-1）（Ｈの数）（Aの存在Bの存在）\n"}},
                          undefined("-1", "a.txt", "ランダムトーク", 6) + undefined("Ｈの数", "a.txt", "ランダムトーク", 6) +
                              undefined("Aの存在Bの存在", "a.txt", "ランダムトーク", 6),
                          "", 0};
TEST(DicheckReserved, ReservedNamesAreNeverReported) { check_case(kDicheck, kReservedNames); }
TEST(DicheckReservedWine, ReservedNamesAreNeverReported) { check_case(kDicheckExe, on_windows(kReservedNames)); }
TEST(DicheckReservedNode, ReservedNamesAreNeverReported) { check_case(kDicheckNode, kReservedNames); }

// ---------------------------------------------------------------------------
// SATORI's own commands: set, 単語の追加, loop and vncall define and read
// names, the existence forms read a variable that may be unset, and a jump
// line "＞name" needs a talk of that name

// One existence form read before its variable's assignment, after it, of a
// variable never set, and of a longer name than the one assigned, which
// stays unread.
Case existence_case(const std::string &name, const std::string &form) {
  auto read = [&form](const std::string &variable) { return "（変数「" + variable + "」" + form + "）"; };
  return syntax_case(name,
                     "＊t\n" + read("天気") + "\n＄天気＝晴れ\n＄気温＝1\n" + read("気温") + read("未設定") +
                         "\n＄風＝1\n" + read("風向き") + "\n",
                     unused("風", "a.txt", "t", 5));
}

const std::vector<Case> kSatoriCommandCases = {
  syntax_case("SetWithComma", "＊t\n（set,a,1）\n（a）\n", ""),
  syntax_case("SetWithIdeographicComma", "＊t\n（set、a、1）\n（a）\n", ""),
  syntax_case("SetWithHalfwidthIdeographicComma", "＊t\n（set､a､1）\n（a）\n", ""),
  syntax_case("SetWithFullwidthComma", "＊t\n（set，a，1）\n（a）\n", ""),
  // Each is a set with one argument, "a、1" and "b,1": nothing is assigned.
  syntax_case("SetSplitsOnlyAtItsDelimiter", "＊t\n（set,a、1）（set、b,1）\n（a）（b）\n",
              undefined("a", "a.txt", "t", 2) + undefined("b", "a.txt", "t", 2)),
  syntax_case("SetWithOneOrThreeArguments", "＊t\n（set,a,1,2）（set,b）\n（a）（b）\n",
              undefined("a", "a.txt", "t", 2) + undefined("b", "a.txt", "t", 2)),
  // The name is the value of a, known at run time only: a is read, b is not assigned.
  syntax_case("SetOfNameBuiltAtRunTime", "＊t\n＄a＝b\n（set,（a）,1）\n（b）\n", undefined("b", "a.txt", "t", 3)),
  syntax_case("SetNeverRead", "＊t\n（set,a,1）\n（set、a、2）\n",
              unused("a", "a.txt", "t", 1) + unused("a", "a.txt", "t", 2)),
  syntax_case("SetWithReferenceInValue", "＊t\n（set,a,（b））\n",
              unused("a", "a.txt", "t", 1) + undefined("b", "a.txt", "t", 1)),
  syntax_case("SetNestedInWhen", "＊t\n（when、（a）＝＝１、（set、b、０））\n（b）\n", undefined("a", "a.txt", "t", 1)),
  // An empty name names nothing: no variable "" and no "カウンタ".
  syntax_case("EmptyNameArgument", "＊t\n（set,,1）（loop,,3）（単語の追加,,石）（vncall,話,）\n（カウンタ）\n",
              undefined("カウンタ", "a.txt", "t", 2)),
  // A call is no name to look up, whatever its delimiter; nor is any other
  // name that holds "､".
  syntax_case("CallsAreNotLookedUp", "＊t\n（call､話）（when､1､x）（set､a）（何か､ほか）\n", ""),
  syntax_case("WordAddedWithTwoArguments", "＊t\n（単語の追加,拾い物,石）\n（拾い物）\n", ""),
  syntax_case("WordAddedWithThreeArguments", "＊t\n（単語の追加,拾い物,石,3）\n（拾い物）\n",
              undefined("拾い物", "a.txt", "t", 2)),
  syntax_case("LoopWithTwoArguments", "＊t\n（loop,巡回,3）\n（巡回カウンタ）\n（loop,散歩,3）\n",
              unused("散歩カウンタ", "a.txt", "t", 3)),
  syntax_case("LoopWithFourArguments", "＊t\n（loop,巡回,1,5,2）\n（巡回カウンタ）\n", ""),
  syntax_case("LoopWithFiveArguments", "＊t\n（loop,巡回,1,5,2,x）\n（巡回カウンタ）\n",
              undefined("巡回カウンタ", "a.txt", "t", 2)),
  // The talk's name is no variable; the names after it are read.
  syntax_case("VncallReadsNames", "＊t\n＄a＝1\n（vncall,話,a,b）\n", undefined("b", "a.txt", "t", 2)),
  existence_case("ExistenceReads", "の存在"),
  existence_case("ValueOrZeroReads", "か０"),
  existence_case("ValueOrEmptyReads", "か空文字列"),
  syntax_case("ExistenceFormAssigned", "＊t\n＄変数「あ」か０＝2\n", ""),
  Case{"JumpToTalkOfAnotherFile", {"a.txt", "b.txt"}, {{"a.txt", "＊t\n＞挨拶\n"}, {"b.txt", "＊挨拶\nこんにちは\n"}},
       "", "", 0},
  syntax_case("JumpToWordGroup", "＠挨拶\nこんにちは\n＊t\n＞挨拶\n", undefined_talk("挨拶", "a.txt", "t", 1)),
  syntax_case("JumpToNoTalk", "＊t\n＞無い話\n＊\n＞無い話\n",
              undefined_talk("無い話", "a.txt", "t", 1) + undefined_talk("無い話", "a.txt", "ランダムトーク", 1)),
  syntax_case("JumpToNoTalkWithCondition", "＊t\n＄a＝1\n＞無い話\t（a）＝＝1\n＞別の話【タブ】（a）＝＝2\n",
              undefined_talk("無い話", "a.txt", "t", 2) + undefined_talk("別の話", "a.txt", "t", 3)),
  syntax_case("JumpBuiltAtRunTime", "＊t\n＄a＝1\n＞（a）\n＞話（a）\n＞話（a）\t1\n＞\n＞\t1\n", ""),
  syntax_case("JumpHoldingPhi", "＊t\n＞話φ\n＞φ（a）\n", ""),
  syntax_case("OtherSearchesNotChecked", "＊t\n≫無い話\n≧無い話\n", ""),
  syntax_case("WordStartingWithJumpMark", "＠w\n＞無い話\n", ""),
  syntax_case("JumpAfterVariablesOfItsLine", "＊t\n＞無い話\t（未定義）＝＝1\n",
              undefined("未定義", "a.txt", "t", 1) + undefined_talk("無い話", "a.txt", "t", 1))
};
ON_EVERY_PROGRAM(SatoriCommands, kSatoriCommandCases);

// ---------------------------------------------------------------------------
// Choices: the ID of "＿label<TAB>ID" and of "\q[label,ID]" names a talk

const std::vector<Case> kChoiceCases = {
  syntax_case("BareChoice", "＊t\n＿いい\n＿ある\n＊ある\n", undefined_choice("いい", "a.txt", "t", 1)),
  syntax_case("ChoiceAfterTab", "＊t\n＿もどる\tユーザ設定\n", undefined_choice("ユーザ設定", "a.txt", "t", 1)),
  syntax_case("ChoiceAfterRunOfTabs", "＊t\n＿もどる\t【タブ】\t設定\n＿次【タブ】先\n",
              undefined_choice("設定", "a.txt", "t", 1) + undefined_choice("先", "a.txt", "t", 2)),
  // "＿a,b" is "\q[a,b,a,b]" and "＿x,y<TAB>z" is "\q[x,y,z]": the second field.
  syntax_case("ChoiceTakesSecondField", "＊t\n＿a,b\n＿x,y\tz\n＊a\n＊z\n",
              undefined_choice("b", "a.txt", "t", 1) + undefined_choice("y", "a.txt", "t", 2)),
  syntax_case("ChoiceCommands",
              "＊t\n\\q[さん付けで,ユーザ名さん付け]ね\\q[はい,はい先,引数]\n\\q[\"x,y\",\"c,d\"]\\q[\"e]f\",g]\n",
              undefined_choice("ユーザ名さん付け", "a.txt", "t", 1) + undefined_choice("はい先", "a.txt", "t", 1) +
                  undefined_choice("c,d", "a.txt", "t", 2) + undefined_choice("g", "a.txt", "t", 2)),
  // One field, no closing bracket, an escaped backslash: no choice.
  syntax_case("NoChoiceCommand", "＊t\n\\q[ラベル]\\q[a,b\n\\\\q[c,d]\n", ""),
  syntax_case("ChoicesNotChecked",
              "＊t\n＄n＝1\n＿a\tOnBoot\n\\q[x,（n）]\\q[x,id（n）]\\q[x,On話]\n＿（n）\n＿a\tφb\n"
              "\\q[x,script:\\e]\\q[x,http://example.com/]\\q[x,]\n＿\n",
              ""),
  // A field after a reference is written out all the same.
  syntax_case("ChoiceAfterReference", "＊t\n＄n＝1\n＿（n）,先\n\\q[（n）,先２]\n",
              undefined_choice("先", "a.txt", "t", 2) + undefined_choice("先２", "a.txt", "t", 3)),
  syntax_case("ChoiceToWordGroup", "＠いい\nはい\n＊t\n＿いい\n", undefined_choice("いい", "a.txt", "t", 1)),
  Case{"ChoiceToTalkOfAnotherFile", {"a.txt", "b.txt"}, {{"a.txt", "＊t\n＿いい\n"}, {"b.txt", "＊いい\nはい\n"}}, "", "",
       0},
  syntax_case("ChoiceAfterVariablesOfItsLine", "＊t\n＿（未定義）\t先\n\\q[1,先1]（未定義２）\\q[2,先2]\n",
              undefined("未定義", "a.txt", "t", 1) + undefined_choice("先", "a.txt", "t", 1) +
                  undefined("未定義２", "a.txt", "t", 2) + undefined_choice("先1", "a.txt", "t", 2) +
                  undefined_choice("先2", "a.txt", "t", 2)),
  // The analysis follows no control flow.
  syntax_case("ChoiceAfterJump", "＊t\n＞t\n＿無い\n", undefined_choice("無い", "a.txt", "t", 2)),
  syntax_case("NoChoiceInAssignmentOrWord", "＊t\n＄v＝\\q[a,b]\n（v）\n＠w\n＿c\n\\q[d,e]\n", ""),
  // Talks with and without choices among text before the first head and
  // word groups that hold "\q[" too.
  syntax_case("ChoicesInSomeTalks",
              "\\q[p,前]\n＊t1\n\\q[a,先1]\n＠w\n\\q[b,単語]\n＊t2\nなし\n＊t3\n\\q[c,先3]\n＊t4\nなし\n",
              undefined_choice("先1", "a.txt", "t1", 1) + undefined_choice("先3", "a.txt", "t3", 1)),
};
ON_EVERY_PROGRAM(Choices, kChoiceCases);

// ---------------------------------------------------------------------------
// SATORI's own names: its settings, and the plugins satori_conf.txt registers

const std::string kPluginConf = "＠SAORI\nhttpc,saori/httpc.dll\nnoComma\n,empty.dll\n";

const std::vector<Case> kSatoriNameCases = {
  syntax_case("SettingsAreSatoris",
              "＊t\n＄タイマ変数はセーブしない＝有効\n＄トーク開始時＝a\n＄トーク終了時＝a\n＄選択肢開始時＝a\n"
              "＄選択肢終了時＝a\n＄今回は会話時サーフィス戻し＝無効\n＄会話時サーフィス戻し＝有効\n"
              "＄今回は自動改行挿入＝無効\n＄自動改行挿入＝有効\n＄外部から実行可能なイベントの接頭辞＝Ex\n"
              "＄括弧展開サイズ制限＝100\n＄れしば送信＝有効\n＄れしばログ一時保存件数＝10\n"
              "＄自動挿入ウエイトの倍率＝100\n＄自動挿入ウエイトタイプ＝一般\n＄セーブデータ読み込み＝有効\n",
              ""),
  // A name that holds "､" is never a variable, as with the other commas.
  syntax_case("HalfwidthIdeographicCommaName", "＊t\n＄a､b＝1\n（c､d）\n", ""),
  Case{"PluginNameIsSatoris",
       {"a.txt", "conf/satori_conf.txt"},
       {{"a.txt", "＊t\n（httpc）\n（noComma）\n（empty.dll）\n（）\n"}, {"conf/satori_conf.txt", kPluginConf}},
       undefined("noComma", "a.txt", "t", 2) + undefined("empty.dll", "a.txt", "t", 3),
       "",
       0},
  Case{"PluginWordGroupOutsideConf",
       {"a.txt", "dic_conf.txt"},
       {{"a.txt", "＊t\n（httpc）\n"}, {"dic_conf.txt", kPluginConf}},
       undefined("httpc", "a.txt", "t", 1),
       "",
       0},
  Case{"VariableOfPluginName",
       {"a.txt", "satori_conf.txt"},
       {{"a.txt", "＊t\n＄httpc＝1\n（httpc）\n"}, {"satori_conf.txt", kPluginConf}},
       unused("httpc", "a.txt", "t", 1),
       "",
       0},
};
ON_EVERY_PROGRAM(SatoriNames, kSatoriNameCases);

// ---------------------------------------------------------------------------
// A ghost read as SATORI loads it: the after-list, assignments at "=", the
// lines a reference joins, word groups' words, names built at run time,
// input boxes and files that load as far as SATORI loads them

const std::string kAfterList = "（はーと）\t♥\nはーと\tx\n（ほし\ty\nno tab\n";

const std::vector<Case> kAfterListCases = {
  // Read whole, a text it finds is never undefined, but a variable so read
  // is read; a text that is only part of the reference stays a finding.
  Case{"RewrittenReferences", {"a.txt", "replace_after.txt"},
       {{"a.txt", "＊t\n（はーと）（ほし）（はーと２）（はーと（x））\n＄はーと＝1\n"}, {"replace_after.txt", kAfterList}},
       undefined("ほし", "a.txt", "t", 1) + undefined("はーと２", "a.txt", "t", 1) + undefined("x", "a.txt", "t", 1), "", 0},
  // Any folder's replace_after.txt is one, in CP932 too; one that does not
  // open is reported in its place among the inputs.
  Case{"FolderCp932AndMissing", {"a.txt", "sub/replace_after.txt", "missing/replace_after.txt", "b.txt"},
       {{"a.txt", "＊t\n（ほし）（つき）\n"}, {"sub/replace_after.txt", "\x81\x69\x82\xD9\x82\xB5\x81\x6A\t\x81\x99\n"},
        {"b.txt", "＊u\n（ab\n"}},
       not_found("missing/replace_after.txt") + unclosed("b.txt", 4, 1) + undefined("つき", "a.txt", "t", 1), "", 0},
  // Only that name: a dictionary of another name is parsed.
  Case{"OtherNamesAreDictionaries", {"a.txt", "my_replace_after.txt"},
       {{"a.txt", "＊t\n（はーと）\n"}, {"my_replace_after.txt", "（はーと）\t♥\n"}},
       undefined("はーと", "a.txt", "t", 1), "", 0},
};
ON_EVERY_PROGRAM(AfterList, kAfterListCases);

const std::vector<Case> kAssignAtEqualsCases = {
  syntax_case("FirstEquals", "＊t\n＄a=1\n（b=c）（e=1）（g=1）\n＄b=c＝d\n＄e=1\tf\n＄g=1【タブ】h\n",
              unused("a", "a.txt", "t", 1)),
  // A "＝" anywhere, in a reference too, leaves "=" text; nothing before it
  // is no assignment; nothing after it assigns nothing.
  syntax_case("NoAssignment", "＊t\n＄（v＝w）=1\n＄=1\n＄k=\n（k）\n＄n=（o）\n（n）\n",
              undefined("v＝w", "a.txt", "t", 1) + undefined("k", "a.txt", "t", 4) + undefined("o", "a.txt", "t", 5)),
};
ON_EVERY_PROGRAM(AssignAtEquals, kAssignAtEqualsCases);

const std::vector<Case> kJoinedLinesCases = {
  syntax_case("NameOverLines", "＊t\n＄ab＝1\n（a\nb）\n", ""),
  syntax_case("CallOverLines", "＊t\n（\n\tset\n\t,v\n\t,1\n）\n（v）\n", ""),
  syntax_case("ReferencesOverLines", "＊t\n＄v＝1\n（when,（v）\n\t（w））\n", undefined("w", "a.txt", "t", 2)),
  // Tabs within a line stay, and a tab in either spelling after a line
  // break other than tab bytes stays as well; the line is the first one's.
  syntax_case("OnlyTabsAfterABreakGo", "＊t\n（a\tb）（c\n【タブ】d）\n",
              undefined("a\tb", "a.txt", "t", 1) + undefined("c【タブ】d", "a.txt", "t", 1)),
};
ON_EVERY_PROGRAM(JoinedLines, kJoinedLinesCases);

const std::vector<Case> kWordGroupBodyCases = {
  syntax_case("WordsReadAndAct",
              "＠挨拶\nこんにちは（名前）\n\n（set,代入,1）（単語の追加,追加群,x）\n（変数「存在」の存在）\n＄式＝1\n"
              "＞無い話\n\\q[a,無い選択]\n＊t\n（代入）（追加群）（式）\n＄存在＝1\n",
              undefined("名前", "a.txt", "挨拶", 1) + undefined("式", "a.txt", "t", 1)),
  Case{"WordsReadAcrossFiles", {"a.txt", "b.txt"}, {{"a.txt", "＊t\n＄天気＝晴れ\n"}, {"b.txt", "＠話題\n（天気）の話\n"}}, "", "", 0},
};
ON_EVERY_PROGRAM(WordGroupBodies, kWordGroupBodyCases);

const std::vector<Case> kBuiltNameCases = {
  syntax_case("BothWays",
              "＊t\n（ini_（Ｒ０））\n＄ini_a＝1\n＄ini_（Ｒ０）＝1\n（ini_x）\n（set,p_（Ｒ０）,1）\n（p_q）\n"
              "（（Ｒ０）_count）\n＄x_count＝1\n",
              ""),
  // No text around the reference matches nothing; a name must be one byte
  // longer than the texts around.
  syntax_case("StayFindings", "＊t\n（（Ｒ０））\n＄zz＝1\n（ab（Ｒ０）cd）\n＄abcd＝1\n＄abXcd＝1\n",
              unused("zz", "a.txt", "t", 2) + unused("abcd", "a.txt", "t", 4)),
  Case{"AcrossFiles", {"a.txt", "b.txt"},
       {{"a.txt", "＊t\n（mid_（Ｒ０））\n"}, {"b.txt", "＊u\n＄mid_v＝1\n（out_（Ｒ０）_in）\n＄out_x_in＝2\n＄out__in＝3\n"}},
       unused("out__in", "b.txt", "u", 4), "", 0},
};
ON_EVERY_PROGRAM(BuiltNames, kBuiltNameCases);

const std::string kBoxes =
    "＊t\n\\![open,inputbox,名前]\\![open,dateinput,日付,100]\\![open,sliderinput,（x）]\\![open,passwordinput,]"
    "\\![open,teachbox,教え]\n（名前）（日付）（教え）\n\\![open,ipinput,最後";

Case boxes_case(const std::string &name, const std::string &handler, const std::string &out) {
  return Case{name, {"h.txt", "a.txt"}, {{"h.txt", handler}, {"a.txt", kBoxes}}, out, "", 0};
}

const std::string kBoxesLeft = undefined("x", "a.txt", "t", 1) + undefined("教え", "a.txt", "t", 2);
const std::string kBoxesAll =
    undefined("x", "a.txt", "t", 1) + undefined("名前", "a.txt", "t", 2) + undefined("日付", "a.txt", "t", 2) + undefined("教え", "a.txt", "t", 2);

const std::vector<Case> kInputBoxCases = {
  boxes_case("Handled", "＊OnUserInput\n＄（Ｒ０）\t（Ｒ１）\n", kBoxesLeft),
  boxes_case("HandledR0AtEquals", "＊OnUserInput\n＄（R0）=（Ｒ１）\n", kBoxesLeft),
  boxes_case("HandledReference0", "＊OnUserInput\n＄（Reference０）＝（Ｒ１）\n", kBoxesLeft),
  boxes_case("OtherHandler", "＊OnUserInputCancel\n＄（Ｒ０）\t（Ｒ１）\n", kBoxesAll),
  boxes_case("OtherName", "＊OnUserInput\n＄（Ｒ１）\t（Ｒ０）\n＄Ｒ０\t1\n＄（Ｒ０）_x\t1\n", kBoxesAll),
};
ON_EVERY_PROGRAM(InputBoxes, kInputBoxCases);

const std::vector<Case> kLoadsAsFarAsSatoriCases = {
  // "φ" makes the next character text and a "）" with none open is text: the
  // line of "（y" and the lines after it are lost.
  syntax_case("UnclosedLosesItsLineOn", "＊a\n＄x＝1\nφ（\n）\n＊b\n（x）（y\n＊c\n＄z＝1\n",
              unclosed("a.txt", 10, 1) + unused("x", "a.txt", "a", 1)),
  syntax_case("UnclosedInCondition", "＊a\n＄q＝1\n＊b\t（x\n", unclosed("a.txt", 5, 1) + unused("q", "a.txt", "a", 1)),
  // Each failing condition is dropped in turn, also one that fails at its
  // line's end; only the first failure is reported.
  syntax_case("HeadConditionsDropped", "＊a\t（x）＞５＆＆＜１９\n（y）\n＊b\tz＝1\n＄w＝1\n＊c\t（v）＞1\n＠d\tu＞\n（s）\n",
              syntax_error("a.txt", 1, 30) + undefined("y", "a.txt", "a", 1) + unused("w", "a.txt", "b", 1) +
                  undefined("v", "a.txt", "c", 0) + undefined("s", "a.txt", "d", 1)),
  syntax_case("HeadThenUnclosed", "＊a【タブ】＝\n＄q＝1\n＊b\t＞\n（q）（（\n",
              syntax_error("a.txt", 2, 1) + unused("q", "a.txt", "a", 1)),
  // Any other failure leaves the file out.
  syntax_case("OtherFailureLeavesFileOut", "＊a\n＄x＝1\nab\xff\n", syntax_error("a.txt", 3, 3)),
  syntax_case("HeadWithoutTab", "＠\n＊t\n（y）\n", syntax_error("a.txt", 2, 1)),
};
ON_EVERY_PROGRAM(LoadsAsFarAsSatori, kLoadsAsFarAsSatoriCases);

// ---------------------------------------------------------------------------
// Definitions and uses across files

const std::string kTalk = "dic_talk.txt", kWords = "dic_words.txt";
const Case kAcrossFiles{"",
                        {"-r", "analysis/ghost/master/missing_replace.txt", "analysis/ghost/master/dic_talk.txt",
                         "analysis/ghost/master/broken.txt", "analysis/ghost/master/missing.txt",
                         "analysis//ghost//master//dic_words.txt"},
                        {},
                        not_found("analysis/ghost/master/missing_replace.txt") +
                            syntax_error("analysis/ghost/master/broken.txt", 3, 8) +
                            not_found("analysis/ghost/master/missing.txt") +
                            undefined("気分", kTalk, "挨拶", 0) + unused("一回だけ", kTalk, "挨拶", 3) +
                            unused("一回だけ", kTalk, "挨拶", 4) + unused("無名", kTalk, "ランダムトーク", 1) +
                            undefined("未定義", kTalk, "ランダムトーク", 1) + undefined("入れ子", kTalk, "会話", 1) +
                            undefined("複合", kTalk, "会話", 1) + undefined("左辺", kTalk, "会話", 2) +
                            unused("空白 ", kTalk, "会話", 4) + undefined("空白", kTalk, "会話", 5) +
                            undefined("気分２", kWords, "天気", 0) + unused("単語群名", kWords, "定義", 3) +
                            undefined("空行後", kWords, "空行", 1),
                        "", 0};
TEST(DicheckAnalysis, ReportsInOrderAcrossFiles) { check_case(kDicheck, kAcrossFiles, FIXTURES_DIR); }
TEST(DicheckAnalysisWine, ReportsInOrderAcrossFiles) { check_case(kDicheckExe, on_windows(kAcrossFiles), FIXTURES_DIR); }
TEST(DicheckAnalysisNode, ReportsInOrderAcrossFiles) { check_case(kDicheckNode, kAcrossFiles, FIXTURES_DIR); }

Case name_case(const std::string &test_name, const std::string &file, const std::string &shown) {
  return Case{test_name, {file}, {{file, "＊\n（x）\n"}}, undefined("x", shown, "ランダムトーク", 1), "", 0};
}

const std::vector<Case> kReportNameCases = {
  name_case("CutAfterMaster", "g/ghost/master/a.txt", "a.txt"),
  name_case("SubfolderKept", "g/ghost/master/sub/a.txt", "sub/a.txt"),
  name_case("DoubledSeparators", "g//ghost//master//a.txt", "a.txt"),
  name_case("ThreeSeparatorsBecomeTwo", "g/ghost///master/a.txt", "g/ghost//master/a.txt"),
  name_case("FirstOccurrenceOnly", "g/ghost/master/ghost/master/a.txt", "ghost/master/a.txt"),
  name_case("NoSeparatorInFront", "ghost/master/a.txt", "ghost/master/a.txt"),
  name_case("CaseSensitive", "g/Ghost/master/a.txt", "g/Ghost/master/a.txt"),
  name_case("OtherSeparatorNeverCut", "g\\ghost\\master\\a.txt", "g\\ghost\\master\\a.txt")
};
ON_EVERY_PROGRAM(ReportName, kReportNameCases);

// ---------------------------------------------------------------------------
// The example ghost, run as its script shows: CP932 with CR LF, UTF-8, a
// syntax error and a missing file

const std::string kSampleMaster = "sample/ghost/master/";
const Case kExampleRun{"",
                       {"-r", kSampleMaster + "replace.txt", kSampleMaster + "dic_talk.txt", kSampleMaster + "dic_words.txt",
                        kSampleMaster + "dic_menu.txt", kSampleMaster + "dic_missing.txt"},
                       {},
                       unclosed(kSampleMaster + "dic_menu.txt", 6, 1) + not_found(kSampleMaster + "dic_missing.txt") +
                           unused("起動済み", "dic_talk.txt", "OnBoot", 2) +
                           undefined("天気", "dic_talk.txt", "ランダムトーク", 1),
                       "", 0};
TEST(DicheckExample, ReportsAsDocumented) { check_case(kDicheck, kExampleRun, EXAMPLES_DIR); }
TEST(DicheckExampleWine, ReportsAsDocumented) { check_case(kDicheckExe, on_windows(kExampleRun), EXAMPLES_DIR); }
TEST(DicheckExampleNode, ReportsAsDocumented) { check_case(kDicheckNode, kExampleRun, EXAMPLES_DIR); }

// ---------------------------------------------------------------------------
// Nesting limits: where deep references stop, the same depth as LPegLabel 1.6.0

// `depth` opening parentheses around `name`, closed again when `closed`.
std::string references(int depth, const std::string &name, bool closed = true) {
  std::string text;
  for (int i = 0; i < depth; i++) text += "（";
  text += name;
  if (closed)
    for (int i = 0; i < depth; i++) text += "）";
  return text;
}

const std::string kTooDeep = "[string \"dicheck.load\"]:...: subcapture nesting too deep\nstack traceback:\n...";
const std::string kStackFull =
    "[string \"dicheck.load\"]:...: backtrack stack overflow (current limit is 400)\nstack traceback:\n...";

Case nesting_case(const std::string &name, const std::string &text, const std::string &out, const std::string &err) {
  return Case{name, {"a.txt"}, {{"a.txt", text}}, out, err, err.empty() ? 0 : 1};
}

// Each shape at the last depth that is checked and the first that ends the run.
const std::vector<Case> kNestingCases = {
  nesting_case("BodyLine98", "＊t\n" + references(98, "a") + "\n", undefined("a", "a.txt", "t", 1), ""),
  nesting_case("BodyLine99", "＊t\n" + references(99, "a") + "\n", "", kTooDeep),
  nesting_case("WordGroupEntry98", "＠w\n" + references(98, "y") + "\n", undefined("y", "a.txt", "w", 1), ""),
  nesting_case("WordGroupEntry99", "＠w\n" + references(99, "y") + "\n", "", kTooDeep),
  nesting_case("DeclarationLeft97", "＊t\n＄" + references(97, "x") + "＝1\n", undefined("x", "a.txt", "t", 1), ""),
  nesting_case("DeclarationLeft98", "＊t\n＄" + references(98, "x") + "＝1\n", "", kTooDeep),
  nesting_case("DeclarationRight97", "＊t\n＄y＝" + references(97, "x") + "\n",
               unused("y", "a.txt", "t", 1) + undefined("x", "a.txt", "t", 1), ""),
  nesting_case("DeclarationRight98", "＊t\n＄y＝" + references(98, "x") + "\n", "", kTooDeep),
  nesting_case("Condition97", "＊t\t" + references(97, "x") + "＞1\nz\n", undefined("x", "a.txt", "t", 0), ""),
  nesting_case("Condition98", "＊t\t" + references(98, "x") + "＞1\nz\n", "", kTooDeep),
  nesting_case("Unclosed131", "＊t\n" + references(131, "a", false) + "\n", unclosed("a.txt", 4, 1), ""),
  nesting_case("Unclosed132", "＊t\n" + references(132, "a", false) + "\n", "", kStackFull)
};
ON_EVERY_PROGRAM(NestingLimit, kNestingCases);

// ---------------------------------------------------------------------------
// The Windows configuration and dicheck.exe: CP932 and CR LF, nothing else

class WindowsConfig : public testing::TestWithParam<Case> {};
TEST_P(WindowsConfig, Runs) { check_case(kWindowsConfig, GetParam()); }
class WindowsWine : public testing::TestWithParam<Case> {};
TEST_P(WindowsWine, Runs) { check_case(kDicheckExe, GetParam()); }

const std::vector<Case> kWindowsCases = {
  Case{"ThreeLinesCp932CrLf", {"missing.txt", "a.txt"}, {{"a.txt", "＊挨拶\n（未定義）\n＄表＝1\n"}},
       "not found:\tmissing.txt\r\n"
       "undefined variable:\t\x96\xa2\x92\xe8\x8b\x60\tat\ta.txt\t\x88\xa5\x8e\x41\t1\x8d\x73\x96\xda\r\n"
       "unused variable:\t\x95\x5c\tat\ta.txt\t\x88\xa5\x8e\x41\t2\x8d\x73\x96\xda\r\n",
       "", 0},
  Case{"NothingFound", {"a.txt"}, {{"a.txt", "＊\n"}}, "", "", 0},
  Case{"UsageErrorLineEnds", {}, {}, "",
       "Usage: dicheck [-r <r>] [-h] <input> [<input>] ...\r\n\r\nError: missing argument 'input'\r\n", 1}
};
INSTANTIATE_TEST_SUITE_P(Dicheck, WindowsConfig, testing::ValuesIn(kWindowsCases), case_name);
INSTANTIATE_TEST_SUITE_P(Dicheck, WindowsWine, testing::ValuesIn(kWindowsCases), case_name);

// On Linux a file name may hold a backslash, and a word reaches the program
// as its bytes.
INSTANTIATE_TEST_SUITE_P(OnLinux, WindowsConfig, testing::Values(
  Case{"CutsAtBackslashes", {"g\\ghost\\master\\a.txt", "g/ghost/master/a.txt"},
       {{"g\\ghost\\master\\a.txt", "＊\n（x）\n"}, {"g/ghost/master/a.txt", "＊\n（y）\n"}},
       "undefined variable:\tx\tat\ta.txt\t\x83\x89\x83\x93\x83\x5f\x83\x80\x83\x67\x81\x5b\x83\x4e\t1\x8d\x73\x96\xda\r\n"
       "undefined variable:\ty\tat\tg/ghost/master/a.txt\t\x83\x89\x83\x93\x83\x5f\x83\x80\x83\x67\x81\x5b\x83\x4e\t1\x8d\x73\x96\xda\r\n",
       "", 0},
  // A name in the system code page is no UTF-8: the report goes out unconverted.
  Case{"UnconvertibleReportAsIs", {"\x95\x5c.txt"}, {}, "not found:\t\x95\x5c.txt\r\n", "", 0}
), case_name);

// Under Wine a word given in UTF-8 reaches the program in the system code
// page, CP932, and the program opens files by names in that code page. Such
// a name in a report line makes the report no UTF-8: it goes out
// unconverted, the name in CP932 and the rest in UTF-8.
INSTANTIATE_TEST_SUITE_P(UnderWine, WindowsWine, testing::Values(
  Case{"Cp932NamesReportedUnconverted", {"表.txt", "壊れ.txt", "話.txt"},
       {{"壊れ.txt", "＊\nab\xFF\n"}, {"話.txt", "＊\n（x）\n"}},
       "not found:\t\x95\x5c.txt\r\n"
       "syntax error:\t\x89\xf3\x82\xea.txt\tbefore\tline\t2\tcol\t3\r\n"
       "undefined variable:\tx\tat\t\x98\x62.txt\tランダムトーク\t1行目\r\n",
       "", 0},
  Case{"Cp932FolderCut", {"日本\\ghost\\master\\a.txt"}, {{"日本/ghost/master/a.txt", "＊\n（x）\n"}},
       windows_text(undefined("x", "a.txt", "ランダムトーク", 1)), "", 0}
), case_name);

}  // namespace
