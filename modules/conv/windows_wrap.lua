-- Windows back end: encoding names become code page numbers for the native
-- converter, whose empty result means failure.
local windows = require("conv.windows")

local code_pages = {
  ["Shift_JIS"] = 932,
  ["cp932"] = 932,
  ["CP932"] = 932,
  ["UTF-8"] = 65001,
}

-- Any value outside the table, a code page number included, passes as it is.
local function code_page(name)
  return code_pages[name] or name
end

local M = {}

function M.conv(input, to, from)
  local converted = windows.conv(input, code_page(to), code_page(from))
  if #converted > 0 then
    return converted
  end
  return nil
end

return M
