-- The places of a prepared text in the file as written, in UTF-16 code
-- units and in code points: on one line, over line ends, behind a
-- replacement, and in a text that is no UTF-8.
--   lua5.4 text_map_test.lua   (LUA_PATH_5_4 naming modules/)
local TextMap = require "places.text_map"

local failures = 0

local function check(name, got, want)
  if got ~= want then
    failures = failures + 1
    print(("FAIL %s\n  got:  %s\n  want: %s"):format(name, got, want))
  end
end

local function placeOf(map, text, name, occurrence)
  local at = 0
  for _ = 1, occurrence or 1 do
    at = assert(text:find(name, at + 1, true), name)
  end
  return table.concat({ map:range(at, #name) }, ",")
end

-- { what, text, edits, name (its first occurrence), UTF-16 range, code point range }
local cases = {
  { "ASCII on the first line", "ab（x）\n", {}, "x", "0,3,0,4", "0,3,0,4" },
  { "after a character outside the BMP and half-width kana", "＊t\n𠮷ｶﾅ（𠮷）\n", {}, "（𠮷",
    "1,4,1,7", "1,3,1,5" },
  { "a name whose reference goes on over a line end", "＊t\n𠮷（a\n\tb）\n", {}, "a\n\tb",
    "1,3,2,2", "1,2,2,2" },
  { "over two line ends", "（a\n\n\tbc）\n", {}, "a\n\n\tbc", "0,1,2,3", "0,1,2,3" },
  { "bytes that are no UTF-8 count one each, as a decoder's U+FFFD", "\255\255（𠮷）\n", {}, "𠮷",
    "0,3,0,5", "0,3,0,4" },
}
for _, case in ipairs(cases) do
  local what, text, edits, name, utf16, points = table.unpack(case)
  check(what .. " (UTF-16)", placeOf(TextMap.new(text, edits), text, name), utf16)
  check(what .. " (code points)", placeOf(TextMap.new(text, edits, true), text, name), points)
end

-- A replacement of another length: "LONG" became "Ｌ" (three bytes) before
-- the name, so the place of the name in the prepared text moves back to the
-- file as written.
do
  local written = "LONG（𠮷）\n"
  local prepared = "Ｌ（𠮷）\n"
  local edits = { { 1, 1, 5, after = 3 } }
  local at = prepared:find("𠮷", 1, true)
  check("behind a replacement (UTF-16)", table.concat({ TextMap.new(written, edits):range(at, 4) }, ","), "0,5,0,7")
  check("behind a replacement (code points)", table.concat({ TextMap.new(written, edits, true):range(at, 4) }, ","),
    "0,5,0,6")
end

-- A syntax error's character: one character wide, or nothing at a line's end.
do
  local text = "＊t\n𠮷x\n"
  check("the character after one outside the BMP", table.concat({ TextMap.new(text, {}, true):character(10) }, ","),
    "1,1,1,2")
  check("a position inside a character places all of it", table.concat({ TextMap.new(text, {}):character(8) }, ","),
    "1,0,1,2")
  check("a line's end", table.concat({ TextMap.new(text, {}):character(11) }, ","), "1,3,1,3")
end

if failures > 0 then
  os.exit(1)
end
print("text map: all cases passed")
