-- The analysis: two walks over every file tree. The first records, for
-- every name, whether it is defined and whether it is read anywhere; the
-- second reports each occurrence that has no counterpart anywhere: a
-- variable assigned and never read, read and never assigned, a jump or a
-- choice to a talk that no file has.
--
-- analysis.interpret(data, run, global) -> result
--   data: the file trees, in command-line order.
--   run: what the walks need besides the trees:
--     plugins: the call names satori_conf.txt registers (dicheck.plugins);
--     afterTexts: the after-lists' texts to find (dicheck.after_list);
--     report: the run's report (dicheck.report);
--     observer: the places' observer, or nil.
--   global: nil for the first walk; the first walk's result for the second.
-- The first walk's result, which the second returns as it is: the maps
-- `var` (variables), `talk` (talk and word-group names) and `section` (talk
-- names), each from a name to its marks; the name patterns read and
-- assigned (dicheck.name_patterns); and `inputIds`, the set of the input
-- boxes' IDs when OnUserInput stores their answers.
local reserved = require "dicheck.reserved"
local grammar = require "dicheck.grammar"
local choices = require "dicheck.choices"
local afterList = require "dicheck.after_list"
local inputBoxes = require "dicheck.input_boxes"
local NamePatterns = require "dicheck.name_patterns"
local delimiters = require "dicheck.delimiters"
local reportName = require "dicheck.report_name"
local lpeg = require "lpeglabel"

local P, C = lpeg.P, lpeg.C
local find = string.find
local advance = grammar.advance

-- SATORI's built-in calls that define or read names: the command, then the
-- one delimiter that separates its arguments.
local CallHead = C(P "set" + P "単語の追加" + P "loop" + P "vncall") * C(delimiters.Pattern)

-- The target of a jump runs to the first tab.
local JumpMark = grammar.JumpMark
local JumpTarget = P(JumpMark) * C((grammar.Char - grammar.Tab) ^ 0)

local holdsComma = delimiters.heldBy

-- The standing of a text that begins one of SATORI's calls.
local Call = {}

-- Names that hold a comma and reserved names take no part in the analysis.
-- The answer depends on the name alone, so each distinct name is decided once,
-- on its first lookup: `standing[name]` is true when the name takes part;
-- otherwise `Call` when it begins a call (its command and delimiter), the
-- variable X when it is one of SATORI's reads of X, or false.
local standing = setmetatable({}, {
  __index = function(answers, name)
    local answer
    if CallHead:match(name) then
      answer = Call
    elseif holdsComma(name) then
      answer = false
    else
      answer = reserved.existenceRead(name) or not reserved.isReserved(name)
    end
    answers[name] = answer
    return answer
  end,
})

