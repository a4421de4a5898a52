// A set of byte values, one bit per byte.
#pragma once

#include <cstdint>
#include <cstring>

namespace lpl {

// Byte c is bit c % 8 of bits[c / 8]: 'A' (65) is bit 1 of bits[8]. A plain declaration leaves the
// bits uninitialized, so start from none or all, or assign every byte.
struct CharSet {
  uint8_t bits[32];

  static CharSet none() { CharSet s; std::memset(s.bits, 0, sizeof s.bits); return s; }
  static CharSet all() { CharSet s; std::memset(s.bits, 0xFF, sizeof s.bits); return s; }
  static CharSet single(unsigned char c) { CharSet s = none(); s.add(c); return s; }

  bool has(unsigned char c) const { return (bits[c >> 3] >> (c & 7)) & 1; }
  void add(unsigned char c) { bits[c >> 3] |= uint8_t(1u << (c & 7)); }

  CharSet operator|(const CharSet& o) const { CharSet r; for (int i = 0; i < 32; i++) r.bits[i] = bits[i] | o.bits[i]; return r; }
  CharSet operator&(const CharSet& o) const { CharSet r; for (int i = 0; i < 32; i++) r.bits[i] = bits[i] & o.bits[i]; return r; }
  // Keeps the members that o lacks: {a, b} minus {b, c} is {a}.
  CharSet minus(const CharSet& o) const { CharSet r; for (int i = 0; i < 32; i++) r.bits[i] = bits[i] & ~o.bits[i]; return r; }
  // The operand is promoted to int before the inversion; the cast keeps the low eight bits.
  CharSet complement() const { CharSet r; for (int i = 0; i < 32; i++) r.bits[i] = uint8_t(~bits[i]); return r; }

  // Stops at the first shared member. An empty set is disjoint from every set, itself included.
  bool disjoint(const CharSet& o) const {
    for (int i = 0; i < 32; i++) if (bits[i] & o.bits[i]) return false;
    return true;
  }
  bool empty() const { for (int i = 0; i < 32; i++) if (bits[i]) return false; return true; }
  bool full() const { for (int i = 0; i < 32; i++) if (bits[i] != 0xFF) return false; return true; }

  // The single member, or -1 when the set holds zero or several bytes.
  int only_member() const {
    int found = -1;
    for (int c = 0; c < 256; c++) {
      if (has((unsigned char)c)) {
        // A second member settles the answer, so the scan ends early.
        if (found >= 0) return -1;
        found = c;
      }
    }
    return found;
  }
};

}  // namespace lpl
