// The instruction set the compiler produces and the matcher runs.
#pragma once

#include "charset.h"

#include <cstdint>

namespace lpl {

// The steps, in the order of their codes (the matcher's dispatch table
// follows this list).
#define LPL_OPS(X)                                                                     \
  X(End)            /* the match succeeded */                                          \
  X(Any)            /* consume one byte */                                             \
  X(Char)           /* consume the byte aux */                                         \
  X(String)         /* consume the len bytes stored in the following slots */          \
  X(Set)            /* consume one byte of the set in the following slots */           \
  X(TestAny)        /* guards: jump to arg unless the byte would be accepted */        \
  X(TestChar)                                                                          \
  X(TestSet)                                                                           \
  X(Span)           /* consume bytes while they are in the set */                      \
  X(Behind)         /* step back arg bytes */                                          \
  X(Jmp)                                                                               \
  X(Choice)         /* push a backtrack entry resuming at arg */                       \
  X(PredChoice)     /* the same, marking a predicate */                                \
  X(Call)           /* push a return address and jump to arg */                        \
  X(Ret)                                                                               \
  X(Commit)         /* drop the top entry and jump to arg */                           \
  X(PartialCommit)  /* renew the top entry with the current state and jump */          \
  X(BackCommit)     /* restore the top entry's state, drop it and jump */              \
  X(FailTwice)      /* drop the top entry, then fail */                                \
  X(Fail)                                                                              \
  X(Throw)          /* label arg */                                                    \
  X(ThrowRec)       /* recovery rule at arg, label in the next slot's arg */           \
  X(OpenCapture)    /* kind aux, key arg */                                            \
  X(CloseCapture)                                                                      \
  X(FullCapture)    /* kind aux, key arg, the last len bytes */                        \
  X(Dispatch)       /* folded guards: the table at arg says where the next byte leads */

#define LPL_OP_NAME(name) name,
enum class Op : uint8_t { LPL_OPS(LPL_OP_NAME) };
#undef LPL_OP_NAME

struct Instr {
  Op op;
  uint8_t aux;
  uint16_t len;
  int32_t arg;
};

constexpr int kSetSlots = int(sizeof(CharSet) / sizeof(Instr));

// A Dispatch table: a class per next byte (index 256: no byte left), then
// from kTableEntriesOffset on, per class, the place to go times 2, plus 1 when
// the byte is consumed.
constexpr int kEndOfSubject = 256;
constexpr int kTableEntries = kEndOfSubject + 1;
constexpr int kTableEntriesOffset = (kTableEntries + 3) / 4 * 4;

inline int string_slots(int len) { return (len + int(sizeof(Instr)) - 1) / int(sizeof(Instr)); }
inline const CharSet& set_after(const Instr* i) { return *reinterpret_cast<const CharSet*>(i + 1); }

struct Program {
  Instr code[1];  // as many as the compiler produced
};

}  // namespace lpl
