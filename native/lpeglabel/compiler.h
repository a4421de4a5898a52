// Turning a checked pattern tree into a program.
#pragma once

#include "program.h"
#include "tree.h"

namespace lpl {

// Compiles a tree without unresolved references. Returns a program owned by
// the caller (free with free_program), or nullptr when memory ran out.
Program* compile(const Node* tree);
void free_program(Program* program);

}  // namespace lpl
