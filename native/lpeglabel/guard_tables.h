// Folding chains of byte tests into one table lookup.
#pragma once

#include "program.h"

#include <vector>

namespace lpl {

// Gives each guard that starts a chain of tests and jumps a table that holds,
// for every next byte (and for the end of the subject), the place the chain
// leads to, and whether it ends by consuming that byte with a one-byte match.
// The guard becomes a Dispatch step; the tables go after the code.
void fold_guard_chains(std::vector<Instr>& code);

}  // namespace lpl
