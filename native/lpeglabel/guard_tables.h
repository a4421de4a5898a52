// Folding chains of byte tests into one table lookup.
#pragma once

#include "program.h"

#include <vector>

namespace lpl {

// Gives each guard that starts a chain of tests and jumps a table that holds,
// for every next byte (and for the end of the subject), the place the chain
// leads to, and whether it ends by consuming that byte with a one-byte match.
// The tables go right after the code; each listed guard becomes a Dispatch
// step whose arg is the place of its table.
struct GuardTables {
  std::vector<Instr> tables;
  struct Guard {
    int32_t at;
    int32_t table;
  };
  std::vector<Guard> guards;
};

GuardTables fold_guard_chains(const std::vector<Instr>& code);

}  // namespace lpl
