/*
 * Builds the lookup tables by running the single bytes, the lead and trail pairs and the UTF-16
 * units through iconv, then lays the Windows-only single bytes over the result. The build happens
 * at the first cp932_tables call; later calls share its outcome, which they can only read.
 */
#include "cp932_tables.h"

#include <iconv.h>

#include <memory>

namespace {

struct WindowsSingleByte {
  unsigned char byte;
  WCHAR unit;
};

// Single bytes that Windows maps and glibc does not.
constexpr WindowsSingleByte windows_single_bytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

class IconvHandle {
public:
  IconvHandle(const char *to, const char *from) : handle_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) {
      iconv_close(handle_);
    }
  }
  IconvHandle(const IconvHandle &) = delete;
  IconvHandle &operator=(const IconvHandle &) = delete;

  // iconv_open reports failure as -1 cast to iconv_t, not as a null pointer.
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input; the number of bytes written, or -1 on failure.
  int convert(const unsigned char *input, std::size_t size, unsigned char *output,
              std::size_t capacity) {
    // Puts the descriptor back in its initial state, so that an earlier failed conversion has no
    // effect on this one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(reinterpret_cast<const char *>(input));
    char *out = reinterpret_cast<char *>(output);
    std::size_t in_left = size;
    std::size_t out_left = capacity;
    // A positive result counts irreversible conversions and is accepted, which lets one-way
    // mappings into the table.
    if (iconv(handle_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0) {
      return -1;
    }
    return static_cast<int>(capacity - out_left);
  }

private:
  iconv_t handle_;
};

// The one UTF-16 unit that the bytes decode to, or unmapped.
WCHAR decode(IconvHandle &decoder, const unsigned char *bytes, std::size_t size) {
  unsigned char unit[4];
  // The buffer has room for two units, so a surrogate pair comes back as 4 bytes, not 2, and
  // counts as unmapped.
  if (decoder.convert(bytes, size, unit, sizeof unit) != 2) {
    return Cp932Tables::unmapped;
  }
  return static_cast<WCHAR>(unit[0] | (unit[1] << 8));
}

// The unit goes in low byte first to match the encoder's UTF-16LE. U+3042 comes back as the bytes
// 82 A0 and is stored as 0x82A0.
std::uint16_t encode(IconvHandle &encoder, WCHAR unit) {
  const unsigned char input[2] = {static_cast<unsigned char>(unit & 0xFF),
                                  static_cast<unsigned char>(unit >> 8)};
  unsigned char bytes[4];
  switch (encoder.convert(input, sizeof input, bytes, sizeof bytes)) {
  case 1:
    return bytes[0];
  case 2:
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
  default:
    return Cp932Tables::unencodable;
  }
}

bool is_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

std::unique_ptr<Cp932Tables> read_tables() {
  IconvHandle decoder("UTF-16LE", "CP932");
  IconvHandle encoder("CP932", "UTF-16LE");
  if (!decoder.valid() || !encoder.valid()) {
    return nullptr;
  }
  auto tables = std::make_unique<Cp932Tables>();
  // make_unique zeroes the arrays, and a zero would read as a mapping to U+0000, so the pairs that
  // the loop skips need the marker.
  tables->double_byte.fill(Cp932Tables::unmapped);
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    const unsigned char single = static_cast<unsigned char>(byte);
    tables->single_byte[byte] =
        is_cp932_lead_byte(single) ? Cp932Tables::unmapped : decode(decoder, &single, 1);
    if (!is_cp932_lead_byte(single)) {
      continue;
    }
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      const unsigned char pair[2] = {single, static_cast<unsigned char>(trail)};
      if (is_cp932_trail_byte(pair[1])) {
        tables->double_byte[byte << 8 | trail] = decode(decoder, pair, 2);
      }
    }
  }
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    tables->encoded[unit] = is_surrogate(unit) ? Cp932Tables::unencodable
                                               : encode(encoder, static_cast<WCHAR>(unit));
  }
  // This has to follow the loops above, which write the same slots and would undo it.
  for (const WindowsSingleByte &mapping : windows_single_bytes) {
    tables->single_byte[mapping.byte] = mapping.unit;
    tables->encoded[mapping.unit] = mapping.byte;
  }
  return tables;
}

} // namespace

const Cp932Tables *cp932_tables() {
  // The static is initialised once, even with several threads calling. A failed build leaves
  // nullptr for good, with no second try.
  static const std::unique_ptr<Cp932Tables> tables = read_tables();
  return tables.get();
}
