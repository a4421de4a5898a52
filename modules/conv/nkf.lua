-- Back end over the nkf module; when from is absent nkf guesses the source.
local nkf = require("nkf")

local M = {}

function M.conv(str, to, from)
  assert(to)
  if type(str) ~= "string" then
    return nil
  end
  local options
  if from then
    options = "--ic=" .. from .. " --oc=" .. to
  else
    options = "--oc=" .. to
  end
  nkf.setoption(options)
  return nkf.convert(str)
end

return M
