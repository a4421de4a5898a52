// The instruction set the compiler produces and the matcher runs.
#pragma once

#include "charset.h"

#include <cstdint>

namespace lpl {

enum class Op : uint8_t {
  End,            // the match succeeded
  Any,            // consume one byte
  Char,           // consume the byte aux
  String,         // consume the len bytes stored in the following slots
  Set,            // consume one byte of the set in the following slots
  TestAny,        // guards: jump to arg unless the byte would be accepted
  TestChar,
  TestSet,
  Span,           // consume bytes while they are in the set
  Behind,         // step back arg bytes
  Jmp,
  Choice,         // push a backtrack entry resuming at arg
  PredChoice,     // the same, marking a predicate
  Call,           // push a return address and jump to arg
  Ret,
  Commit,         // drop the top entry and jump to arg
  PartialCommit,  // renew the top entry with the current state and jump
  BackCommit,     // restore the top entry's state, drop it and jump
  FailTwice,      // drop the top entry, then fail
  Fail,
  Throw,          // label arg
  ThrowRec,       // recovery rule at arg, label in the next slot's arg
  OpenCapture,    // kind aux, key arg
  CloseCapture,
  FullCapture,    // kind aux, key arg, the last len bytes
};

struct Instr {
  Op op;
  uint8_t aux;
  uint16_t len;
  int32_t arg;
};

constexpr int kSetSlots = int(sizeof(CharSet) / sizeof(Instr));

inline int string_slots(int len) { return (len + int(sizeof(Instr)) - 1) / int(sizeof(Instr)); }
inline const CharSet& set_after(const Instr* i) { return *reinterpret_cast<const CharSet*>(i + 1); }

struct Program {
  Instr code[1];  // as many as the compiler produced
};

}  // namespace lpl
