// Code generation. Each construct is emitted in the shape that decides
// which parts are guarded by a first-byte test, which take a backtrack
// entry, and where a failure is counted.
#include "compiler.h"

#include "analysis.h"
#include "guard_tables.h"
#include "stack_guard.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace lpl {

namespace {

// A call whose target is not known yet, since a rule may be called before its code exists. link
// fills in the address from rule_address_.
struct CallFixup {
  int32_t at;
  const Node* rule;
  bool reference;  // a rule reference, which becomes a jump in tail position
};

// gen appends to code_ in one pass and patches forward jumps as soon as their targets are reached;
// only calls wait in calls_. generate must have finished before link runs, which needs the closing
// End and an address for each called rule.
class Compiler {
 public:
  // Generates the code of tree; may be abandoned by check_stack.
  void generate(const Node* tree) {
    gen(tree, false, CharSet::all());
    emit(Op::End);
  }

  Program* link() {
    // Addresses and tail jumps must be final before fold_guard_chains runs, because it follows
    // each Jmp through its arg.
    for (const CallFixup& f : calls_) {
      code_[f.at].arg = rule_address_.at(f.rule);
      // If only jumps lie between the call and a Ret, the callee's own Ret can return straight to
      // the outer caller. Such a call needs no return entry, so tail recursion does not grow the
      // stack.
      if (f.reference && code_[final_target(f.at + 1)].op == Op::Ret) code_[f.at].op = Op::Jmp;
    }
    GuardTables folded = fold_guard_chains(code_);
    size_t slots = code_.size() + folded.tables.size();
    auto* program = static_cast<Program*>(std::malloc(sizeof(Program) + slots * sizeof(Instr)));
    if (!program) return nullptr;
    std::memcpy(program->code, code_.data(), code_.size() * sizeof(Instr));
    if (!folded.tables.empty())
      std::memcpy(program->code + code_.size(), folded.tables.data(), folded.tables.size() * sizeof(Instr));
    // Only the copy in program is changed. g.table already counts from the start of the code, as
    // the tables lie directly behind it, and the guard's old target may be overwritten because the
    // table holds that outcome.
    for (const GuardTables::Guard& g : folded.guards) {
      program->code[g.at].op = Op::Dispatch;
      program->code[g.at].arg = g.table;
    }
    return program;
  }

 private:
  std::vector<Instr> code_;
  std::vector<CallFixup> calls_;
  std::unordered_map<const Node*, int32_t> rule_address_;

  int32_t here() const { return int32_t(code_.size()); }

  int32_t emit(Op op, uint8_t aux = 0, uint16_t len = 0, int32_t arg = 0) {
    code_.push_back(Instr{op, aux, len, arg});
    return here() - 1;
  }

  // The set lies as raw bytes in the slots behind its instruction, so a walk over the code has to
  // skip them. The address is taken after the resize, which may move code_.
  void emit_set_slots(const CharSet& set) {
    size_t at = code_.size();
    code_.resize(at + kSetSlots);
    std::memcpy(&code_[at], &set, sizeof set);
  }

  // A negative at stands for a guard or entry that was not emitted, so callers can patch without
  // checking first.
  void patch(int32_t at, int32_t target) {
    if (at >= 0) code_[at].arg = target;
  }

  int32_t final_target(int32_t at) const {
    while (code_[at].op == Op::Jmp) at = code_[at].arg;
    return at;
  }

  void emit_match(const CharSet& set) {
    int only = set.only_member();
    if (set.full()) {
      emit(Op::Any);
    } else if (only >= 0) {
      emit(Op::Char, uint8_t(only));
    } else {
      emit(Op::Set);
      emit_set_slots(set);
    }
  }

  // A guard jumping (target patched later) when the byte is not in set.
  int32_t emit_test(const CharSet& set) {
    // A guard leaves the byte unread, so the code behind it still has to match that byte. A full
    // set becomes TestAny, which fails only at the end of the subject.
    int only = set.only_member();
    int32_t at;
    if (set.full()) {
      at = emit(Op::TestAny);
    } else if (only >= 0) {
      at = emit(Op::TestChar, uint8_t(only));
    } else {
      at = emit(Op::TestSet);
      emit_set_slots(set);
    }
    return at;
  }

  void emit_string(const std::vector<unsigned char>& bytes) {
    emit(Op::String, 0, uint16_t(bytes.size()));
    size_t at = code_.size();
    code_.resize(at + string_slots(int(bytes.size())));
    std::memcpy(&code_[at], bytes.data(), bytes.size());
  }

