-- The string buffer inside the embedded interpreter.
local check = require("check")
local StringBuffer = require("string_buffer")

local function with_tostring(result)
  return setmetatable({}, {__tostring = function() return result end})
end

local function pieces(buffer)
  return table.concat(buffer.data, "|")
end

check.equal("class indexes itself", StringBuffer.__index, StringBuffer)
local empty = StringBuffer()
check.equal("new buffer: length", empty:strlen(), 0)
check.equal("new buffer: text", empty:tostring(), "")
check.equal("new buffer: no pieces", #empty.data, 0)
check.equal("first piece", pieces(StringBuffer("first")), "first")
check.equal("appending nil returns the buffer", empty:append(nil), empty)
check.equal("appending nil adds nothing", #empty.data, 0)

-- Each value appended to a new buffer becomes one piece.
local other = StringBuffer("other")
local conversions = {
  {"integer", 12, "12"},
  {"float", 1.5, "1.5"},
  {"integral float", 3.0, "3.0"},
  {"negative integral float", -2.0, "-2.0"},
  {"large float", 1e100, "1e+100"},
  {"true", true, "true"},
  {"false", false, "false"},
  {"empty string", "", ""},
  {"object with __tostring", with_tostring("described"), "described"},
  {"another buffer", other, "other"},
  {"three-byte character", "あ", "あ"},
  {"mixed UTF-8", "aé日🙂", "aé日🙂"},
}
for _, case in ipairs(conversions) do
  local name, value, piece = table.unpack(case)
  local buffer = StringBuffer()
  check.equal(name .. ": returns the buffer", buffer:append(value), buffer)
  check.equal(name .. ": one piece", #buffer.data, 1)
  check.equal(name .. ": piece", buffer.data[1], piece)
  check.equal(name .. ": length in bytes", buffer:strlen(), #piece)
end
check.equal("bytes of a three-byte character", StringBuffer("あ"):strlen(), 3)
check.equal("bytes of mixed UTF-8", StringBuffer("aé日🙂"):strlen(), 10)
local snapshot = StringBuffer():append(other)
other:append(" changed")
check.equal("a buffer is taken as its text at that moment", snapshot:tostring(), "other")

-- Positions and chaining.
local buffer = StringBuffer("b"):append("d"):prepend("a"):insert("c", 3):insert("e", false)
check.equal("pieces in order", pieces(buffer), "a|b|c|d|e")
check.equal("joined text", buffer:tostring(), "abcde")
check.equal("tostring of a buffer", tostring(buffer), "abcde")
check.equal("length", buffer:strlen(), 5)
check.equal("insert at one past the end", pieces(buffer:insert("f", 6)), "a|b|c|d|e|f")

-- Errors leave the buffer as it was.
local failures = {
  {"table without __tostring", "^%[string \"string_buffer\"%]:%d+: assertion failed!$", {}},
  {"function", "^%[string \"string_buffer\"%]:%d+: assertion failed!$", print},
  {"thread", "^.*assertion failed!$", coroutine.create(print)},
  {"__tostring giving a table", "^.*'__tostring' must return a string", with_tostring({})},
  {"position beyond the end", "^.*position out of bounds", "x", 8},
  {"position 0", "^.*position out of bounds", "x", 0},
}
for _, case in ipairs(failures) do
  local name, pattern, value, position = table.unpack(case)
  check.raises(name, pattern, buffer.insert, buffer, value, position)
  check.equal(name .. ": pieces unchanged", pieces(buffer), "a|b|c|d|e|f")
  check.equal(name .. ": length unchanged", buffer:strlen(), 6)
end

check.equal("clear returns the buffer", buffer:clear(), buffer)
check.equal("cleared: length", buffer:strlen(), 0)
check.equal("cleared: text", buffer:tostring(), "")
check.equal("usable after clear", buffer:append("again"):tostring(), "again")
check.equal("length after clear", buffer:strlen(), 5)

check.finish("string_buffer")
