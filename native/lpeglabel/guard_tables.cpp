// Guards, jumps and their tests only read the next byte, so where a chain of
// them leads depends on that byte alone and can be looked up at once. Real
// text meets long chains at every character (is it an escape, a delimiter, a
// line end, ASCII or a multi-byte lead?), so this removes most of the steps
// spent per character.
#include "guard_tables.h"

#include <cstring>

namespace lpl {

namespace {

constexpr int kMaxChain = 64;      // longer chains (or loops of jumps) stay as they are
constexpr int kWorthFolding = 3;   // steps the chain takes for some byte

int instr_slots(const Instr& i) {
  switch (i.op) {
    case Op::Set: case Op::TestSet: case Op::Span: return 1 + kSetSlots;
    case Op::String: return 1 + string_slots(i.len);
    default: return 1;
  }
}

bool is_guard(Op op) { return op == Op::TestAny || op == Op::TestChar || op == Op::TestSet; }

// The bytes still on one way through a chain, and whether the end of the
// subject is among them.
struct Way {
  int32_t at;
  CharSet bytes;
  bool end;
  int steps;  // taken from the start of the chain
};

// Stores `entry` as the outcome of every byte of `bytes`, and of the end of
// the subject when `end`; visits only the members.
void settle(const CharSet& bytes, bool end, int32_t entry, int32_t outcome[kTableEntries]) {
  for (int word = 0; word < 4; word++) {
    uint64_t bits;
    std::memcpy(&bits, bytes.bits + word * 8, sizeof bits);
    for (; bits != 0; bits &= bits - 1) outcome[word * 64 + __builtin_ctzll(bits)] = entry;
  }
  if (end) outcome[kEndOfSubject] = entry;
}

// Follows the chain from `at` for every byte at once, splitting the bytes at
// each test. Stores each byte's encoded outcome (place * 2 + consumed) in
// `outcome` and returns the most steps a byte takes, or -1 when some way is
// too long.
int follow_chain(const std::vector<Instr>& code, int32_t at, int32_t outcome[kTableEntries]) {
  Way ways[kTableEntries];  // the open ways hold disjoint, non-empty parts of the bytes
  int open = 0, longest = 0;
  ways[open++] = {at, CharSet::all(), true, 0};
  while (open > 0) {
    Way way = ways[--open];
    for (;; way.steps++) {
      if (way.steps > kMaxChain) return -1;
      const Instr& i = code[way.at];
      if (i.op == Op::Jmp) {
        way.at = i.arg;
        continue;
      }
      if (is_guard(i.op)) {
        CharSet pass = i.op == Op::TestAny   ? way.bytes
                       : i.op == Op::TestChar ? way.bytes & CharSet::single((unsigned char)i.aux)
                                              : way.bytes & set_after(&i);
        CharSet fail = way.bytes.minus(pass);
        if (way.end || !fail.empty()) ways[open++] = {i.arg, fail, way.end, way.steps + 1};
        if (pass.empty()) break;
        way = {way.at + (i.op == Op::TestSet ? 1 + kSetSlots : 1), pass, false, way.steps};
        continue;
      }
      CharSet taken = i.op == Op::Any    ? way.bytes
                      : i.op == Op::Char ? way.bytes & CharSet::single((unsigned char)i.aux)
                      : i.op == Op::Set  ? way.bytes & set_after(&i)
                                         : CharSet::none();
      settle(taken, false, (way.at + instr_slots(i)) * 2 + 1, outcome);
      settle(way.bytes.minus(taken), way.end, way.at * 2, outcome);
      if (way.steps > longest) longest = way.steps;
      break;
    }
  }
  return longest;
}

// Marks the places that some step other than a guard or a jump leads to:
// only chains that start there need a table of their own, the places inside
// a chain are covered by the table of its start.
std::vector<bool> chain_starts(const std::vector<Instr>& code) {
  const int32_t size = int32_t(code.size());
  std::vector<bool> entered(code.size() + 2, false);
  std::vector<int32_t> jumps;  // Jmp steps entered from outside a chain
  auto enter = [&](int32_t at) {
    if (at < size && !entered[at] && code[at].op == Op::Jmp) jumps.push_back(at);
    entered[at] = true;
  };
  enter(0);
  for (int32_t at = 0; at < size; at += instr_slots(code[at])) {
    const Instr& i = code[at];
    if (is_guard(i.op) || i.op == Op::Jmp) continue;
    switch (i.op) {
      case Op::Choice: case Op::PredChoice: case Op::Call:
        enter(i.arg);
        enter(at + 1);
        break;
      case Op::Commit: case Op::PartialCommit: case Op::BackCommit:
        enter(i.arg);
        break;
      case Op::ThrowRec:
        enter(i.arg);
        enter(at + 2);  // where the recovery rule returns to
        break;
      case Op::End: case Op::Ret: case Op::FailTwice: case Op::Fail: case Op::Throw:
        break;
      default:
        enter(at + instr_slots(i));
    }
  }
  while (!jumps.empty()) {
    int32_t at = jumps.back();
    jumps.pop_back();
    enter(code[at].arg);
  }
  return entered;
}

}  // namespace

GuardTables fold_guard_chains(const std::vector<Instr>& code) {
  GuardTables folded;
  const int32_t code_size = int32_t(code.size());
  uint8_t classes[kTableEntries];  // per byte (and end of subject): index into entries
  std::vector<int32_t> entries;    // the distinct outcomes, in the order of their first byte
  std::vector<int> class_of(size_t(code_size) * 2 + 2, -1);  // an outcome's index into entries
  std::vector<bool> starts = chain_starts(code);
  for (int32_t at = 0; at < code_size; at += instr_slots(code[at])) {
    if (!is_guard(code[at].op) || !starts[at]) continue;
    int32_t outcome[kTableEntries];
    int longest = follow_chain(code, at, outcome);
    if (longest < kWorthFolding) continue;
    for (int c = 0; c < kTableEntries; c++) {
      int& k = class_of[outcome[c]];
      if (k < 0) {
        k = int(entries.size());
        entries.push_back(outcome[c]);
      }
      classes[c] = uint8_t(k);
    }
    const bool usable = entries.size() <= 256;
    for (int32_t entry : entries) class_of[entry] = -1;
    if (!usable) {
      entries.clear();
      continue;
    }
    size_t bytes = kTableEntriesOffset + entries.size() * sizeof(int32_t);
    size_t table = folded.tables.size();
    folded.tables.resize(table + (bytes + sizeof(Instr) - 1) / sizeof(Instr));
    auto* base = reinterpret_cast<unsigned char*>(&folded.tables[table]);
    std::memcpy(base, classes, sizeof classes);
    std::memcpy(base + kTableEntriesOffset, entries.data(), entries.size() * sizeof(int32_t));
    folded.guards.push_back({at, code_size + int32_t(table)});
    entries.clear();
  }
  return folded;
}

}  // namespace lpl
