-- The pieces of JSON text that the places document is written with. The
-- document is large (every occurrence of every name of a ghost), so it is
-- written as text directly, each record in one `string.format`.
local json = {}

local Escapes = { ['"'] = '\\"', ["\\"] = "\\\\", ["\b"] = "\\b", ["\f"] = "\\f", ["\n"] = "\\n",
  ["\r"] = "\\r", ["\t"] = "\\t" }

local function escape(c)
  return Escapes[c] or string.format("\\u%04x", c:byte())
end

-- A string, quoted; the bytes of the text as they are, but for those JSON
-- must escape.
function json.string(text)
  if text:find('[%c"\\]') then
    text = text:gsub('[%c"\\]', escape)
  end
  return '"' .. text .. '"'
end

-- A list of pieces of JSON text.
function json.list(pieces)
  return "[" .. table.concat(pieces, ",") .. "]"
end

return json
