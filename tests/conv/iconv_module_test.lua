-- The iconv module, loaded from the module path into the executable.
local check = require("check")
local iconv = require("iconv")

local missing, why = iconv.new("UTF-8", "NO-SUCH-ENCODING")
check.equal("no converter for an unknown encoding", missing, nil)
check.equal("the reason", why, "cannot convert from NO-SUCH-ENCODING to UTF-8")
check.raises("a name is required", "^bad argument #2 to 'iconv.new' %(string expected, got no value%)", iconv.new, "UTF-8")

local decoder = assert(iconv.new("UTF-8", "CP932"))
local conversions = {
  -- name, converter, text, expected text, expected error
  {"CP932 to UTF-8", decoder, "\x82\xA0abc", "\xE3\x81\x82abc", nil},
  {"empty text", decoder, "", "", nil},
  {"zero bytes kept", decoder, "a\0b", "a\0b", nil},
  {"output three times the input", decoder, string.rep("\xB1", 100000),
   string.rep("\xEF\xBD\xB1", 100000), nil},
  {"invalid sequence", decoder, "ab\x85\x40cd", "ab", "invalid or unconvertible sequence at byte 2"},
  {"incomplete sequence at the end", decoder, "ab\x82", "ab", "incomplete sequence at byte 2"},
  {"usable again after a failure", decoder, "\x82\xA0", "\xE3\x81\x82", nil},
  {"character the target lacks", assert(iconv.new("CP932", "UTF-8")), "a\u{4E02}", "a",
   "invalid or unconvertible sequence at byte 1"},
  {"shift state closed at the end", assert(iconv.new("ISO-2022-JP", "UTF-8")), "\xE3\x81\x82",
   "\27$B$\"\27(B", nil},
}
for _, case in ipairs(conversions) do
  local name, converter, text, expected, expected_error = table.unpack(case)
  local converted, err = converter:iconv(text)
  check.equal(name, converted, expected)
  check.equal(name .. ": error", err, expected_error)
end

-- UTF-8 from CP932 goes through a table made from the C library's
-- converter, which stays reachable under the name's alias: both must make
-- the same of every byte and every pair, failures and their places included.
local library = assert(iconv.new("UTF-8", "WINDOWS-31J"))
local differing = {}
for first = 0, 255 do
  for second = -1, 255 do
    local text = second < 0 and string.char(first) or string.char(first, second)
    local converted, err = decoder:iconv(text)
    local expected, expected_error = library:iconv(text)
    if converted ~= expected or err ~= expected_error then
      differing[#differing + 1] = ("%02X%s"):format(first, second < 0 and "" or ("%02X"):format(second))
    end
  end
end
check.equal("the table decodes as the C library", table.concat(differing, " ", 1, math.min(#differing, 20)), "")

check.finish("iconv module")
