-- Deterministic text form of parse-tree records: list items first, then the
-- named fields in key order; strings quoted with LF and tab escaped.

local function quote(text)
  return '"' .. text:gsub('[\\"\n\t]', { ["\\"] = "\\\\", ['"'] = '\\"', ["\n"] = "\\n", ["\t"] = "\\t" }) .. '"'
end

local function dump(value)
  if type(value) == "string" then
    return quote(value)
  elseif type(value) ~= "table" then
    return tostring(value)
  end
  local parts = {}
  for _, item in ipairs(value) do
    parts[#parts + 1] = dump(item)
  end
  local keys = {}
  for key in pairs(value) do
    if math.type(key) ~= "integer" or key < 1 or key > #value then
      keys[#keys + 1] = tostring(key)
    end
  end
  table.sort(keys)
  for _, key in ipairs(keys) do
    parts[#parts + 1] = key .. "=" .. dump(value[key])
  end
  return "{" .. table.concat(parts, ",") .. "}"
end

return dump
