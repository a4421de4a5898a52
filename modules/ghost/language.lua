-- The language of dicheck-ghost's messages: the one asked for, else
-- Japanese for a Japanese locale (the first of LC_ALL, LC_MESSAGES and LANG
-- that is set and not empty, as the C library takes them) or, on Windows,
-- for a Japanese user interface; English otherwise.
--
-- language(asked) -> "ja" | "en"
--   asked: the language of --lang, or nil.
local Windows = package.config:sub(1, 1) == "\\"

local function localeName()
  if Windows then
    return require "user_language" ()
  end
  for _, variable in ipairs({ "LC_ALL", "LC_MESSAGES", "LANG" }) do
    local value = os.getenv(variable)
    if value and value ~= "" then
      return value
    end
  end
end

return function(asked)
  if asked then
    return asked
  end
  local name = localeName()
  return name and name:find("^ja%f[^%a]") and "ja" or "en"
end
