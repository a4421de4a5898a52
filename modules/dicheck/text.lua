-- The text stage: a file's bytes as the checker reads them, with LF line
-- ends and one more LF, in UTF-8 where they were valid CP932, without a
-- leading byte-order mark. Lines keep their numbers: CR LF and a lone CR
-- both become one LF.
local conv = require "conv"

local BOM = "\239\187\191"

local text = {}

function text.decode(bytes)
  if bytes:find("\r", 1, true) then
    bytes = bytes:gsub("\r\n?", "\n")
  end
  bytes = bytes .. "\n"
  bytes = conv.conv(bytes, "UTF-8", "CP932") or bytes
  if bytes:sub(1, 3) == BOM then
    bytes = bytes:sub(4)
  end
  return bytes
end

-- The bytes of a file; nil when it cannot be opened or read. A file that
-- reads (a folder opens but does not, and its size is no size) is read in
-- one call of its size: the web build's file system takes each read as a
-- call of its own.
function text.bytes(filename)
  local file = io.open(filename, "rb")
  if not file then
    return nil
  end
  local bytes
  if file:read(0) then
    local size = file:seek("end")
    bytes = size and file:seek("set") and file:read(size)
  end
  bytes = bytes or file:read("a")
  file:close()
  return bytes
end

-- The text of a file; nil when it cannot be opened or read.
function text.read(filename)
  local bytes = text.bytes(filename)
  return bytes and text.decode(bytes)
end

return text
