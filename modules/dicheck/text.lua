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

-- The text of a file; nil when it cannot be opened or read.
function text.read(filename)
  local file = io.open(filename, "rb")
  if not file then
    return nil
  end
  local bytes = file:read("a")
  file:close()
  if not bytes then
    return nil
  end
  return text.decode(bytes)
end

return text
