-- The conv facade in the Windows configuration: the Windows back end over the
-- native converter.
local check = require("check")

check.equal("the separator is a backslash", package.config:sub(1, 1), "\\")

local conv = require("conv")
check.equal("the facade gives the Windows back end", conv, require("conv.windows_wrap"))
check.equal("the iconv back end is not loaded", package.loaded["conv.iconv"], nil)
check.equal("the iconv module is not loaded", package.loaded["iconv"], nil)

local a_cp932, a_utf8 = "\x82\xA0", "\xE3\x81\x82"
local conversions = {
  -- name, text, to, from, expected
  {"CP932 to UTF-8", a_cp932 .. "abc", "UTF-8", "CP932", a_utf8 .. "abc"},
  {"Shift_JIS as source", a_cp932, "UTF-8", "Shift_JIS", a_utf8},
  {"cp932 as source", a_cp932, "UTF-8", "cp932", a_utf8},
  {"UTF-8 to CP932", a_utf8, "CP932", "UTF-8", a_cp932},
  {"Shift_JIS as target", a_utf8, "Shift_JIS", "UTF-8", a_cp932},
  {"cp932 as target", a_utf8, "cp932", "UTF-8", a_cp932},
  {"code page numbers pass through", a_cp932, 65001, 932, a_utf8},
  {"names and numbers mixed", a_cp932, "UTF-8", 932, a_utf8},
  {"zero byte in the middle", "a\0" .. a_cp932, "UTF-8", "CP932", "a\0" .. a_utf8},
  {"invalid CP932 gives nil", "abc\x82", "UTF-8", "CP932", nil},
  {"invalid UTF-8 gives nil", "\xFF", "CP932", "UTF-8", nil},
  {"empty text gives nil", "", "UTF-8", "CP932", nil},
  {"character CP932 lacks is replaced", "a\u{4E02}b", "CP932", "UTF-8", "a?b"},
}
for _, case in ipairs(conversions) do
  local name, text, to, from, expected = table.unpack(case)
  check.equal(name, conv.conv(text, to, from), expected)
end

-- Names outside the table reach the native converter unchanged, which refuses them.
local function refused(index, received)
  return "^stack index " .. index .. ", expected number, received " .. received ..
         ": not a numeric type that fits exactly an integer"
end
local errors = {
  -- name, arguments, expected message
  {"shift_jis in lower case", {"abc", "UTF-8", "shift_jis"}, refused(3, "string")},
  {"Cp932 in mixed case", {"abc", "Cp932", "UTF-8"}, refused(2, "string")},
  {"utf-8 in lower case", {"abc", "utf-8", "CP932"}, refused(2, "string")},
  {"EUC-JP", {"abc", "UTF-8", "EUC-JP"}, refused(3, "string")},
  {"float code page", {"abc", 65001.0, 932}, refused(2, "number")},
  {"no source", {"abc", "UTF-8"}, refused(3, "nil")},
  {"no target", {"abc"}, refused(2, "nil")},
  {"text not a string", {12, "UTF-8", "CP932"}, "^stack index 1, expected string, received number"},
}
for _, case in ipairs(errors) do
  local name, arguments, expected = table.unpack(case)
  check.raises(name, expected, conv.conv, table.unpack(arguments, 1, 3))
end

check.finish("conv facade in the Windows configuration")
