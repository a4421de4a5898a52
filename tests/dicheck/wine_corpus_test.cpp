// dicheck.exe under Wine against the Windows configuration on Linux, over
// every ghost of the shared corpus: the same files, once without and once
// with the ghost's replace list, must give the same standard output,
// standard error and exit status, byte for byte. Each run prints its result.
// Both run in the ghost's master folder: the Windows configuration cuts
// names only at backslashes, which Linux names never hold as separators, so
// no name is cut by either and the names differ only in their separators.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "process.h"
#include "program.h"

namespace fs = std::filesystem;

namespace {

const Program kWindowsConfig{DICHECK_WINDOWS_CONFIG_EXE};
const Program kDicheckExe{DICHECK_WINE_EXE, WINE_RUN};

// The files Satori loads from a master folder, subfolders included: names
// relative to it, with slashes, sorted.
std::vector<std::string> dictionaries(const fs::path &master) {
  std::vector<std::string> names;
  for (const auto &entry : fs::recursive_directory_iterator(master)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().filename().string();
    const bool dictionary = file.rfind("dic", 0) == 0 && file.size() > 4 && file.compare(file.size() - 4, 4, ".txt") == 0;
    if (dictionary || file == "satori_conf.txt") names.push_back(fs::relative(entry.path(), master).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string with_backslashes(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// The lines of a report written with CR LF, split into their fields.
std::vector<std::vector<std::string>> report_lines(const std::string &report) {
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find("\r\n", start);
    if (end == std::string::npos) end = report.size();
    std::vector<std::string> fields;
    size_t at = start;
    while (true) {
      size_t tab = report.find('\t', at);
      if (tab == std::string::npos || tab > end) tab = end;
      fields.push_back(report.substr(at, tab - at));
      if (tab == end) break;
      at = tab + 1;
    }
    lines.push_back(fields);
    start = end + 2;
  }
  return lines;
}

// The Linux program's report as dicheck.exe, given the same names with
// backslashes, writes it: the file field of each line (the fourth of an
// analysis line, else the second) that holds one of `names` takes its
// backslash form.
std::string as_with_backslashes(const std::string &report, const std::vector<std::string> &names) {
  const std::set<std::string> shown(names.begin(), names.end());
  std::string result;
  for (auto &fields : report_lines(report)) {
    const bool analysis = fields[0] == "unused variable:" || fields[0] == "undefined variable:" ||
                          fields[0] == "undefined talk:" || fields[0] == "undefined choice:";
    const size_t file = analysis ? 3 : 1;
    if (file < fields.size() && shown.count(fields[file])) fields[file] = with_backslashes(fields[file]);
    for (size_t i = 0; i < fields.size(); i++) result += (i ? "\t" : "") + fields[i];
    result += "\r\n";
  }
  return result;
}

// Where two texts first differ, with a little of each from there.
std::string first_difference(const std::string &expected, const std::string &actual) {
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) at++;
  return "at byte " + std::to_string(at) + ": Linux \"" + expected.substr(at, 80) + "\", dicheck.exe \"" +
         actual.substr(at, 80) + "\"";
}

// Runs both programs on one ghost's files; true when they agree.
bool same_on_both(const fs::path &corpus, const std::string &ghost, bool with_replace_list) {
  const fs::path master = corpus / ghost / "ghost" / "master";
  std::vector<std::string> names;
  if (with_replace_list) names = {"replace.txt"};
  const std::vector<std::string> files = dictionaries(master);
  names.insert(names.end(), files.begin(), files.end());
  std::vector<std::string> config_words, windows_words;
  if (with_replace_list) {
    config_words.push_back("-r");
    windows_words.push_back("-r");
  }
  for (const auto &name : names) {
    config_words.push_back(name);
    windows_words.push_back(with_backslashes(name));
  }

  const ProcessResult config = run_process(kWindowsConfig.command(config_words), {}, master.string());
  const ProcessResult windows = run_process(kDicheckExe.command(windows_words), {}, master.string());
  const std::string expected_out = as_with_backslashes(config.out, names);

  const std::string run = ghost + (with_replace_list ? " -r" : "") + " (" + std::to_string(files.size()) + " files)";
  std::vector<std::string> differences;
  if (windows.out != expected_out) differences.push_back("stdout " + first_difference(expected_out, windows.out));
  if (windows.err != config.err) differences.push_back("stderr " + first_difference(config.err, windows.err));
  if (windows.status != config.status || windows.signal != config.signal)
    differences.push_back("status " + std::to_string(config.status) + " on Linux, " + std::to_string(windows.status) +
                          " from dicheck.exe");
  if (differences.empty()) {
    std::cout << "same   " << run << ": " << report_lines(config.out).size() << " report lines, status "
              << config.status << "\n";
    return true;
  }
  std::cout << "DIFFER " << run << "\n";
  for (const auto &difference : differences) std::cout << "       " << difference << "\n";
  return false;
}

}  // namespace

TEST(DicheckCorpusWine, SameAsWindowsConfiguration) {
  if (!kWindowsConfig.built() || !kDicheckExe.built()) GTEST_SKIP() << "the Windows programs are not built";
  const fs::path corpus = CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;

  std::vector<std::string> ghosts;
  for (const auto &entry : fs::directory_iterator(corpus))
    if (fs::is_directory(entry.path() / "ghost" / "master")) ghosts.push_back(entry.path().filename().string());
  std::sort(ghosts.begin(), ghosts.end());

  int runs = 0, same = 0;
  for (const auto &ghost : ghosts) {
    const bool has_replace_list = fs::is_regular_file(corpus / ghost / "ghost" / "master" / "replace.txt");
    for (bool with_replace_list : {false, true}) {
      if (with_replace_list && !has_replace_list) continue;
      runs++;
      if (same_on_both(corpus, ghost, with_replace_list)) same++;
    }
  }
  std::cout << same << " of " << runs << " runs the same, over " << ghosts.size() << " ghosts\n";
  EXPECT_EQ(same, runs);
}
