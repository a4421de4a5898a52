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

// Follows the chain from `at` for byte c. Returns the encoded entry
// (place * 2 + consumed) and stores the number of steps, or -1 when the chain
// is too long.
int32_t follow_chain(const std::vector<Instr>& code, int32_t at, int c, int* steps) {
  bool end = c == kEndOfSubject;
  for (int n = 0; n <= kMaxChain; n++) {
    const Instr& i = code[at];
    *steps = n;
    switch (i.op) {
      case Op::Jmp:
        at = i.arg;
        continue;
      case Op::TestAny:
        at = !end ? at + 1 : i.arg;
        continue;
      case Op::TestChar:
        at = !end && c == i.aux ? at + 1 : i.arg;
        continue;
      case Op::TestSet:
        at = !end && set_after(&i).has((unsigned char)c) ? at + 1 + kSetSlots : i.arg;
        continue;
      case Op::Any:
        if (!end) return (at + 1) * 2 + 1;
        return at * 2;
      case Op::Char:
        if (!end && c == i.aux) return (at + 1) * 2 + 1;
        return at * 2;
      case Op::Set:
        if (!end && set_after(&i).has((unsigned char)c)) return (at + 1 + kSetSlots) * 2 + 1;
        return at * 2;
      default:
        return at * 2;
    }
  }
  *steps = -1;
  return -1;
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
  std::vector<int32_t> entries;    // the distinct outcomes
  std::vector<bool> starts = chain_starts(code);
  for (int32_t at = 0; at < code_size; at += instr_slots(code[at])) {
    if (!is_guard(code[at].op) || !starts[at]) continue;
    entries.clear();
    int longest = 0;
    bool usable = true;
    for (int c = 0; c < kTableEntries && usable; c++) {
      int steps;
      int32_t entry = follow_chain(code, at, c, &steps);
      size_t k = 0;
      while (k < entries.size() && entries[k] != entry) k++;
      if (k == entries.size()) entries.push_back(entry);
      usable = steps >= 0 && k < 256;
      classes[c] = uint8_t(k);
      if (steps > longest) longest = steps;
    }
    if (!usable || longest < kWorthFolding) continue;
    size_t bytes = kTableEntriesOffset + entries.size() * sizeof(int32_t);
    size_t table = folded.tables.size();
    folded.tables.resize(table + (bytes + sizeof(Instr) - 1) / sizeof(Instr));
    auto* base = reinterpret_cast<unsigned char*>(&folded.tables[table]);
    std::memcpy(base, classes, sizeof classes);
    std::memcpy(base + kTableEntriesOffset, entries.data(), entries.size() * sizeof(int32_t));
    folded.guards.push_back({at, code_size + int32_t(table)});
  }
  return folded;
}

}  // namespace lpl
