-- conv.windows, the native converter, as the Windows back end sees it.
local check = require("check")

local windows = require("conv.windows")
local conv = windows.conv

local results = {
  -- name, input, to, from, expected
  {"empty text", "", 65001, 932, ""},
  {"ASCII", "abc", 65001, 932, "abc"},
  {"hiragana a to UTF-8", "\x82\xA0", 65001, 932, "\xE3\x81\x82"},
  {"hiragana a back to CP932", "\xE3\x81\x82", 932, 65001, "\x82\xA0"},
  {"lone lead byte", "\x82", 65001, 932, ""},
  {"lead byte cut off at the end", "abc\x82", 65001, 932, ""},
  {"0xFF as UTF-8", "\xFF", 932, 65001, ""},
  {"zero byte in the middle", "a\0b", 65001, 932, "a\0b"},
  {"zero bytes at both ends", "\0\x82\xA0\0", 65001, 932, "\0\xE3\x81\x82\0"},
  {"character CP932 lacks", "a\u{4E02}b", 932, 65001, "a?b"},
  {"same code page still validated", "\x82", 932, 932, ""},
  {"same code page", "\x82\xA0", 932, 932, "\x82\xA0"},
  {"zero target", "abc", 0, 932, ""},
  {"zero source", "abc", 65001, 0, ""},
  {"unknown source code page", "abc", 65001, 12345, ""},
  {"unknown target code page", "abc", 12345, 932, ""},
  {"negative code page", "abc", -1, 932, ""},
  {"code pages are the low 32 bits", "\x82\xA0", 65001 + (1 << 32), 932 - (1 << 40),
   "\xE3\x81\x82"},
  {"low 32 bits of zero", "abc", 1 << 32, 932, ""},
}
for _, case in ipairs(results) do
  local name, input, to, from, expected = table.unpack(case)
  check.equal(name, conv(input, to, from), expected)
end

check.equal("one result", select("#", conv("abc", 65001, 932)), 1)
check.equal("arguments beyond the third ignored", conv("abc", 65001, 932, "extra", {}), "abc")

local note = "(bad argument into 'std::string(const std::string&, int, int)')"
local function text_error(received)
  return "stack index 1, expected string, received " .. received .. ": " .. note
end
local function code_page_error(index, received)
  return "stack index " .. index .. ", expected number, received " .. received ..
         ": not a numeric type that fits exactly an integer " ..
         "(number maybe has significant decimals) " .. note
end

local errors = {
  -- name, arguments, expected message
  {"number as text", table.pack(1, 65001, 932), text_error("number")},
  {"nil as text", table.pack(nil, 65001, 932), text_error("nil")},
  {"no arguments", table.pack(), text_error("no value")},
  {"float target", table.pack("abc", 65001.0, 932), code_page_error(2, "number")},
  {"numeric string target", table.pack("abc", "65001", 932), code_page_error(2, "string")},
  {"missing target", table.pack("abc"), code_page_error(2, "no value")},
  {"float source", table.pack("abc", 65001, 932.5), code_page_error(3, "number")},
  {"missing source", table.pack("abc", 65001), code_page_error(3, "no value")},
  {"nil source", table.pack("abc", 65001, nil), code_page_error(3, "nil")},
  {"table source", table.pack("abc", 65001, {}), code_page_error(3, "table")},
  {"first bad argument reported", table.pack(1, 1.5, "x"), text_error("number")},
  {"target before source", table.pack("abc", 1.5, "x"), code_page_error(2, "number")},
}
for _, case in ipairs(errors) do
  local name, arguments, expected = table.unpack(case)
  check.raises(name, expected, conv, table.unpack(arguments, 1, arguments.n))
end

-- Every require of a fresh name runs the opener, which makes a new table.
package.loaded["conv.windows"] = nil
local again = require("conv.windows")
check.equal("second opener call gives a new table", again ~= windows, true)
check.equal("second table has its conv", type(again.conv), "function")
check.equal("no metatable", getmetatable(windows), nil)
local fields = 0
for _ in pairs(windows) do
  fields = fields + 1
end
check.equal("one field", fields, 1)

check.finish("conv.windows")
