// Fuzzes the lpeglabel module through the Lua API: the input is read as a
// recipe for a pattern expression (literals, sets, operators, captures,
// throws, lookbehinds, grammars and deep nesting), which is built and then
// matched against the rest of the input in a fresh Lua state. Errors raised
// by the module are expected; crashes, sanitizer reports and malformed
// results are not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
int luaopen_lpeglabel(lua_State *L);
}

namespace {

// Reads the fuzz input byte by byte; past its end every read gives 0.
class Reader {
 public:
  Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  unsigned byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool done() const { return pos_ >= size_; }
  std::string rest() const {
    return std::string(reinterpret_cast<const char *>(data_) + pos_, size_ - pos_);
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

// A Lua string literal of up to n bytes of input, every byte escaped.
std::string literal(Reader &in, unsigned n) {
  std::string s = "\"";
  for (unsigned i = 0; i < n; i++) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\%u", in.byte());
    s += buf;
  }
  return s + "\"";
}

std::string small_int(Reader &in) { return std::to_string(int(in.byte() % 7) - 3); }

// Counted repetitions copy their operand, so nested ones multiply the size
// of the tree, and the compiler looks into a rule again at every reference:
// `weight` is the number of copies the enclosing repetitions make, and counts
// are cut so that it stays below kMaxWeight.
constexpr long kMaxWeight = 256;

std::string count(Reader &in, unsigned range, bool negative, long *weight) {
  long n = long(in.byte() % range);
  if (*weight * (n + 1) > kMaxWeight) n = 1;
  *weight *= n + 1;
  return std::string(negative ? "-" : "") + std::to_string(n);
}

std::string expression(Reader &in, int depth, long weight);

std::string grammar(Reader &in, int depth, long weight) {
  std::string g = "m.P{\"S\"";
  const char *names[] = {"S", "A", "B"};
  for (const char *name : names) g += std::string(", ") + name + " = " + expression(in, depth + 1, weight);
  return g + "}";
}

std::string expression(Reader &in, int depth, long weight) {
  unsigned op = in.byte();
  if (depth > 7 || in.done()) op %= 4;
  switch (op % 26) {
    case 0: return "m.P(" + literal(in, in.byte() % 5) + ")";
    case 1: return "m.P(" + small_int(in) + ")";
    case 2: return "m.S(" + literal(in, in.byte() % 4) + ")";
    case 3: return "m.R(" + literal(in, 2) + ")";
    case 4: return "(" + expression(in, depth + 1, weight) + " * " + expression(in, depth + 1, weight) + ")";
    case 5: return "(" + expression(in, depth + 1, weight) + " + " + expression(in, depth + 1, weight) + ")";
    case 6: return "(" + expression(in, depth + 1, weight) + " - " + expression(in, depth + 1, weight) + ")";
    case 7: return "-" + expression(in, depth + 1, weight);
    case 8: return "#" + expression(in, depth + 1, weight);
    case 9: {
      std::string n = count(in, 4, in.byte() % 2, &weight);
      return "(" + expression(in, depth + 1, weight) + ")^" + n;
    }
    case 10: return "m.C(" + expression(in, depth + 1, weight) + ")";
    case 11: return "m.Ct(" + expression(in, depth + 1, weight) + ")";
    case 12: return "m.Cg(" + expression(in, depth + 1, weight) + ", \"k" + std::to_string(in.byte() % 3) + "\")";
    case 13: return "m.Cg(" + expression(in, depth + 1, weight) + ")";
    case 14: return "m.Cc(" + std::to_string(in.byte()) + ", nil)";
    case 15: return "m.T(\"L" + std::to_string(in.byte() % 4) + "\")";
    case 16: return "m.B(" + expression(in, depth + 1, weight) + ")";
    case 17: return grammar(in, depth, weight);
    case 18: return "m.V(\"" + std::string(1, "SAB"[in.byte() % 3]) + "\")";
    case 19: return in.byte() % 2 ? "m.P(true)" : "m.P(false)";
    case 20: {  // deep nesting of captures, towards and past the limit
      if (weight > 16) return "m.C(" + expression(in, depth + 1, weight) + ")";
      int n = 150 + int(in.byte());
      const char *wrap = in.byte() % 2 ? "m.Ct" : "m.C";
      return "nest(" + std::string(wrap) + ", " + std::to_string(n) + ", " + expression(in, depth + 1, weight) + ")";
    }
    case 21: return "m.T(\"" + std::string(1, "SAB"[in.byte() % 3]) + "\")";  // may name a rule
    case 22: case 23: {
      std::string n = count(in, 40, op % 26 == 23, &weight);
      return "(" + expression(in, depth + 1, weight) + ")^" + n;
    }
    default: return "m.P(" + literal(in, 1 + in.byte() % 8) + ")";
  }
}

const char *kDriver = R"(
local m, src, subject, init, maxstack = ...
local function nest(f, n, p) for _ = 1, n do p = f(p) end return p end
local chunk = load("local m, nest = ... return " .. src, "=fuzz")
if not chunk then return end
m.setmaxstack(maxstack)
local ok, p = pcall(chunk, m, nest)
if not ok then return end
local function check(ok, a, b, c, ...)
  if not ok then return end
  if a == nil then
    assert(type(b) == "string" or math.type(b) == "integer", "bad label")
    assert(math.type(c) == "integer", "bad position")
    assert(select("#", ...) == 0, "extra results")
  end
end
check(pcall(m.match, p, subject, init))
check(pcall(m.match, p, subject))
)";

// Keeps one state's memory bounded so that huge patterns end in a memory
// error instead of exhausting the fuzzer.
struct Budget {
  size_t used = 0;
  static constexpr size_t kLimit = size_t(256) << 20;
};

void *limited_alloc(void *ud, void *ptr, size_t old_size, size_t new_size) {
  auto *budget = static_cast<Budget *>(ud);
  if (ptr == nullptr) old_size = 0;
  if (new_size == 0) {
    std::free(ptr);
    budget->used -= old_size;
    return nullptr;
  }
  if (new_size > old_size && budget->used + (new_size - old_size) > Budget::kLimit) return nullptr;
  void *p = std::realloc(ptr, new_size);
  if (p) budget->used = budget->used + new_size - old_size;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Reader in(data, size);
  int init = int(in.byte() % 9) - 4;
  int maxstack = in.byte() % 4 == 0 ? 10 + int(in.byte()) * 8 : 400;
  std::string src = expression(in, 0, 1);
  std::string subject = in.rest();
  if (std::getenv("FUZZ_LPEGLABEL_SHOW"))  // to turn a found input into a test case
    std::fprintf(stderr, "init %d, maxstack %d, subject of %zu bytes\n%s\n", init, maxstack,
                 subject.size(), src.c_str());

  Budget budget;
  lua_State *L = lua_newstate(limited_alloc, &budget);
  if (!L) return 0;
  luaL_openlibs(L);
  luaL_requiref(L, "lpeglabel", luaopen_lpeglabel, 0);
  if (luaL_loadstring(L, kDriver) != LUA_OK) std::abort();
  lua_pushvalue(L, -2);
  lua_pushlstring(L, src.data(), src.size());
  lua_pushlstring(L, subject.data(), subject.size());
  lua_pushinteger(L, init);
  lua_pushinteger(L, maxstack);
  if (lua_pcall(L, 5, 0, 0) != LUA_OK) {
    const char *msg = lua_tostring(L, -1);
    // Only a memory error may escape the driver's own pcalls.
    if (!msg || std::string(msg).find("not enough memory") == std::string::npos) {
      std::fprintf(stderr, "driver failed: %s\nsource: %s\n", msg ? msg : "?", src.c_str());
      std::abort();
    }
  }
  lua_close(L);
  return 0;
}
