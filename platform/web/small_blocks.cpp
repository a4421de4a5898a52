#include "small_blocks.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kGrain = 8;  // every block is aligned as malloc's are
constexpr size_t kLargest = 256;
constexpr size_t kSizes = kLargest / kGrain + 1;
constexpr size_t kPiece = 256 * 1024;

struct SmallBlocks {
  void *freed[kSizes] = {};  // by size in grains, each block holding the next
  char *next = nullptr;      // the uncut rest of the newest piece
  char *end = nullptr;
  void *pieces = nullptr;    // each piece begins with the one before it
};

size_t grains(size_t size) { return (size + kGrain - 1) / kGrain; }

void *take(SmallBlocks *blocks, size_t size) {
  const size_t n = grains(size);
  if (void *block = blocks->freed[n]) {
    blocks->freed[n] = *static_cast<void **>(block);
    return block;
  }
  if (blocks->end - blocks->next < static_cast<std::ptrdiff_t>(n * kGrain)) {
    char *piece = static_cast<char *>(std::malloc(kPiece));
    if (piece == nullptr) return nullptr;
    *reinterpret_cast<void **>(piece) = blocks->pieces;
    blocks->pieces = piece;
    blocks->next = piece + kGrain;
    blocks->end = piece + kPiece;
  }
  void *block = blocks->next;
  blocks->next += n * kGrain;
  return block;
}

void give(SmallBlocks *blocks, void *block, size_t size) {
  if (size > kLargest) {
    std::free(block);
    return;
  }
  const size_t n = grains(size);
  *static_cast<void **>(block) = blocks->freed[n];
  blocks->freed[n] = block;
}

// Lua's allocator: `old` is the size of `block`, or the kind of object
// when there is no block.
void *allocate(void *ud, void *block, size_t old, size_t size) {
  auto *blocks = static_cast<SmallBlocks *>(ud);
  if (block == nullptr) old = 0;
  if (size == 0) {
    if (block != nullptr) give(blocks, block, old);
    return nullptr;
  }
  if (block != nullptr && old > kLargest && size > kLargest) return std::realloc(block, size);
  if (block != nullptr && old <= kLargest && size <= kLargest && grains(old) == grains(size)) return block;
  void *fresh = size <= kLargest ? take(blocks, size) : std::malloc(size);
  if (fresh == nullptr) {
    // A block shrinks in place when there is no memory for a smaller one.
    return block != nullptr && size <= old ? block : nullptr;
  }
  if (block != nullptr) {
    std::memcpy(fresh, block, old < size ? old : size);
    give(blocks, block, old);
  }
  return fresh;
}

int panic(lua_State *L) {
  const char *message = lua_tostring(L, -1);
  std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
               message != nullptr ? message : "error object is not a string");
  return 0;
}

}  // namespace

lua_State *small_blocks_state() {
  auto *blocks = new (std::nothrow) SmallBlocks;
  if (blocks == nullptr) return nullptr;
  lua_State *L = lua_newstate(allocate, blocks);
  if (L == nullptr) {
    delete blocks;
    return nullptr;
  }
  lua_atpanic(L, panic);
  return L;
}

void small_blocks_close(lua_State *L) {
  void *ud = nullptr;
  lua_getallocf(L, &ud);
  lua_close(L);
  auto *blocks = static_cast<SmallBlocks *>(ud);
  for (void *piece = blocks->pieces; piece != nullptr;) {
    void *before = *static_cast<void **>(piece);
    std::free(piece);
    piece = before;
  }
  delete blocks;
}
