-- Pieces of text kept in order with their total length in bytes; they are
-- joined only when the text is asked for.
local class = require("class")

local StringBuffer = class()
StringBuffer.__index = StringBuffer

function StringBuffer:_init(piece)
  self.data = {}
  self.length = 0
  self:append(piece)
end

-- Objects that describe themselves, numbers and booleans are stored as
-- their string form; nil adds nothing. A position must lie within
-- 1 .. #data + 1.
function StringBuffer:insert(value, position)
  if value == nil then
    return self
  end
  local metatable = getmetatable(value)
  if type(metatable) == "table" and metatable.__tostring ~= nil then
    value = tostring(value)
  elseif type(value) == "number" or type(value) == "boolean" then
    value = tostring(value)
  end
  assert(type(value) == "string")
  if position then
    table.insert(self.data, position, value)
  else
    table.insert(self.data, value)
  end
  self.length = self.length + #value
  return self
end

function StringBuffer:prepend(value)
  return self:insert(value, 1)
end

function StringBuffer:append(value)
  return self:insert(value)
end

function StringBuffer:tostring()
  return table.concat(self.data)
end

StringBuffer.__tostring = StringBuffer.tostring

function StringBuffer:clear()
  self:_init()
  return self
end

function StringBuffer:strlen()
  return self.length
end

return StringBuffer
