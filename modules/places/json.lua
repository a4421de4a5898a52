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

-- JSON's null, which a Lua table cannot hold as nil.
json.Null = setmetatable({}, { __name = "null" })

-- Any value of strings, numbers, booleans, json.Null and tables of them: a
-- table with a first element, or none at all, is a list, any other an object
-- (its keys sorted, so that the text is the same on every run).
function json.value(value)
  local kind = type(value)
  if value == json.Null then
    return "null"
  elseif kind == "string" then
    return json.string(value)
  elseif kind == "number" then
    return math.type(value) == "integer" and string.format("%d", value) or string.format("%.17g", value)
  elseif kind == "boolean" then
    return value and "true" or "false"
  elseif value[1] ~= nil or next(value) == nil then
    local pieces = {}
    for i, item in ipairs(value) do
      pieces[i] = json.value(item)
    end
    return json.list(pieces)
  end
  local keys = {}
  for key in pairs(value) do
    keys[#keys + 1] = key
  end
  table.sort(keys)
  local pieces = {}
  for i, key in ipairs(keys) do
    pieces[i] = json.string(key) .. ":" .. json.value(value[key])
  end
  return "{" .. table.concat(pieces, ",") .. "}"
end

return json
