// The Windows code-page functions' stand-in, called directly.
#include <winnls_standin.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT cp932 = 932;

// Sizes first, then converts into a string of just that size, so each successful case also checks
// that both passes agree. An empty result means that the function gave 0, which the round-trip
// test below reads as a code without mapping.
std::u16string decode(UINT code_page, DWORD flags, const std::string &input) {
  const int size = MultiByteToWideChar(code_page, flags, input.data(),
                                       static_cast<int>(input.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(size), u'\0');
  if (size > 0) {
    EXPECT_EQ(MultiByteToWideChar(code_page, flags, input.data(), static_cast<int>(input.size()),
                                  &wide[0], size),
              size);
  }
  return wide;
}

// The same two passes for encoding. Both get the default character and the flag pointer, so the
// flag ends up as the last pass left it; when sizing gives 0 there is no second pass.
std::string encode(UINT code_page, const std::u16string &input, LPCCH default_char = nullptr,
                   LPBOOL used_default = nullptr) {
  const int size = WideCharToMultiByte(code_page, 0, input.data(), static_cast<int>(input.size()),
                                       nullptr, 0, default_char, used_default);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0) {
    EXPECT_EQ(WideCharToMultiByte(code_page, 0, input.data(), static_cast<int>(input.size()),
                                  &bytes[0], size, default_char, used_default),
              size);
  }
  return bytes;
}

// The input is a std::string rather than a C string because some cases contain a zero byte, which
// must reach the function as data.
struct DecodeCase {
  const char *name;
  UINT code_page;
  DWORD flags;
  std::string input;
  std::u16string expected; // empty: the function gives 0
};

// Runs the one test body below once for each entry of decode_cases.
class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesTheUnitsOrZero) {
  const DecodeCase &c = GetParam();
  EXPECT_EQ(decode(c.code_page, c.flags, c.input), c.expected);
}

