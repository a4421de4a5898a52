// Turning a checked pattern tree into a program.
#pragma once

#include "program.h"
#include "tree.h"

namespace lpl {

enum class CompileError { None, TooComplex, NoMemory };

struct CompileResult {
  Program* program;  // owned by the caller (free with free_program)
  CompileError error;
};

// Compiles a tree without unresolved references.
CompileResult compile(const Node* tree);
void free_program(Program* program);

}  // namespace lpl