  // A run of literal bytes at the head of a sequence becomes one String
  // step; returns what follows the run, or nullptr when nothing does.
  const Node* gen_literal_run(const Node* t) {
    std::vector<unsigned char> bytes;
    // The length must fit the 16-bit len field, so a longer run is cut here and gen goes on with
    // the rest. For SEQ(a, SEQ(b, Any)) the run is "ab" and Any is returned.
    while (t && bytes.size() < 0xFFFF) {
      if (t->tag == Tag::Byte) {
        bytes.push_back((unsigned char)t->n);
        t = nullptr;
      } else if (t->tag == Tag::Seq && sib1(t)->tag == Tag::Byte) {
        bytes.push_back((unsigned char)sib1(t)->n);
        t = sib2(t);
      } else {
        break;
      }
    }
    if (bytes.size() == 1) emit(Op::Char, bytes[0]);
    else emit_string(bytes);
    return t;
  }

  // ot means that t ends the first branch of an option (a choice with True) whose backtrack entry
  // is still open, so t may reuse that entry. follow holds the bytes that may come after t; the
  // full set means nothing is known. Second siblings are handled by looping, so long sequences do
  // not deepen the recursion.
  void gen(const Node* t, bool ot, const CharSet& follow) {
    check_stack();
    for (;;) {
      switch (t->tag) {
        case Tag::Byte:
          emit(Op::Char, uint8_t(t->n));
          return;
        case Tag::Set: case Tag::Any:
          emit_match(charset_of(t));
          return;
        case Tag::True:
          return;
        case Tag::False:
          emit(Op::Fail);
          return;
        case Tag::Seq: {
          if (sib1(t)->tag == Tag::Byte && (sib2(t)->tag == Tag::Byte ||
              (sib2(t)->tag == Tag::Seq && sib1(sib2(t))->tag == Tag::Byte))) {
            t = gen_literal_run(t);
            if (!t) return;
            break;
          }
          const Node* a = sib1(t);
          CharSet follow_a = CharSet::all();
          if (needs_follow(a)) first_set(sib2(t), follow, &follow_a);
          gen(a, false, follow_a);
          t = sib2(t);
          break;
        }
        case Tag::Choice:
          gen_choice(t, ot, follow);
          return;
        case Tag::Rep:
          gen_rep(sib1(t), ot, follow);
          return;
        case Tag::Not:
          gen_not(sib1(t));
          return;
        case Tag::And: {
          // On success BackCommit returns to the saved position and jumps past the Fail. On
          // failure the entry leads to the Fail, which passes the failure on.
          int32_t choice = emit(Op::PredChoice);
          gen(sib1(t), false, CharSet::all());
          int32_t commit = emit(Op::BackCommit);
          patch(choice, here());
          emit(Op::Fail);
          patch(commit, here());
          return;
        }
        case Tag::Behind:
          if (t->n > 0) emit(Op::Behind, 0, 0, t->n);
          t = sib1(t);
          ot = false;
          break;
        case Tag::Capture:
          gen_capture(t, follow);
          return;
        case Tag::Grammar:
          gen_grammar(t);
          return;
        case Tag::Call:
          calls_.push_back(CallFixup{emit(Op::Call), sib2(t), true});
          return;
        case Tag::Throw:
          if (t->ps != 0) {
            // The recovery rule returns two steps on, behind the Throw that carries the label. The
            // fixup is no plain reference, so link never turns it into a Jmp.
            calls_.push_back(CallFixup{emit(Op::ThrowRec), sib2(t), false});
            emit(Op::Throw, 0, 0, t->key);
          } else {
            emit(Op::Throw, 0, 0, t->key);
          }
          return;
        case Tag::Rule: case Tag::Ref:
          return;  // never reached: rules are compiled with their grammar, references are resolved
      }
    }
  }

  void gen_choice(const Node* t, bool ot, const CharSet& follow) {
    const Node* a = sib1(t);
    const Node* b = sib2(t);
    CharSet first_a;
    bool usable = first_set(a, CharSet::all(), &first_a);
    CharSet first_b;
    bool exclusive = headfail(a);
    if (!exclusive && usable) {
      first_set(b, follow, &first_b);
      exclusive = first_a.disjoint(first_b);
    }
    // Without an entry, a failure inside a must be one that b could not have repaired: either a
    // fails only on its first byte, or no byte starts both. For "ab" + "cd" the sets are {a} and
    // {c}, giving TestChar a, String "ab", Jmp to the end, String "cd".
    if (exclusive) {
      int32_t test = emit_test(first_a);
      gen(a, false, follow);
      int32_t jump = b->tag == Tag::True ? -1 : emit(Op::Jmp);
      patch(test, here());
      gen(b, ot, follow);
      patch(jump, here());
    } else if (ot && b->tag == Tag::True) {
      // The enclosing entry already leads to where an empty b would go on, so moving it to the
      // current position replaces a Choice and Commit pair.
      emit(Op::PartialCommit, 0, 0, here() + 1);
      gen(a, true, CharSet::all());
    } else {
      int32_t test = usable ? emit_test(first_a) : -1;
      int32_t choice = emit(Op::Choice);
      gen(a, b->tag == Tag::True, CharSet::all());
      int32_t commit = emit(Op::Commit);
      patch(choice, here());
      patch(test, here());
      gen(b, ot, follow);
      patch(commit, here());
    }
  }

