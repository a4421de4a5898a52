-- The directives of one file: comment lines that begin with "＃dicheck-",
-- which SATORI skips as it skips every comment.
--
-- readDirectives(text) -> list, in the order of the lines, of
--   { line = its number in the file as written, from 1,
--     range = { line from 0, 0, that line, column after "＃dicheck-" }:
--       where it is shown, as places give ranges,
--     kind = "disable-next-line", "disable", "enable" or "global", or nil
--       when the directive is none of them,
--     codes = set of the codes it names, or nil when it names none (every
--       code), for all but "global";
--     names = list of the variables it names, for "global";
--     unknown = list of the codes it names that do not exist, as written,
--       or nil }
-- text: the file's text as the text stage gives it (UTF-8, LF line ends).
-- Codes and names are separated by "," or "、", with optional spaces; text
-- after " -- " is a reason, and is left out.
local Codes = require "places.codes"

local Head = "＃dicheck-"
-- Every character of the head is one UTF-16 code unit, and one code point.
local HeadUnits = utf8.len(Head)
local Kinds = { ["disable-next-line"] = true, disable = true, enable = true, global = true }

local Known = {}
for _, code in pairs(Codes) do
  Known[code] = true
end

local Space = "[ \t]"
local FullWidthSpace = "　"

local function trim(text)
  text = text:gsub("^" .. Space .. "+", ""):gsub(Space .. "+$", "")
  while text:sub(1, #FullWidthSpace) == FullWidthSpace do
    text = text:sub(#FullWidthSpace + 1):gsub("^" .. Space .. "+", "")
  end
  while text:sub(-#FullWidthSpace) == FullWidthSpace do
    text = text:sub(1, -#FullWidthSpace - 1):gsub(Space .. "+$", "")
  end
  return text
end

-- The items of a list: split at "," and "、", each trimmed; empty ones left out.
local function items(text)
  local list = {}
  for item in (text:gsub("、", ",") .. ","):gmatch("([^,]*),") do
    item = trim(item)
    if item ~= "" then
      list[#list + 1] = item
    end
  end
  return list
end

-- The text before the reason.
local function withoutReason(text)
  local cut = text:find(Space .. "%-%-" .. Space) or text:find(Space .. "%-%-$")
  if cut then
    return text:sub(1, cut - 1)
  end
  return text
end

local function directiveOf(number, rest)
  local kind, list = rest:match("^([%a%-]+)(.*)$")
  list = withoutReason(list or "")
  local range = { number - 1, 0, number - 1, HeadUnits }
  -- The name ends at a space or the line's end.
  if not Kinds[kind] or not (list == "" or list:find("^" .. Space) or list:sub(1, #FullWidthSpace) == FullWidthSpace) then
    return { line = number, range = range }
  end
  local directive = { line = number, range = range, kind = kind }
  if kind == "global" then
    directive.names = items(list)
    return directive
  end
  for _, code in ipairs(items(list)) do
    if Known[code] then
      directive.codes = directive.codes or {}
      directive.codes[code] = true
    else
      directive.unknown = directive.unknown or {}
      directive.unknown[#directive.unknown + 1] = code
    end
  end
  -- Only unknown codes: it covers none, not every one.
  if directive.unknown and not directive.codes then
    directive.codes = {}
  end
  return directive
end

return function(text)
  local directives = {}
  if not text:find(Head, 1, true) then
    return directives
  end
  local number = 0
  for line in text:gmatch("([^\n]*)\n") do
    number = number + 1
    if line:sub(1, #Head) == Head then
      directives[#directives + 1] = directiveOf(number, line:sub(#Head + 1))
    end
  end
  return directives
end
