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

-- The candidates of a kind from the first pass's names, all in one index:
-- for a talk or a choice the talks, for a variable the assigned variables,
-- the talks and the word groups. The names of a kind are added when a
-- finding first needs them, each name normalised once whatever its kinds;
-- `wanted`: the characters looked up (see the suggestions module).
local function candidatesOf(names, wanted)
  local index, added = suggestions.index(wanted), {}
  return function(kind)
    if not added[kind] then
      added[kind] = true
      if kind == "variable" then
        for name, entry in pairs(names.var) do
          if entry.write then
            suggestions.add(index, name, kind)
          end
        end
        for name in pairs(names.talk) do
          suggestions.add(index, name, kind)
        end
      else
        for name in pairs(names.section) do
          suggestions.add(index, name, kind)
        end
      end
    end
    return index
  end
end

-- Gives each of `entries` (see places.report_places) that names something
-- undefined its `suggestions` and, for a variable, `readsAsText`; `names`:
-- the first pass's names.
return function(entries, names)
  -- Only the characters of the names reported are looked up in the index.
  local wanted = {}
  for _, entry in ipairs(entries) do
    if MeantKinds[entry.code] then
      for _, point in ipairs(suggestions.normalize(entry.name)) do
        wanted[point] = true
      end
    end
  end
  local indexOf = candidatesOf(names, wanted)
  -- A name is reported at every place it fails: its candidates are found
  -- once for each kind.
  local found = { variable = {}, talk = {} }
  for _, entry in ipairs(entries) do
    local kind = MeantKinds[entry.code]
    if kind then
      local best = found[kind][entry.name]
      if not best then
        best = suggestions.best(entry.name, indexOf(kind), kind)
        found[kind][entry.name] = best
      end
      entry.suggestions = best
      if entry.code == "undefined-variable" then
        entry.readsAsText = suggestions.readsAsText(entry.name)
      end
    end
  end
end
