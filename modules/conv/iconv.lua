-- Back end over the iconv module, for systems whose directory separator is "/".
local iconv = require("iconv")

local M = {}

function M.conv(str, to, from)
  local converter = iconv.new(to, from)
  if type(str) ~= "string" or converter == nil then
    return nil
  end
  local converted, err = converter:iconv(str)
  if err ~= nil then
    return nil
  end
  return converted
end

return M
