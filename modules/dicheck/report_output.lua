-- The report as the console gets it. Lines end with the system's line end;
-- on Windows the console stream turns every LF into CR LF itself, and the
-- text goes out in the system code page.
local conv = require "conv"

local DirSep = package.config:sub(1, 1)

local output = {}

output.NewLine = DirSep == "\\" and "\r\n" or "\n"

-- Writes `text`, report lines each ended by `NewLine`, to standard output.
function output.write(text)
  if DirSep == "/" then
    print(text:sub(1, -2))
  else
    -- A report that is not valid UTF-8 (a file name in the system code page)
    -- goes out as it is.
    text = conv.conv(text, "CP932", "UTF-8") or text
    print(text:gsub("\r\n", "\n"):sub(1, -2))
  end
end

return output
