// The matching loop. It never calls into Lua, so it cannot raise errors;
// problems come back as outcomes.
#include "vm.h"

#include <cstdlib>
#include <cstring>

namespace lpl {

namespace {

// Interprets a compiled program over the subject, using an explicit backtrack stack and an array
// of capture records, both kept in the caller's buffers for reuse. Choices, predicates and calls
// push entries on the same stack. A step that cannot match jumps to fail, which discards call
// entries until it reaches a choice or predicate, then restores its position and capture count.
// The base entry in slot 0 ends that search and so the match.
enum EntryKind : int32_t { kBase, kChoice, kPredicate, kCall };

// Doubles the capacity until it fits: from 64, a request for 200 gives 256. The block may move, so
// callers must reload cached pointers afterwards. When realloc fails, the old block remains in
// place and is still owned by the buffers.
template <typename T>
bool grow(T*& items, size_t& capacity, size_t wanted) {
  if (wanted <= capacity) return true;
  size_t n = capacity ? capacity : 64;
  while (n < wanted) n *= 2;
  void* p = std::realloc(items, n * sizeof(T));
  if (!p) return false;
  items = static_cast<T*>(p);
  capacity = n;
  return true;
}

inline bool in_set(const Instr* i, unsigned char c) { return set_after(i).has(c); }

}  // namespace

MatchResult run(const Program* program, const char* s, const char* e, const char* start,
                MatchBuffers& buf) {
  const Instr* const code = program->code;
  const Instr* pc = code;
  const char* pos = start;
  const char* far = start;
  int32_t label = 0;

  // The number of entries this match may use before it has to ask for more. It is tracked apart
  // from the buffer's capacity, which may be larger after an earlier match.
  int64_t room = kInitialStack;
  if (!grow(buf.stack, buf.stack_capacity, size_t(room))) return {Outcome::NoMemory, nullptr, nullptr, 0, 0};
  if (!grow(buf.captures, buf.capture_capacity, 64)) return {Outcome::NoMemory, nullptr, nullptr, 0, 0};
  BacktrackEntry* stack = buf.stack;
  Capture* caps = buf.captures;
  size_t capcap = buf.capture_capacity;
  int64_t top = 1;
  int32_t ncaps = 0;
  stack[0] = BacktrackEntry{pos, nullptr, 0, kBase};

// Doubles the room but caps it at max_stack: with room 300 and a limit of 400, the next size is
// 400. Saving ncaps lets a later failure drop newer captures just by resetting the count.
#define PUSH_ENTRY(P, R, K)                                                        \
  do {                                                                             \
    if (top == room) {                                                             \
      if (room >= buf.max_stack) return {Outcome::StackOverflow, nullptr, nullptr, 0, 0}; \
      room = room * 2 < buf.max_stack ? room * 2 : buf.max_stack;                  \
      if (!grow(buf.stack, buf.stack_capacity, size_t(room)))                      \
        return {Outcome::NoMemory, nullptr, nullptr, 0, 0};                        \
      stack = buf.stack;                                                           \
    }                                                                              \
    stack[top++] = BacktrackEntry{(P), (R), ncaps, (K)};                           \
  } while (0)

// Must run before each write to caps[ncaps], since growing can move the array.
#define NEED_CAPTURE()                                                             \
  do {                                                                             \
    if (size_t(ncaps) >= capcap) {                                                 \
      if (!grow(buf.captures, buf.capture_capacity, capcap * 2))                   \
        return {Outcome::NoMemory, nullptr, nullptr, 0, 0};                        \
      caps = buf.captures;                                                         \
      capcap = buf.capture_capacity;                                               \
    }                                                                              \
  } while (0)

  // With GCC and Clang each step jumps straight to the next one's code
  // ("threaded" dispatch), which the processor predicts far better than the
  // one shared jump of a switch.
#if defined(__GNUC__)
#define STEP(name) &&step_##name,
  // Labels and opcodes both come from LPL_OPS, so an opcode indexes its own label.
  static void* const steps[] = {LPL_OPS(STEP)};
#undef STEP
#define CASE(name) case Op::name: step_##name:
#define NEXT goto *steps[int(pc->op)]
#else
#define CASE(name) case Op::name:
#define NEXT continue
#endif

  for (;;) {
    switch (pc->op) {
      CASE(End)
        return {Outcome::Success, pos, far, 0, ncaps};
      CASE(Any)
        if (pos < e) { pos++; pc++; NEXT; }
        goto fail;
      CASE(Char)
        if (pos < e && (unsigned char)*pos == pc->aux) { pos++; pc++; NEXT; }
        goto fail;
      CASE(String) {
        size_t n = pc->len;
        const char* bytes = reinterpret_cast<const char*>(pc + 1);
        size_t avail = size_t(e - pos);
        // Comparing no further than the bytes left keeps the loop inside the subject.
        size_t limit = n < avail ? n : avail;
        size_t k = 0;
        while (k < limit && pos[k] == bytes[k]) k++;
        // Skips the instruction and the slots holding its bytes: at 8 bytes a slot, a 10-byte
        // string takes 2 slots, so pc moves by 3.
        if (k == n) { pos += n; pc += 1 + string_slots(int(n)); NEXT; }
        // Moves to the first differing byte so that fail can record it as the farthest point:
        // "abcd" against "abx" reports the x. Backtracking then restores the position.
        pos += k;
        goto fail;
      }
      CASE(Set)
        if (pos < e && in_set(pc, (unsigned char)*pos)) { pos++; pc += 1 + kSetSlots; NEXT; }
        goto fail;
      CASE(Dispatch) {
        const auto* table = reinterpret_cast<const unsigned char*>(code + pc->arg);
        int32_t entry;
        // Two lookups: the byte, or 256 at the end of the subject, selects a class, and the class
        // selects an entry. An entry of 25 consumes the byte and goes to instruction 12; 24 goes
        // there without consuming.
        std::memcpy(&entry, table + kTableEntriesOffset +
                                sizeof(int32_t) * table[pos < e ? (unsigned char)*pos : kEndOfSubject], sizeof entry);
        pos += entry & 1;
        pc = code + (entry >> 1);
        NEXT;
      }
      // Guards leave the position alone and jump instead of failing, so they do not touch far.
      CASE(TestAny)
        pc = pos < e ? pc + 1 : code + pc->arg;
        NEXT;
      CASE(TestChar)
        pc = (pos < e && (unsigned char)*pos == pc->aux) ? pc + 1 : code + pc->arg;
        NEXT;
      CASE(TestSet)
        pc = (pos < e && in_set(pc, (unsigned char)*pos)) ? pc + 1 + kSetSlots : code + pc->arg;
        NEXT;
      CASE(Span) {
        const CharSet& set = set_after(pc);
        while (pos < e && set.has((unsigned char)*pos)) pos++;
        pc += 1 + kSetSlots;
        NEXT;
      }
      // Measured from the start of the subject, not of the match, so it may look at bytes before
      // the initial position.
      CASE(Behind)
        if (pos - s < pc->arg) goto fail;
        pos -= pc->arg;
        pc++;
        NEXT;
      CASE(Jmp)
        pc = code + pc->arg;
        NEXT;
      CASE(Choice)
        PUSH_ENTRY(pos, code + pc->arg, kChoice);
        pc++;
        NEXT;
      CASE(PredChoice)
        PUSH_ENTRY(pos, code + pc->arg, kPredicate);
        pc++;
        NEXT;
      // The position is null because fail skips call entries and never resumes from one.
      CASE(Call)
        PUSH_ENTRY(nullptr, pc + 1, kCall);
        pc = code + pc->arg;
        NEXT;
      // The top entry must be the one its call pushed, so entries made inside the rule have to be
      // gone by now.
      CASE(Ret)
        pc = stack[--top].resume;
        NEXT;
      CASE(Commit)
        top--;
        pc = code + pc->arg;
        NEXT;
      // Reuses the entry of a loop, so repetition does not grow the stack; a later failure resumes
      // with the progress made so far.
      CASE(PartialCommit)
        stack[top - 1].pos = pos;
        stack[top - 1].captures = ncaps;
        pc = code + pc->arg;
        NEXT;
      CASE(BackCommit)
        top--;
        pos = stack[top].pos;
        ncaps = stack[top].captures;
        pc = code + pc->arg;
        NEXT;
      // Drops this construct's own entry, so the failure goes to whatever encloses it.
      CASE(FailTwice)
        top--;
        goto fail;
      CASE(Fail)
        goto fail;
      CASE(Throw) CASE(ThrowRec) {
        // Looks for the innermost predicate, passing over choices as well as calls: an ordinary
        // choice does not catch a label. Reaching slot 0 means there is none.
        int64_t k = top - 1;
        while (k > 0 && stack[k].kind != kPredicate) k--;
        // Set even if matching got further earlier, so a label is reported at the place it was
        // thrown.
        far = pos;
        if (k > 0) {  // inside a predicate: its operand is abandoned
          label = 0;
          top = k;
          pos = stack[k].pos;
          ncaps = stack[k].captures;
          pc = stack[k].resume;
          NEXT;
        }
        if (pc->op == Op::Throw) return {Outcome::Failure, nullptr, far, pc->arg, 0};
        label = pc[1].arg;
        // Calls the recovery rule like any other; returning to pc + 2 steps over the slot that
        // holds the label.
        PUSH_ENTRY(nullptr, pc + 2, kCall);
        pc = code + pc->arg;
        NEXT;
      }
      CASE(OpenCapture)
        NEED_CAPTURE();
        caps[ncaps++] = Capture{pos, pc->arg, 0, pc->aux, 0};
        pc++;
        NEXT;
      CASE(CloseCapture) {
        Capture* last = ncaps > 0 ? &caps[ncaps - 1] : nullptr;
        // If the newest record is still open, nothing was captured inside it, so it can be closed
        // in place: opened at 3 and closed at 8, it gets length 5. Longer spans do not fit the
        // 16-bit length and need a separate close record.
        if (last && !last->full && last->kind != kCapClose && pos - last->s <= 0xFFFF) {
          last->len = uint16_t(pos - last->s);  // nothing inside: make it a full capture
          last->full = 1;
        } else {
          NEED_CAPTURE();
          caps[ncaps++] = Capture{pos, 0, 0, kCapClose, 0};
        }
        pc++;
        NEXT;
      }
      CASE(FullCapture)
        NEED_CAPTURE();
        // The bytes were already consumed, so the capture starts len bytes back.
        caps[ncaps++] = Capture{pos - pc->len, pc->arg, pc->len, pc->aux, 1};
        pc++;
        NEXT;
    }
  fail:
    // Has to come before the loop below, which overwrites pos with the saved position.
    if (pos > far) far = pos;
    label = 0;
    for (;;) {
      BacktrackEntry& entry = stack[--top];
      if (entry.kind == kCall) continue;
      if (entry.kind == kBase) return {Outcome::Failure, nullptr, far, label, 0};
      pos = entry.pos;
      ncaps = entry.captures;
      pc = entry.resume;
      break;
    }
    NEXT;
  }
#undef CASE
#undef NEXT
#undef PUSH_ENTRY
#undef NEED_CAPTURE
}

}  // namespace lpl
