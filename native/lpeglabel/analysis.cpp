// Static analyses over pattern trees.
#include "analysis.h"

#include "stack_guard.h"

namespace lpl {

namespace {

enum class Check { Nullable, NoFail };

// Answers either question with one walk: first children are checked by recursion, while the last
// child continues the loop, so long sequences and choices cost no stack depth. No path of visited
// rules is kept, so a rule must not lead back to itself before some node settles the answer.
bool check(const Node* t, Check what) {
  check_stack();
  for (;;) {
    switch (t->tag) {
      case Tag::Byte: case Tag::Set: case Tag::Any: case Tag::False: case Tag::Throw: case Tag::Ref:
        return false;
      case Tag::True: case Tag::Rep:
        return true;
      // These consume nothing when they succeed, which makes them nullable, but they can fail.
      case Tag::Not: case Tag::Behind:
        return what == Check::Nullable;
      case Tag::And:
        if (what == Check::Nullable) return true;
        t = sib1(t);
        break;
      case Tag::Seq:
        if (!check(sib1(t), what)) return false;
        t = sib2(t);
        break;
      case Tag::Choice:
        if (check(sib1(t), what)) return true;
        t = sib2(t);
        break;
      case Tag::Capture: case Tag::Rule:
        t = sib1(t);
        break;
      case Tag::Call:
        t = call_body(t);
        break;
      case Tag::Grammar:
        t = start_body(t);
        break;
    }
  }
}

}  // namespace

bool nullable(const Node* t) { return check(t, Check::Nullable); }
bool nofail(const Node* t) { return check(t, Check::NoFail); }

// Matters where a test of one byte is to stand for the whole failure check: true means that once
// that byte is accepted, t can no longer fail.
bool headfail(const Node* t) {
  check_stack();
  for (;;) {
    switch (t->tag) {
      case Tag::Byte: case Tag::Set: case Tag::Any: case Tag::False:
        return true;
      case Tag::True: case Tag::Rep: case Tag::Not: case Tag::Behind: case Tag::Throw: case Tag::Ref:
        return false;
      case Tag::Capture: case Tag::And: case Tag::Rule:
        t = sib1(t);
        break;
      case Tag::Call:
        t = call_body(t);
        break;
      case Tag::Grammar:
        t = start_body(t);
        break;
      case Tag::Seq:
        // A second part that can fail would do so after the first has consumed input, so it has to
        // be unable to fail.
        if (!nofail(sib2(t))) return false;
        t = sib1(t);
        break;
      case Tag::Choice:
        if (!headfail(sib1(t))) return false;
        t = sib2(t);
        break;
    }
  }
}

// A false result still leaves a set in out, but t may then succeed at the end of the subject or on
// grounds the set does not cover.
bool first_set(const Node* t, const CharSet& follow, CharSet* out) {
  check_stack();
  switch (t->tag) {
    case Tag::Byte: case Tag::Set: case Tag::Any:
      *out = charset_of(t);
      return true;
    case Tag::False:
      *out = CharSet::none();
      return true;
    case Tag::True:
      *out = follow;
      return false;
    case Tag::Throw: case Tag::Ref:
      *out = CharSet::all();
      return false;
    case Tag::Choice: {
      CharSet a, b;
      bool ua = first_set(sib1(t), follow, &a);
      bool ub = first_set(sib2(t), follow, &b);
      *out = a | b;
      // One alternative that can succeed at the end of the subject is enough to spoil the
      // guarantee for both.
      return ua && ub;
    }
    case Tag::Seq: {
      // The first part must consume something, so what comes after it cannot influence the first
      // byte and the full set stands in for follow.
      if (!nullable(sib1(t))) return first_set(sib1(t), CharSet::all(), out);
      CharSet g;
      // Worked backwards: the second part's set becomes the follow set of the first. For 'a'* then
      // 'b', g is {b}, the repetition gives {a, b} and returns false, yet the result is true
      // because 'b' must still match.
      bool ub = first_set(sib2(t), follow, &g);
      bool ua = first_set(sib1(t), g, out);
      return ua || ub;
    }
    case Tag::Rep: {
      CharSet p;
      // The body's own result is dropped, since zero repetitions succeed whatever the body needs.
      first_set(sib1(t), follow, &p);
      *out = p | follow;
      return false;
    }
    case Tag::And: {
      CharSet p;
      bool u = first_set(sib1(t), follow, &p);
      *out = p & follow;
      return u;
    }
    case Tag::Not:
      // Only a single-byte body can be inverted. For a longer one such as !'ab', a leading 'a' may
      // still be fine, so no byte is excluded beyond follow. Either way the predicate can succeed
      // at the end of the subject, hence false.
      if (is_charset(sib1(t))) {
        *out = charset_of(sib1(t)).complement();
        return false;
      }
      *out = follow;
      return false;
    case Tag::Behind:
      *out = follow;
      return false;
    case Tag::Capture: case Tag::Rule:
      return first_set(sib1(t), follow, out);
    case Tag::Call:
      return first_set(call_body(t), follow, out);
    case Tag::Grammar:
      return first_set(start_body(t), follow, out);
  }
  return false;
}

namespace {

// Rules being followed, innermost first: a rule met again is recursive.
struct RulePath {
  const Node* rule;
  const RulePath* outer;
};

bool on_path(const RulePath* path, const Node* rule) {
  for (const RulePath* p = path; p; p = p->outer)
    if (p->rule == rule) return true;
  return false;
}

// A rule already on the path counts as unable to match empty: an empty match that goes through the
// repeat would also be found without it. This ends the walk on recursive grammars.
bool may_match_empty_in(const Node* t, const RulePath* path) {
  check_stack();
  for (;;) {
    switch (t->tag) {
      case Tag::Throw: {
        // A ps of 0 means there is no recovery rule to follow, so the throw cannot succeed.
        if (t->ps == 0 || on_path(path, sib2(t))) return false;
        RulePath here{sib2(t), path};
        return may_match_empty_in(sib1(sib2(t)), &here);
      }
      case Tag::Seq:
        if (!may_match_empty_in(sib1(t), path)) return false;
        t = sib2(t);
        break;
      case Tag::Choice:
        if (may_match_empty_in(sib1(t), path)) return true;
        t = sib2(t);
        break;
      case Tag::Capture: case Tag::Rule:
        t = sib1(t);
        break;
      case Tag::Call: {
        if (on_path(path, sib2(t))) return false;
        RulePath here{sib2(t), path};
        // A nested call rather than another loop pass, because the path entry must outlive the
        // walk of the body.
        return may_match_empty_in(call_body(t), &here);
      }
      case Tag::Grammar: {
        RulePath here{sib1(t), path};
        return may_match_empty_in(start_body(t), &here);
      }
      default:
        return nullable(t);
    }
  }
}

int fixed_length_in(const Node* t, const RulePath* path) {
  check_stack();
  // Sums the first parts of the sequences passed so far; the final node adds its own length. A
  // byte followed by a two-byte choice gives 1 + 2 = 3.
  int len = 0;
  for (;;) {
    switch (t->tag) {
      case Tag::Byte: case Tag::Set: case Tag::Any:
        return len + 1;
      // Predicates consume nothing, and False never succeeds, so none of them adds to the length.
      case Tag::True: case Tag::False: case Tag::Not: case Tag::And: case Tag::Behind:
        return len;
      case Tag::Rep: case Tag::Throw: case Tag::Ref:
        return -1;
      case Tag::Capture: case Tag::Rule:
        t = sib1(t);
        break;
      case Tag::Grammar:
        t = sib1(t);  // the start rule
        break;
      case Tag::Call: {
        const Node* rule = sib2(t);
        if (on_path(path, rule)) return -1;
        RulePath here{rule, path};
        int n = fixed_length_in(sib1(rule), &here);
        return n < 0 ? -1 : len + n;
      }
      case Tag::Seq: {
        int n = fixed_length_in(sib1(t), path);
        if (n < 0) return -1;
        len += n;
        t = sib2(t);
        break;
      }
      case Tag::Choice: {
        int a = fixed_length_in(sib1(t), path);
        int b = fixed_length_in(sib2(t), path);
        // Both alternatives must be fixed and equal: 'ab' / 'cd' gives 2, 'a' / 'bc' gives -1.
        return (a >= 0 && a == b) ? len + a : -1;
      }
    }
  }
}

}  // namespace

int fixed_length(const Node* t) { return fixed_length_in(t, nullptr); }

bool may_match_empty(const Node* t) { return may_match_empty_in(t, nullptr); }

// Scans the nodes as a flat array, so calls are not followed and no stack is used.
bool has_captures(const Node* t, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (t[i].tag == Tag::Capture) return true;
  return false;
}

bool may_capture(const Node* t, int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    Tag tag = t[i].tag;
    // Calls and recoveries may run rules whose nodes this scan does not visit, so they count as
    // captures without a look at the rule.
    if (tag == Tag::Capture || tag == Tag::Call || (tag == Tag::Throw && t[i].ps != 0)) return true;
  }
  return false;
}

bool needs_follow(const Node* t) {
  for (;;) {
    switch (t->tag) {
      case Tag::Choice: case Tag::Rep:
        return true;
      case Tag::Capture:
        t = sib1(t);
        break;
      case Tag::Seq:
        // Only the last part of a sequence touches what comes after the whole.
        t = sib2(t);
        break;
      default:
        return false;
    }
  }
}

bool empty_code(const Node* t) {
  switch (t->tag) {
    case Tag::True:
      return true;
    case Tag::Behind:
      return t->n == 0 && empty_code(sib1(t));
    case Tag::Seq:
      return empty_code(sib1(t)) && empty_code(sib2(t));
    default:
      return false;
  }
}

}  // namespace lpl