  void gen_rep(const Node* p, bool ot, const CharSet& follow) {
    if (is_charset(p)) {
      emit(Op::Span);
      emit_set_slots(charset_of(p));
      return;
    }
    CharSet first_p;
    bool usable = first_set(p, CharSet::all(), &first_p);
    // No entry is needed if p can fail only on its first byte, or if what follows cannot start
    // like p. With p = "ab" and follow {c}, an "a" without a "b" fails the loop, but "c" could not
    // have matched there either.
    if (headfail(p) || (usable && first_p.disjoint(follow))) {
      int32_t loop = here();
      int32_t test = emit_test(first_p);
      gen(p, false, CharSet::all());
      emit(Op::Jmp, 0, 0, loop);
      patch(test, here());
      return;
    }
    int32_t test = usable ? emit_test(first_p) : -1;
    int32_t choice = -1;
    if (ot) emit(Op::PartialCommit, 0, 0, here() + 1);
    else choice = emit(Op::Choice);
    int32_t loop = here();
    gen(p, false, CharSet::all());
    // Each finished round moves the one entry to the new position, so a failing round gives back
    // only its own input and the stack stays level.
    emit(Op::PartialCommit, 0, 0, loop);
    patch(choice, here());
    patch(test, here());
  }

  void gen_not(const Node* p) {
    CharSet first_p;
    bool usable = first_set(p, CharSet::all(), &first_p);
    int32_t test = usable ? emit_test(first_p) : -1;
    // Once the guard has let the byte through, a headfail p is sure to match, so the predicate
    // fails at once. Otherwise p has to be tried, and FailTwice also drops the entry that would
    // have meant success.
    if (headfail(p)) {
      if (test < 0) test = emit_test(first_p);
      emit(Op::Fail);
    } else {
      int32_t choice = emit(Op::PredChoice);
      gen(p, false, CharSet::all());
      emit(Op::FailTwice);
      patch(choice, here());
    }
    patch(test, here());
  }

  void gen_capture(const Node* t, const CharSet& follow) {
    const Node* p = sib1(t);
    // A body of known length without captures needs one step after it: "abc" gives String and then
    // FullCapture with len 3. Inner captures need the open and close pair to nest in.
    int len = may_capture(p, tree_size(p)) ? -1 : fixed_length(p);
    if (len >= 0 && len <= 0xFFFF) {
      gen(p, false, follow);
      emit(Op::FullCapture, t->cap, uint16_t(len), t->key);
    } else {
      emit(Op::OpenCapture, t->cap, 0, t->key);
      gen(p, false, follow);
      emit(Op::CloseCapture);
    }
  }

  void gen_grammar(const Node* g) {
    calls_.push_back(CallFixup{emit(Op::Call), sib1(g), false});
    int32_t jump = emit(Op::Jmp);
    for (const Node* rule = sib1(g); rule->tag == Tag::Rule; rule = sib2(rule)) {
      // resolve marks each rule that is referred to, so a skipped rule has no call waiting for its
      // address. The start rule is marked by build_grammar.
      if (!(rule->cap & kRuleUsed)) continue;
      rule_address_[rule] = here();
      gen(sib1(rule), false, CharSet::all());
      emit(Op::Ret);
    }
    patch(jump, here());
  }
};

}  // namespace

CompileResult compile(const Node* tree) {
  // The compiler lives outside the bounded walk, so that abandoning the walk
  // leaves it to be destroyed here.
  try {
    Compiler c;
    struct Job {
      Compiler* c;
      const Node* tree;
    } job{&c, tree};
    bool done = run_bounded([](void* p) {
      auto* j = static_cast<Job*>(p);
      j->c->generate(j->tree);
    }, &job);
    if (!done) return {nullptr, CompileError::TooComplex};
    Program* program = c.link();
    return {program, program ? CompileError::None : CompileError::NoMemory};
  } catch (const std::bad_alloc&) {
    return {nullptr, CompileError::NoMemory};
  }
}

// Pairs with the malloc in link; null is accepted.
void free_program(Program* program) { std::free(program); }

}  // namespace lpl