-- The command and arguments of a built-in call, given by the element list
-- inside its parentheses, whose first text begins with the command and its
-- delimiter (its standing is `Call`). The call is split at the delimiter
-- that follows the command, and only there; each argument is a list of
-- element records, with `text` the argument's text when it holds no
-- reference. `text`: the prepared text, where positions are recorded.
local function callOf(list, text)
  local head = list[1]
  local first = head.name
  local command, delimiter = CallHead:match(first)
  local arguments = {}
  local argument = { text = "" }
  -- The text of an element, split at the delimiter, from byte `from` on.
  local function addText(run, from, position)
    while true do
      local stop = find(run, delimiter, from, true)
      local piece = run:sub(from, stop and stop - 1)
      if piece ~= "" then
        argument[#argument + 1] = { name = piece, at = position and advance(text, position, from - 1, true) }
        if argument.text then
          argument.text = argument.text .. piece
        end
      end
      if not stop then
        return
      end
      arguments[#arguments + 1] = argument
      argument = { text = "" }
      from = stop + #delimiter
    end
  end
  addText(first, #command + #delimiter + 1, head.at)
  for i = 2, #list do
    local element = list[i]
    if element.var then
      argument[#argument + 1] = element
      argument.text = nil
    else
      addText(element.name, 1, element.at)
    end
  end
  arguments[#arguments + 1] = argument
  return command, arguments
end

-- What a built-in call does to the analysis, for the argument at `index` of
-- `count` arguments: the kind of the name it holds ("definition", "read" or
-- "word group") and the suffix that makes the variable's name, or nothing.
local CallEffects = {
  set = function(index, count)
    if count == 2 and index == 1 then
      return "definition", ""
    end
  end,
  ["単語の追加"] = function(index, count)
    if count == 2 and index == 1 then
      return "word group"
    end
  end,
  loop = function(index, count)
    if count >= 2 and count <= 4 and index == 1 then
      return "definition", "カウンタ"
    end
  end,
  vncall = function(index)
    if index >= 2 then
      return "read", ""
    end
  end,
}

-- The target of a jump line (a text line record marked `jump`), when it is
-- written out, and its position where the record has one: nil when the
-- target is built at run time.
local function jumpTarget(record)
  local first = record[1].name
  local target = JumpTarget:match(first)
  -- With no tab in its text, the target goes on into a reference.
  if #JumpMark + #target == #first and record[2] then
    return nil
  end
  if target == "" or target:find("φ", 1, true) then
    return nil
  end
  return target, record[1].at and record[1].at + #JumpMark
end

-- The bytes that `count` bytes of a name take from `position` of the
-- prepared text `text`, over the lines a reference joins.
local function span(text, position, count)
  return advance(text, position, count) - position
end

local function interpret(data, run, global)
  local plugins, afterTexts, report, observer = run.plugins, run.afterTexts, run.report, run.observer
  -- The second pass reads the first pass's result and makes none of its
  -- own: a variable's entry there also says that its name takes part.
  local result = global or {
    var = {}, talk = {}, section = {}, readPatterns = NamePatterns.new(), writePatterns = NamePatterns.new(),
  }
  local vars, talks, sections = result.var, result.talk, result.section
  local readPatterns, writePatterns = result.readPatterns, result.writePatterns
  local inputIds = result.inputIds
  -- The observer hears of occurrences in the first pass only.
  local occurrence = not global and observer and observer.occurrence
  -- The report fields of the occurrences being visited, the file as given
  -- and, with positions, its prepared text.
  local filename, tag, line, given, text

  local function finding(kind, name, position, length)
    report:finding(kind, name, filename, tag, line, given, position, length)
  end

  -- A talk or word-group name, a definition of the talk kind: entered in the
  -- first pass's result. It counts only for a variable of the same name,
  -- which is tested itself, so it is never tested nor reported.
  local function registerTag(name, kind, position)
    if global then
      return
    end
    local entry = talks[name]
    if not entry then
      entry = {}
      talks[name] = entry
    end
    entry.write = true
    if occurrence then
      occurrence(given, name, kind, true, position)
    end
  end

  -- Whether the second pass lets an occurrence of a variable without its
  -- counterpart pass: a definition that a name built at run time may read,
  -- or a read that such a name may assign, that an input box assigns, that
  -- calls a plugin, or whose reference the after-list rewrites.
  local function excused(name, write)
    if write then
      return readPatterns:matches(name)
    end
    return (write == false and (plugins[name] or afterList.covers(afterTexts, name)))
      or (inputIds and inputIds[name]) or writePatterns:matches(name)
  end

  -- A variable's name, defined (`write` true) or read: entered in the first
  -- pass's result and, in the second pass, reported when it has no
  -- counterpart anywhere. A name with an entry has passed `standing` already.
  -- A read is `false` when it is a reference, which may be one of SATORI's
  -- calls, and nil otherwise. `list`: the element list whose first element
  -- begins where the name stands (positions are there, and asked for, only
  -- with an observer); `length`: the bytes of the name that stand there when
  -- that is not the whole name.
  local registerCall, registerReads

  local function registerName(name, write, list, length)
    local entry = vars[name]
    if not entry then
      local answer = standing[name]
      if answer ~= true then
        -- A reference may be one of SATORI's calls, which do their work in
        -- both passes.
        if answer == Call then
          if write == false then
            registerCall(callOf(list, text))
          end
        elseif not global then
          local position = occurrence and list[1].at
          if position and (answer or not holdsComma(name)) then
            occurrence(given, name, "satori", false, position, span(text, position, #name))
          end
          -- SATORI's reads of a variable that may be unset need nothing.
          if answer and not write then
            registerName(answer, nil, { { at = position and advance(text, position, reserved.ExistenceOffset, true) } })
          end
        end
        return
      end
      if not global then
        entry = {}
        vars[name] = entry
      end
    end
    -- Where the name stands, and the bytes it takes there (over the lines a
    -- reference joins), found only where they are told.
    local position = observer and list[1].at
    if not global then
      if write then
        entry.write = true
      elseif entry.read or write == nil or not plugins[name] then
        entry.read = true
      else
        -- A registered plugin's name, read as a whole, calls the plugin.
        if occurrence then
          occurrence(given, name, "satori", false, position, span(text, position, length or #name))
        end
        return
      end
      if occurrence then
        occurrence(given, name, "variable", write == true, position, span(text, position, length or #name))
      end
    else
      -- A definition needs a read somewhere, a read needs a definition. Each
      -- map is looked up only while the answer is open: these lookups take
      -- most of the second pass over large trees.
      local counterpart = write and "read" or "write"
      if not (entry and entry[counterpart]) then
        local talk = talks[name]
        if not (talk and talk[counterpart]) and not excused(name, write) then
          finding(write and "unused variable:" or "undefined variable:", name, position,
            position and span(text, position, length or #name))
        end
      end
    end
  end

  -- A built-in call: the names its arguments define or read, then the
  -- references inside the other arguments, left to right. A name that set
  -- assigns may be built at run time.
  function registerCall(command, arguments)
    local effect, count = CallEffects[command], #arguments
    for index = 1, count do
      local argument = arguments[index]
      local argumentText = argument.text
      local kind, suffix
      if argumentText ~= "" then
        kind, suffix = effect(index, count)
      end
      if kind and not argumentText then
        if command == "set" and not global then
          writePatterns:add(argument)
        end
        kind = nil
      end
      if kind == "word group" then
        registerTag(argumentText, "word", argument[1].at)
      elseif kind then
        registerName(argumentText .. suffix, kind == "definition" or nil, argument, #argumentText)
      else
        registerReads(argument)
      end
    end
  end

  -- Reads of the references among a list of element records, in order; runs
  -- of text are passed over. A reference that holds one run of text names
  -- its variable; it may also be one of SATORI's calls, whose text holds a
  -- comma, which `registerName` looks at only for names that take no part.
  -- Otherwise it is a call when its first text begins like one, or else a
  -- name built at run time out of the references nested in it, which are
  -- read.
  function registerReads(list)
    for i = 1, #list do
      local inner = list[i].var
      if inner then
        local head = inner[1]
        local first = head and head.name
        if first and #inner == 1 then
          registerName(first, false, inner)
        elseif first and standing[first] == Call then
          registerCall(callOf(inner, text))
        else
          if not global then
            readPatterns:add(inner)
          end
          registerReads(inner)
        end
      end
    end
  end

  -- Reads of the references in a head line's condition: a Condition record,
  -- or the empty string or nothing when there is none.
  local function registerCondition(condition)
    if condition and condition ~= "" then
      for i = 1, #condition do
        registerReads(condition[i])
      end
    end
  end

  -- A jump line: in the second pass, reported when no talk has its target.
  local function registerJump(record)
    local target, position = jumpTarget(record)
    if not target then
      return
    end
    if global then
      if not sections[target] then
        finding("undefined talk:", target, position)
      end
    elseif occurrence then
      occurrence(given, target, "talk", false, position)
    end
  end

  -- A choice whose ID must name a talk: in the second pass reported when no
  -- talk has it (most have one, so that is asked first), in the first an
  -- occurrence of that talk for the observer.
  local function checkChoice(id, position)
    if not global then
      if choices.namesTalk(id) then
        occurrence(given, id, "talk", false, position)
      end
    elseif not sections[id] and choices.namesTalk(id) then
      finding("undefined choice:", id, position)
    end
  end

  -- An assignment line: a left side of one run of text is the variable it
  -- assigns; any other is a name built at run time, whose references are
  -- read. Without its right side it does nothing.
  local function registerDeclaration(l, r)
    if r then
      local element = #l == 1 and l[1]
      local name = element and element.name
      if name then
        registerName(name, true, l)
      else
        if not global then
          writePatterns:add(l)
        end
        registerReads(l)
      end
      registerReads(r)
    end
  end

  for f = 1, #data do
    local file = data[f]
    given, text = file.filename, file.text
    filename = reportName(given)
    -- The talks that hold a "\q[": their lines may offer such choices,
    -- looked at where choices are.
    local holding = (global or occurrence) and file.choiceTalks
    for e = 1, #file do
      local entry = file[e]
      local word = entry.word
      if word then
        tag, line = word.wordtag, 0
        registerTag(tag, "word", observer and word.at)
        registerCondition(word.condition)
        -- SATORI expands a word as it expands a talk's line. A line of one
        -- run of text reads nothing: most are, and are passed over here.
        for number = 1, #word do
          local record = word[number]
          if record[2] or record[1].var then
            line = number
            registerReads(record)
          end
        end
      else
        local talk = entry.talk
        tag, line = talk.talktag, 0
        local offers = holding and holding[e]
        if tag == "" then
          tag = "ランダムトーク"
        else
          registerTag(tag, "talk", observer and talk.at)
          if not global then
            sections[tag] = true
          end
        end
        registerCondition(talk.condition)
        for number = 1, #talk do
          local record = talk[number]
          line = number
          local l = record.l
          if not l then
            if record[2] or record[1].var then
              registerReads(record)
            end
            if (global or occurrence) and record.jump then
              registerJump(record)
            end
            if (global or occurrence) and (record.choice or offers) then
              choices.visit(record, checkChoice)
            end
          else
            registerDeclaration(l, record.r)
          end
        end
      end
    end
  end

  -- The IDs of input boxes, when OnUserInput stores what they ask.
  if not global and inputBoxes.handled(data) then
    inputIds = {}
    for f = 1, #data do
      local ids = data[f].inputIds
      for i = 1, ids and #ids or 0 do
        inputIds[ids[i]] = true
      end
    end
    result.inputIds = inputIds
  end
  return result
end

return { interpret = interpret }