const DecodeCase decode_cases[] = {
    {"cp932_ascii", cp932, MB_ERR_INVALID_CHARS, "abc", u"abc"},
    {"cp932_hiragana", cp932, MB_ERR_INVALID_CHARS, "\x82\xA0", u"\u3042"},
    {"cp932_backslash_and_tilde_stay_ascii", cp932, MB_ERR_INVALID_CHARS, "\x5C\x7E", u"\\~"},
    {"cp932_halfwidth_katakana", cp932, MB_ERR_INVALID_CHARS, "\xB1", u"\uFF71"},
    {"cp932_nec_special", cp932, MB_ERR_INVALID_CHARS, "\x87\x40", u"\u2460"},
    {"cp932_last_ibm_extension", cp932, MB_ERR_INVALID_CHARS, "\xFC\x4B", u"\u9ED1"},
    {"cp932_user_defined_area", cp932, MB_ERR_INVALID_CHARS, "\xF0\x40\xF9\xFC", u"\uE000\uE757"},
    {"cp932_windows_single_bytes", cp932, MB_ERR_INVALID_CHARS, "\x80\xA0\xFD\xFE\xFF",
     u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
    {"cp932_zero_byte_kept", cp932, MB_ERR_INVALID_CHARS, std::string("a\0b", 3),
     std::u16string(u"a\0b", 3)},
    {"cp932_strict_lone_lead_byte", cp932, MB_ERR_INVALID_CHARS, "\x82", u""},
    {"cp932_strict_lead_byte_at_the_end", cp932, MB_ERR_INVALID_CHARS, "abc\x82", u""},
    {"cp932_strict_bad_trail_byte", cp932, MB_ERR_INVALID_CHARS, "\x82\x20", u""},
    {"cp932_strict_unassigned_code", cp932, MB_ERR_INVALID_CHARS, "\x85\x40", u""},
    {"cp932_lenient_lone_lead_byte", cp932, 0, "a\x82", u"a\u30FB"},
    {"cp932_lenient_bad_trail_byte_kept", cp932, 0, "\x82\x20", u"\u30FB "},
    {"cp932_lenient_unassigned_code", cp932, 0, "\x85\x40z", u"\u30FBz"},
    {"utf8_ascii", CP_UTF8, MB_ERR_INVALID_CHARS, "abc", u"abc"},
    {"utf8_hiragana", CP_UTF8, MB_ERR_INVALID_CHARS, "\xE3\x81\x82", u"\u3042"},
    {"utf8_outside_the_bmp_as_surrogates", CP_UTF8, MB_ERR_INVALID_CHARS, "\xF0\x9F\x98\x80",
     u"\xD83D\xDE00"},
    {"utf8_highest_code_point", CP_UTF8, MB_ERR_INVALID_CHARS, "\xF4\x8F\xBF\xBF",
     u"\xDBFF\xDFFF"},
    {"utf8_zero_byte_kept", CP_UTF8, MB_ERR_INVALID_CHARS, std::string("a\0b", 3),
     std::u16string(u"a\0b", 3)},
    {"utf8_strict_ff", CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", u""},
    {"utf8_strict_lone_continuation", CP_UTF8, MB_ERR_INVALID_CHARS, "a\x80", u""},
    {"utf8_strict_overlong", CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0\xAF", u""},
    {"utf8_strict_overlong_three_bytes", CP_UTF8, MB_ERR_INVALID_CHARS, "\xE0\x9F\xBF", u""},
    {"utf8_strict_encoded_surrogate", CP_UTF8, MB_ERR_INVALID_CHARS, "\xED\xA0\x80", u""},
    {"utf8_strict_past_10ffff", CP_UTF8, MB_ERR_INVALID_CHARS, "\xF4\x90\x80\x80", u""},
    {"utf8_strict_truncated", CP_UTF8, MB_ERR_INVALID_CHARS, "\xE3\x81", u""},
    {"utf8_lenient_ff", CP_UTF8, 0, "a\xFF" "b", u"a\uFFFDb"},
    {"utf8_lenient_truncated_is_one_replacement", CP_UTF8, 0, "\xE3\x81z", u"\uFFFDz"},
    {"unknown_code_page", 1252, 0, "abc", u""},
};

INSTANTIATE_TEST_SUITE_P(Cases, Decoding, testing::ValuesIn(decode_cases),
                         [](const testing::TestParamInfo<DecodeCase> &info) {
                           // This becomes part of the test's name, so names must be unique within
                           // the table and made of letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// There is no flags field, as encode passes 0 and encoding has no strict mode.
struct EncodeCase {
  const char *name;
  UINT code_page;
  std::u16string input;
  std::string expected; // empty: the function gives 0
};

// Serves the TEST_P below only; the plain TEST cases that also go by Encoding take no parameter
// and do not use this fixture.
class Encoding : public testing::TestWithParam<EncodeCase> {};

// Leaves the default character and the flag pointer null, which the UTF-8 cases need and which
// makes '?' the substitute in the CP932 ones.
TEST_P(Encoding, GivesTheBytesOrZero) {
  const EncodeCase &c = GetParam();
  EXPECT_EQ(encode(c.code_page, c.input), c.expected);
}

// The surrogate pair gives two question marks in CP932, since each half is looked up as a unit of
// its own, but one four-byte sequence in UTF-8, where the halves are joined first.
const EncodeCase encode_cases[] = {
    {"cp932_hiragana", cp932, u"\u3042", "\x82\xA0"},
    {"cp932_zero_unit_kept", cp932, std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    {"cp932_windows_single_bytes", cp932, u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3",
     "\x80\xA0\xFD\xFE\xFF"},
    // Characters with several codes take the one Windows gives.
    {"cp932_jis_before_nec_row_13", cp932, u"\u2252", "\x81\xE0"},
    {"cp932_nec_row_13_before_ibm", cp932, u"\u2160", "\x87\x54"},
    {"cp932_ibm_before_nec_selected", cp932, u"\u2170\u7E8A", "\xFA\x40\xFA\x5C"},
    {"cp932_not_sign", cp932, u"\uFFE2", "\x81\xCA"},
    {"cp932_lacks_the_character", cp932, u"a\u4E02b", "a?b"},
    {"cp932_surrogate_pair_unit_by_unit", cp932, u"\xD83D\xDE00", "??"},
    {"utf8_hiragana", CP_UTF8, u"\u3042", "\xE3\x81\x82"},
    {"utf8_surrogate_pair", CP_UTF8, u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
    {"utf8_lone_high_surrogate", CP_UTF8, u"\xD83Dz", "\xEF\xBF\xBDz"},
    {"utf8_lone_low_surrogate", CP_UTF8, u"\xDE00", "\xEF\xBF\xBD"},
    {"unknown_code_page", 1252, u"abc", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, Encoding, testing::ValuesIn(encode_cases),
                         [](const testing::TestParamInfo<EncodeCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(Encoding, Cp932UsesTheCallersDefaultCharAndReportsIt) {
  // The start value is neither 0 nor 1, so the checks show that the function wrote the flag.
  BOOL used = -1;
  // U+4E02 has no CP932 code, so the two-byte default takes its place whole, and the result is
  // three bytes long.
  EXPECT_EQ(encode(cp932, u"a\u4E02", "\x81\x45", &used), "a\x81\x45");
  EXPECT_EQ(used, 1);
  // The flag is still 1 from the call before; a text that needs no default must set it back to 0.
  EXPECT_EQ(encode(cp932, u"a", "*", &used), "a");
  EXPECT_EQ(used, 0);
}

// Calls the function directly, since its result of 0 is the point here. One ASCII letter would
// otherwise size to 1, so the 0 can only come from the extra argument, tried once as the character
// and once as the flag pointer.
TEST(Encoding, Utf8RefusesADefaultChar) {
  BOOL used = 0;
  const char16_t text[] = u"a";
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 1, nullptr, 0, "?", nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 1, nullptr, 0, nullptr, &used), 0);
}

// Every code that decodes encodes to a code that decodes the same way.
TEST(Cp932Table, EveryDoubleByteCodeRoundTripsToItsCharacter) {
  // Codes without mapping are skipped, so the loop alone would pass on an empty table; the count
  // checked at the end rules that out. The user-defined part of it is 10 lead bytes, F0 to F9,
  // times 188 trail bytes.
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead == 0xA0) {
      // The lead bytes are 81 to 9F and E0 to FC, so the loop jumps over the gap between them.
      lead = 0xE0; // past the single-byte katakana
    }
    // The range includes 7F, which is no trail byte; strict decoding refuses it and the code is
    // skipped like an unassigned one.
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string unit = decode(cp932, MB_ERR_INVALID_CHARS, code);
      if (unit.empty()) {
        continue;
      }
      ++mapped;
      // Stops the test at the first code that gives more than one unit.
      ASSERT_EQ(unit.size(), 1u) << std::hex << lead << trail;
      // Compares characters, not bytes: a character with several codes encodes to just one of
      // them, which need not be the code it came from. A character that failed to encode would
      // give an empty string here and so a mismatch.
      EXPECT_EQ(decode(cp932, MB_ERR_INVALID_CHARS, encode(cp932, unit)), unit)
          << std::hex << lead << trail;
    }
  }
  // JIS X 0208, NEC row 13 and both IBM extension blocks, then the user-defined area.
  EXPECT_EQ(mapped, 7724 + 1880);
}

TEST(Buffers, DecodingFillsOnlyABufferOfTheSizedLength) {
  // The literal is split because a, b and c are hexadecimal digits and would otherwise be read as
  // part of the \xA0 escape.
  const std::string input = "\x82\xA0" "abc";
  const int size = static_cast<int>(input.size());
  WCHAR wide[8];
  // Five bytes make four units, since 82 A0 is a single character.
  EXPECT_EQ(MultiByteToWideChar(cp932, MB_ERR_INVALID_CHARS, input.data(), size, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(cp932, 0, input.data(), size, wide, 4), 4);
  // One unit short: the sink goes on counting to 4 past its capacity of 3, and the result becomes
  // 0 rather than a partial length.
  EXPECT_EQ(MultiByteToWideChar(cp932, 0, input.data(), size, wide, 3), 0);
  EXPECT_EQ(MultiByteToWideChar(cp932, 0, input.data(), 0, nullptr, 0), 0);
  // Terminated input (-1) is not supported.
  EXPECT_EQ(MultiByteToWideChar(cp932, 0, input.data(), -1, nullptr, 0), 0);
}

TEST(Buffers, EncodingFillsOnlyABufferOfTheSizedLength) {
  // The array also holds a terminator, so the calls pass the length 4 to leave it out. The
  // hiragana takes two bytes and each letter one, which makes 5.
  const char16_t units[] = u"\u3042abc";
  char bytes[8];
  EXPECT_EQ(WideCharToMultiByte(cp932, 0, units, 4, nullptr, 0, nullptr, nullptr), 5);
  // A buffer of exactly the sized length is enough, as no terminator is added.
  EXPECT_EQ(WideCharToMultiByte(cp932, 0, units, 4, bytes, 5, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(cp932, 0, units, 4, bytes, 4, nullptr, nullptr), 0);
  // The length check comes before the choice of code page, so UTF-8 refuses 0 and -1 just as CP932
  // does above.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, units, 0, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, units, -1, nullptr, 0, nullptr, nullptr), 0);
}

} // namespace
