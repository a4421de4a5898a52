-- A JSON writer for the places document: objects are tables with string
-- keys, written in sorted key order so that the same run gives the same
-- bytes; lists are tables made by `list`, written in order.
local json = {}

local List = {}

-- Marks `items` (a table of list items, possibly empty) as a list.
function json.list(items)
  return setmetatable(items or {}, List)
end

local Escapes = { ['"'] = '\\"', ["\\"] = "\\\\", ["\b"] = "\\b", ["\f"] = "\\f", ["\n"] = "\\n",
  ["\r"] = "\\r", ["\t"] = "\\t" }

local function escape(c)
  return Escapes[c] or string.format("\\u%04x", c:byte())
end

local function encode(value, out)
  local kind = type(value)
  if kind == "string" then
    out[#out + 1] = '"' .. value:gsub('[%c"\\]', escape) .. '"'
  elseif kind == "number" then
    out[#out + 1] = math.type(value) == "integer" and tostring(value) or string.format("%.17g", value)
  elseif kind == "boolean" then
    out[#out + 1] = tostring(value)
  elseif kind == "table" and getmetatable(value) == List then
    out[#out + 1] = "["
    for i = 1, #value do
      if i > 1 then
        out[#out + 1] = ","
      end
      encode(value[i], out)
    end
    out[#out + 1] = "]"
  elseif kind == "table" then
    local keys = {}
    for key in pairs(value) do
      keys[#keys + 1] = key
    end
    table.sort(keys)
    out[#out + 1] = "{"
    for i, key in ipairs(keys) do
      if i > 1 then
        out[#out + 1] = ","
      end
      encode(key, out)
      out[#out + 1] = ":"
      encode(value[key], out)
    end
    out[#out + 1] = "}"
  else
    error("cannot write a " .. kind .. " as JSON")
  end
end

function json.encode(value)
  local out = {}
  encode(value, out)
  return table.concat(out)
end

return json
