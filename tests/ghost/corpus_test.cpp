// dicheck-ghost's suppressions file on every ghost of the shared corpus,
// each copied to a temporary folder: --suppress-all, then a plain run prints
// nothing; a talk with a jump to a missing talk, appended to a dictionary,
// is exactly the line printed; once a suppressed finding is fixed,
// --prune-suppressions drops exactly its line (its lines, where the corpus
// has no name that only one line reports).
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

namespace fs = std::filesystem;

namespace {

const std::string kSuppressions = "dicheck-suppressions.txt";

std::vector<std::string> corpus_ghosts() {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(CORPUS_DIR))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void append_file(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

void write_file(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> fields_of(const std::string &line) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (true) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

bool valid_utf8(const std::string &bytes) {
  iconv_t cd = iconv_open("UTF-8", "UTF-8");
  std::string out(bytes.size() + 1, '\0');
  char *in = const_cast<char *>(bytes.data()), *to = out.data();
  size_t in_left = bytes.size(), out_left = out.size();
  const bool valid = iconv(cd, &in, &in_left, &to, &out_left) != static_cast<size_t>(-1);
  iconv_close(cd);
  return valid;
}

// UTF-8 text in the encoding of a dictionary's bytes: as it is for UTF-8,
// else in CP932; nothing when CP932 has no such characters.
std::optional<std::string> in_encoding_of(const std::string &dictionary, const std::string &text) {
  if (valid_utf8(dictionary)) return text;
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string out(text.size() * 2 + 1, '\0');
  char *in = const_cast<char *>(text.data()), *to = out.data();
  size_t in_left = text.size(), out_left = out.size();
  const bool converted = iconv(cd, &in, &in_left, &to, &out_left) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!converted) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

// The lines appended to a dictionary: from a line of their own.
std::string appended(const std::string &dictionary, const std::string &lines) {
  return (dictionary.empty() || dictionary.back() == '\n' ? "" : "\n") + lines;
}

class CorpusSuppressions : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ghost_ = fs::path(WORK_DIR) / GetParam();
    fs::remove_all(ghost_);
    fs::create_directories(ghost_.parent_path());
    fs::copy(fs::path(CORPUS_DIR) / GetParam(), ghost_, fs::copy_options::recursive);
    for (const auto &entry : fs::recursive_directory_iterator(ghost_))
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(ghost_, fs::perms::owner_write, fs::perm_options::add);
  }

  ProcessResult run(const std::vector<std::string> &options) {
    std::vector<std::string> argv{DICHECK_GHOST_EXE};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(ghost_.string());
    return run_process(argv);
  }

  void expect_clean(const std::vector<std::string> &options, const std::string &when) {
    const ProcessResult result = run(options);
    EXPECT_EQ(result.out, "") << when;
    EXPECT_EQ(result.err, "") << when;
    EXPECT_EQ(result.status, 0) << when;
  }

  // The dictionaries (not satori_conf.txt) the checker gets, relative to
  // ghost/master, sorted by bytes, but those whose entries say they do not
  // open or parse: lines appended to them would not be read.
  std::vector<std::string> parsed_dictionaries(const std::vector<std::string> &entries) {
    std::set<std::string> broken;
    for (const auto &entry : entries) {
      const auto fields = fields_of(entry);
      if (fields[0] == "syntax error:" || fields[0] == "\"）\" expected:" || fields[0] == "not found:")
        broken.insert(fields[1]);
    }
    const fs::path master = ghost_ / "ghost" / "master";
    std::vector<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(master)) {
      const std::string file = entry.path().filename().string();
      if (entry.is_regular_file() && file.rfind("dic", 0) == 0 && file.size() >= 7 &&
          file.compare(file.size() - 4, 4, ".txt") == 0) {
        const std::string name = fs::relative(entry.path(), master).generic_string();
        if (!broken.count(name)) names.push_back(name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path ghost_;
};

TEST_P(CorpusSuppressions, PrintsOnlyWhatIsNew) {
  expect_clean({"--suppress-all"}, "--suppress-all");
  expect_clean({}, "the run after --suppress-all");
  const fs::path file = ghost_ / kSuppressions;
  const std::string suppressions = read_file(file);
  const std::vector<std::string> entries = lines_of(suppressions);

  const std::vector<std::string> dictionaries = parsed_dictionaries(entries);
  ASSERT_FALSE(dictionaries.empty()) << "no dictionary that parses";
  const std::string name = dictionaries.front();
  const fs::path dictionary = ghost_ / "ghost" / "master" / name;
  const std::string original = read_file(dictionary);

  // A new finding among the old ones.
  const auto jump = in_encoding_of(original, "＊dicheck試験トーク\n＞dicheck試験の行き先\n");
  ASSERT_TRUE(jump);
  append_file(dictionary, appended(original, *jump));
  const ProcessResult added = run({});
  EXPECT_EQ(added.out, "undefined talk:\tdicheck試験の行き先\tat\t" + name + "\tdicheck試験トーク\t1行目\n");
  EXPECT_EQ(added.err, "");
  EXPECT_EQ(added.status, 1);
  write_file(dictionary, original);

  // A suppressed finding fixed: a missing talk gets its talk, a variable
  // that is never set is set, one that is never read is read. The fix takes
  // every entry of its name of the kinds it answers: the name with the
  // fewest is taken, one alone where there is one.
  struct Fix {
    std::string kind, lines;
    std::set<std::string> answers;
  };
  const std::vector<Fix> fixes{
      {"undefined talk:", "＊{}\n", {"undefined talk:", "undefined variable:", "undefined choice:"}},
      {"undefined variable:", "＊dicheck修正\n（set,{},1）\n", {"undefined variable:"}},
      {"unused variable:", "＊dicheck修正\n（{}）\n", {"unused variable:"}},
  };
  auto answered = [&](const Fix &fix, const std::string &name) {
    std::vector<size_t> taken;
    for (size_t i = 0; i < entries.size(); i++) {
      const auto fields = fields_of(entries[i]);
      if (fields.size() > 2 && fields[2] == "at" && fields[1] == name && fix.answers.count(fields[0]))
        taken.push_back(i);
    }
    return taken;
  };
  struct Candidate {
    std::string text;
    std::vector<size_t> dropped;
  };
  std::vector<Candidate> candidates;
  for (const auto &fix : fixes) {
    for (const auto &entry : entries) {
      const auto fields = fields_of(entry);
      if (fields[0] != fix.kind) continue;
      std::string text = fix.lines;
      text.replace(text.find("{}"), 2, fields[1]);
      if (const auto encoded = in_encoding_of(original, text)) candidates.push_back({*encoded, answered(fix, fields[1])});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate &a, const Candidate &b) { return a.dropped.size() < b.dropped.size(); });
  // A fix that the replace list changes may bring findings of its own: the
  // next one is taken.
  const Candidate *chosen = nullptr;
  for (const auto &candidate : candidates) {
    append_file(dictionary, appended(original, candidate.text));
    if (run({}).out.empty()) {
      chosen = &candidate;
      break;
    }
    write_file(dictionary, original);
  }
  ASSERT_TRUE(chosen) << "no suppressed finding that a line can fix";
  expect_clean({"--prune-suppressions"}, "--prune-suppressions after " + chosen->text);
  std::string expected;
  for (size_t i = 0; i < entries.size(); i++)
    if (std::find(chosen->dropped.begin(), chosen->dropped.end(), i) == chosen->dropped.end())
      expected += entries[i] + "\n";
  EXPECT_EQ(read_file(file), expected) << "after " << chosen->text;
  expect_clean({}, "the run after --prune-suppressions");
}

INSTANTIATE_TEST_SUITE_P(Ghosts, CorpusSuppressions, testing::ValuesIn(corpus_ghosts()),
                         [](const testing::TestParamInfo<std::string> &info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
