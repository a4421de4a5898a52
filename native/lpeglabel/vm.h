// The matcher: runs a program over a subject.
#pragma once

#include "program.h"

#include <cstddef>
#include <cstdint>

namespace lpl {

// Close marks the end of an open capture; the other kinds are CapKind.
constexpr uint8_t kCapClose = 0xFF;

struct Capture {
  const char* s;  // where the capture starts (for Close: where it ends)
  int32_t key;
  uint16_t len;   // length of a full capture
  uint8_t kind;
  uint8_t full;   // 1: complete, with its length; 0: open, ends at its Close
};

struct BacktrackEntry {
  const char* pos;
  const Instr* resume;
  int32_t captures;
  int32_t kind;
};

// Memory kept between matches of one Lua state.
struct MatchBuffers {
  BacktrackEntry* stack = nullptr;
  size_t stack_capacity = 0;
  Capture* captures = nullptr;
  size_t capture_capacity = 0;
  int64_t max_stack = 400;
};

constexpr int32_t kInitialStack = 400;

enum class Outcome { Success, Failure, StackOverflow, NoMemory };

struct MatchResult {
  Outcome outcome;
  const char* end;      // Success: position after the match
  const char* far;      // Failure: farthest failure or throw position
  int32_t label;        // Failure: key of the thrown label, 0 for an ordinary failure
  int32_t ncaptures;    // Success: captures recorded
};

MatchResult run(const Program* program, const char* subject, const char* subject_end,
                const char* start, MatchBuffers& buffers);

}  // namespace lpl
