// Fuzzes the code-page converter and the conversion functions under it (the
// stand-ins for MultiByteToWideChar and WideCharToMultiByte). The first byte
// picks code pages and flags; the rest is the text. Besides memory safety it
// checks what every caller relies on: the sizing pass agrees with the
// conversion, a buffer one unit short is refused, valid UTF-8 survives a
// round trip, and text decoded from CP932 encodes back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "code_page_conversion.h"
#include "winnls_standin.h"

namespace {

constexpr UINT kCodePages[] = {932, CP_UTF8, 0, 1252};

// A broken promise is reported like a crash, with the line that checks it.
#define require(condition) \
  ((condition) ? (void)0 : (std::fprintf(stderr, "fuzz_conv: %s (line %d)\n", #condition, __LINE__), std::abort()))

std::u16string decode(UINT code_page, DWORD flags, const std::string &text) {
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (units <= 0) return {};
  std::u16string wide(static_cast<size_t>(units), u'\0');
  require(MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), units) == units);
  if (units > 1) {
    std::u16string short_buffer(static_cast<size_t>(units - 1), u'\0');
    require(MultiByteToWideChar(code_page, flags, text.data(), size, short_buffer.data(), units - 1) == 0);
  }
  return wide;
}

// UTF-8 takes no default character: Windows refuses one for it.
std::string encode(UINT code_page, const std::u16string &wide, const char *default_char) {
  const int size = static_cast<int>(wide.size());
  BOOL used_default = 0;
  BOOL *used_default_out = &used_default;
  if (code_page == CP_UTF8) {
    default_char = nullptr;
    used_default_out = nullptr;
  }
  const int bytes = WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, default_char,
                                        used_default_out);
  if (bytes <= 0) return {};
  std::string text(static_cast<size_t>(bytes), '\0');
  require(WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), bytes, default_char,
                              used_default_out) == bytes);
  if (bytes > 1)
    require(WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), bytes - 1, default_char,
                                nullptr) == 0);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const UINT to = kCodePages[mode & 3];
  const UINT from = kCodePages[(mode >> 2) & 3];
  const DWORD flags = (mode & 0x10) ? MB_ERR_INVALID_CHARS : 0;
  const char *default_char = (mode & 0x20) ? "\x81\x48" : nullptr;  // "？" in CP932

  const std::string converted = convert_code_page(text, static_cast<int>(to), static_cast<int>(from));
  if (from == CP_UTF8 && to == CP_UTF8 && !converted.empty()) require(converted == text);

  const std::u16string wide = decode(from, flags, text);
  if (from == 932 || from == CP_UTF8) {
    // Lenient decoding takes any text; strict decoding refuses only bad text.
    if (!(flags & MB_ERR_INVALID_CHARS) && !text.empty()) require(!wide.empty());
  } else {
    require(wide.empty());
  }
  if (wide.empty()) return 0;

  const std::string encoded = encode(to, wide, default_char);
  if (flags & MB_ERR_INVALID_CHARS) {
    if (from == CP_UTF8 && to == CP_UTF8) require(encoded == text);
    if (from == 932 && to == 932) require(decode(932, MB_ERR_INVALID_CHARS, encoded) == wide);
  }
  return 0;
}
