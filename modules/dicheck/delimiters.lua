-- SATORI's argument delimiters. A call's arguments are split at them, so a
-- name that holds one is a call or a list, never a variable's name.
--
-- delimiters.Pattern: one of them, as a pattern.
-- delimiters.heldBy(text): whether the text holds one.
local lpeg = require "lpeglabel"

local find = string.find

local Comma, Ideographic, HalfwidthIdeographic, Fullwidth = ",", "、", "､", "，"

return {
  Pattern = lpeg.P(Comma) + lpeg.P(Ideographic) + lpeg.P(HalfwidthIdeographic) + lpeg.P(Fullwidth),
  heldBy = function(text)
    return find(text, Comma, 1, true) or find(text, Ideographic, 1, true) or find(text, Fullwidth, 1, true)
      or find(text, HalfwidthIdeographic, 1, true)
  end,
}
