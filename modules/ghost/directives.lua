-- What the directives of a ghost's files cover (see ghost.directive_reader
-- for what a directive is).
--
-- applyDirectives(findings, files) -> unused
--   findings: a run's report entries (places.report_places), in report
--     order; each one a directive covers gets `covered = true`. A finding is
--     placed on the line of its range; one without a range (a file that does
--     not open) is covered by no directive but "global".
--   files: list of { file = the file as given, directives = its list }, in
--     the checker's order.
--   unused: list of { file, line, range, unknownCodes } of every directive
--     that covers nothing or names an unknown code, in the order of `files`
--     and of the lines; unknownCodes: the unknown codes of one that covers
--     something, which can go while it stays, or nil.
--
-- "disable-next-line" covers its codes on the line after it; "disable" from
-- the line after it up to the line before an "enable" of the same codes (an
-- "enable" without codes ends every one), or to the file's end; "global"
-- covers the unused-variable and undefined-variable findings of its names in
-- every file.
local GlobalCodes = { ["unused-variable"] = true, ["undefined-variable"] = true }

local function names(directive, code)
  return directive.codes == nil or directive.codes[code] == true
end

local function copy(set)
  local result = {}
  for key, value in pairs(set) do
    result[key] = value
  end
  return result
end

-- The state of the blocks after each "disable" and "enable" of a file, in
-- line order: { line, all = the directive that disables every code or nil,
-- except = codes enabled again since, byCode = code -> its directive }. An
-- "enable" is used when it ends something.
local function blockStates(directives)
  local states = {}
  local all, except, byCode = nil, {}, {}
  for _, directive in ipairs(directives) do
    local kind, codes = directive.kind, directive.codes
    if kind == "disable" and codes == nil then
      all, except, byCode = directive, {}, {}
    elseif kind == "disable" then
      except, byCode = copy(except), copy(byCode)
      for code in pairs(codes) do
        byCode[code], except[code] = directive, nil
      end
    elseif kind == "enable" and codes == nil then
      directive.used = all ~= nil or next(byCode) ~= nil
      all, except, byCode = nil, {}, {}
    elseif kind == "enable" then
      except, byCode = copy(except), copy(byCode)
      directive.used = false
      for code in pairs(codes) do
        if byCode[code] or (all and not except[code]) then
          directive.used = true
        end
        byCode[code] = nil
        if all then
          except[code] = true
        end
      end
    end
    if kind == "disable" or kind == "enable" then
      states[#states + 1] = { line = directive.line, all = all, except = except, byCode = byCode }
    end
  end
  return states
end

-- The last state before `line`, or nil.
local function stateAt(states, line)
  local found
  for _, state in ipairs(states) do
    if state.line >= line then
      break
    end
    found = state
  end
  return found
end

local function cover(finding, directive)
  finding.covered = true
  directive.used = true
end

return function(findings, files)
  local globals, byFile = {}, {}
  for _, file in ipairs(files) do
    local nextLine = {}
    for _, directive in ipairs(file.directives) do
      if directive.kind == "global" then
        for _, name in ipairs(directive.names) do
          local list = globals[name] or {}
          list[#list + 1] = directive
          globals[name] = list
        end
      elseif directive.kind == "disable-next-line" then
        nextLine[directive.line + 1] = directive
      end
    end
    byFile[file.file] = { nextLine = nextLine, states = blockStates(file.directives) }
  end

  for _, finding in ipairs(findings) do
    local code = finding.code
    if GlobalCodes[code] and globals[finding.name] then
      for _, directive in ipairs(globals[finding.name]) do
        cover(finding, directive)
      end
    end
    local file = byFile[finding.file]
    if file and finding.range then
      local line = finding.range[1] + 1
      local directive = file.nextLine[line]
      if directive and names(directive, code) then
        cover(finding, directive)
      end
      local state = stateAt(file.states, line)
      if state then
        if state.byCode[code] then
          cover(finding, state.byCode[code])
        end
        if state.all and not state.except[code] then
          cover(finding, state.all)
        end
      end
    end
  end

  local unused = {}
  for _, file in ipairs(files) do
    for _, directive in ipairs(file.directives) do
      if not directive.used or directive.unknown then
        unused[#unused + 1] = { file = file.file, line = directive.line, range = directive.range,
          unknownCodes = directive.used and directive.unknown or nil }
      end
    end
  end
  return unused
end
