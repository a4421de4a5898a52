-- What the findings that name something undefined may have meant: for an
-- undefined variable, talk or choice, the defined names close to it (see the
-- suggestions module), and for an undefined variable whether its name reads
-- as text.
local suggestions = require "suggestions"

-- The codes of those findings, and what of the first pass's names each may
-- have meant.
local MeantKinds = {
  ["undefined-variable"] = "variable",
  ["undefined-talk"] = "talk",
  ["undefined-choice"] = "talk",
}

-- The candidates of each kind from the first pass's names: for a talk or a
-- choice the talks, for a variable the assigned variables, the talks and the
-- word groups. Each set is made when a finding first needs it.
local function candidatesOf(names)
  local sets, normalized = {}, {}
  return function(kind)
    local set = sets[kind]
    if not set then
      set = suggestions.candidates(normalized)
      if kind == "variable" then
        for name, entry in pairs(names.var) do
          if entry.write then
            suggestions.add(set, name)
          end
        end
        for name in pairs(names.talk) do
          suggestions.add(set, name)
        end
      else
        for name in pairs(names.section) do
          suggestions.add(set, name)
        end
      end
      sets[kind] = set
    end
    return set
  end
end

-- Gives each of `entries` (see places.report_places) that names something
-- undefined its `suggestions` and, for a variable, `readsAsText`; `names`:
-- the first pass's names.
return function(entries, names)
  local setOf = candidatesOf(names)
  -- A name is reported at every place it fails: its candidates are found
  -- once for each kind.
  local found = { variable = {}, talk = {} }
  for _, entry in ipairs(entries) do
    local kind = MeantKinds[entry.code]
    if kind then
      local best = found[kind][entry.name]
      if not best then
        best = suggestions.best(entry.name, setOf(kind))
        found[kind][entry.name] = best
      end
      entry.suggestions = best
      if entry.code == "undefined-variable" then
        entry.readsAsText = suggestions.readsAsText(entry.name)
      end
    end
  end
end
