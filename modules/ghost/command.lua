-- dicheck-ghost: checks whole ghosts, for a shell, a CI job or a Git hook.
-- Each GHOST is a ghost's folder (the one holding ghost/master) or its
-- ghost/master folder; without one, the current folder. Each ghost gets one
-- run of the checker inside ghost/master on the files the ghost module
-- chooses; what is printed is the checker's report as the directives and the
-- ghost's dicheck-suppressions.txt leave it, then the unused directives, or
-- the findings in another format (ghost.formats) for other tools.
-- Exit status: 0 nothing printed; 1 a line printed (in the report; in every
-- format the same); 2 not a ghost, no dictionary, a file that cannot be read
-- or written, a failed check, or a wrong option. With several ghosts, the
-- highest.
local folders = require "folders"
local ghost = require "ghost"
local formats = require "ghost.formats"
local chooseLanguage = require "ghost.language"
local toolFindings = require "ghost.tool_findings"
local utf8Names = require "ghost.utf8_names"
local version = require "ghost.version"
local enterMaster = require "ghost.master_folder"

local Me = "dicheck-ghost"
local DirSep = package.config:sub(1, 1)
local Usage = "Usage: dicheck-ghost [-h] [--version] [--format FORMAT] [--lang LANG]"
  .. " [--suppress-all | --prune-suppressions] [--] [GHOST ...]"
local Help = Usage .. [[


Checks whole ghosts: each GHOST is a ghost's folder (the one that holds
ghost/master) or its ghost/master folder; without one, the current folder.

Options:
   -h, --help             Show this help message and exit.
   --version              Show the version and exit.
   --format FORMAT        How the findings are written: report (the
                          default), line (PATH:LINE:COL: SEVERITY: MESSAGE
                          [CODE]), github (GitHub's workflow commands), json
                          or sarif.
   --lang LANG            The language of the messages of the other formats:
                          ja or en (by default the locale's).
   --suppress-all         Write every finding to dicheck-suppressions.txt in
                          the ghost's folder; later runs show only new ones.
   --prune-suppressions   Drop the entries of dicheck-suppressions.txt that
                          no longer match.
   --                     Every argument after it is a folder.
]]

local Languages = { ja = true, en = true }

local function say(message)
  io.stderr:write(Me, ": ", message, "\n")
end

local function usageError(message)
  say(message)
  io.stderr:write(Usage, "\n")
  os.exit(2)
end

-- The value of an option that takes one, as "--option=VALUE" or
-- "--option VALUE": the value and the index of the last word it took.
local ValueOptions = { ["--format"] = true, ["--lang"] = true }

local function valueOf(words, i)
  local option, value = words[i]:match("^(%-%-%a+)=(.*)$")
  if option and ValueOptions[option] then
    return option, value, i
  elseif ValueOptions[words[i]] then
    if words[i + 1] == nil then
      usageError(words[i] .. " needs a value")
    end
    return words[i], words[i + 1], i + 1
  end
end

-- The options, then the ghosts: the first word that is no option ends the
-- options, and so does "--"; "-" alone is a folder. -> options, ghosts;
-- options: { mode = "check" | "suppress" | "prune", format, language }.
local function parseWords(words)
  local options = { mode = "check" }
  local i = 1
  while i <= #words do
    local word = words[i]
    local option, value, last = valueOf(words, i)
    if option == "--format" then
      if not formats.get(value) then
        usageError("unknown format: " .. value)
      end
      options.format, i = value, last
    elseif option == "--lang" then
      if not Languages[value] then
        usageError("unknown language: " .. value)
      end
      options.language, i = value, last
    elseif word == "--" then
      i = i + 1
      break
    elseif word == "-h" or word == "--help" then
      io.stdout:write(Help)
      os.exit(0)
    elseif word == "--version" then
      io.stdout:write(Me, " ", version, "\n")
      os.exit(0)
    elseif word == "--suppress-all" or word == "--prune-suppressions" then
      local wanted = word == "--suppress-all" and "suppress" or "prune"
      if options.mode ~= "check" and options.mode ~= wanted then
        usageError("--suppress-all and --prune-suppressions exclude each other")
      end
      options.mode = wanted
    elseif word:sub(1, 1) == "-" and word ~= "-" then
      usageError("unknown option: " .. word)
    else
      break
    end
    i = i + 1
  end
  -- A run that writes the suppressions file prints no findings.
  if options.format and options.mode ~= "check" then
    usageError("--format does not go with --suppress-all or --prune-suppressions")
  end
  local ghosts = table.move(words, i, #words, 1, {})
  return options, ghosts
end

-- The suppressions file's text; nil when there is none; false and a message
-- when it is there but cannot be read.
local function readSuppressions(path)
  local file, message = io.open(path, "rb")
  if not file then
    if folders.exists(path) then
      return false, message
    end
    return nil
  end
  local text, readMessage = file:read("a")
  file:close()
  if not text then
    return false, path .. ": " .. tostring(readMessage)
  end
  return text
end

-- Checks one ghost from `start`, the folder the program began in, and
-- writes what the format writes of each ghost; its exit status and its
-- record for the format (see ghost.formats), or nil when it writes the
-- suppressions file.
local function checkGhost(start, name, options, format, context)
  local record = { ghost = utf8Names.name(name) }
  local function failed(message)
    say(message)
    record.problem = message
    return 2, record
  end
  local master, ghostFolderOrWhy, inside = enterMaster(start, name)
  if not master then
    return failed(ghostFolderOrWhy)
  end
  local ghostFolder = ghostFolderOrWhy
  local paths, message = folders.list(".")
  if not paths then
    say(message)
    return failed("could not read all folders of " .. name)
  end
  local choice = ghost.files.checked(paths, folders.exists)
  if not choice then
    return failed("no dic*.txt or satori_conf.txt in " .. name)
  elseif choice.lineBreak then
    return failed("a dictionary's path holds a line break, which cannot be passed on: " .. name)
  end

  local mode = options.mode
  local suppressionsPath = ghostFolder .. DirSep .. ghost.suppressionsName
  local suppressionsText
  if mode ~= "suppress" then
    suppressionsText, message = readSuppressions(suppressionsPath)
    if suppressionsText == false then
      return failed("cannot read " .. message)
    end
  end

  -- A failure of the checker is told as the host tells dicheck's: the
  -- message and where it happened. An interrupt ends the whole program, as
  -- it ends dicheck.
  local interrupted = false
  local checked, decisions = xpcall(ghost.check, function(failure)
    interrupted = tostring(failure):find("interrupted!", 1, true) ~= nil
    return interrupted and failure or debug.traceback(failure, 2)
  end, choice, suppressionsText, { suggest = format.forTools, codePoints = format.forTools })
  if interrupted then
    error(decisions, 0)
  elseif not checked then
    io.stderr:write(tostring(decisions), "\n")
    return failed("the check failed on " .. name)
  end

  local newText = mode == "suppress" and decisions.suppressions or mode == "prune" and decisions.pruned
  if newText then
    local written
    written, message = folders.replace(suppressionsPath, newText)
    if not written then
      return failed("cannot write " .. message)
    end
  end
  if mode == "suppress" then
    return 0
  end
  record.printed = decisions.printed
  if format.forTools then
    record.findings = toolFindings(decisions, { ghost = record.ghost, inside = inside }, context.language)
  end
  if format.ghost then
    format.ghost(record, context)
  end
  if mode == "check" and decisions.stale > 0 then
    local one = decisions.stale == 1
    say(string.format("%d %s of %s no longer %s; --prune-suppressions drops %s", decisions.stale,
      one and "entry" or "entries", suppressionsPath, one and "matches" or "match", one and "it" or "them"))
  end
  return #decisions.printed > 0 and 1 or 0, record
end

local options, ghosts = parseWords { ... }
if #ghosts == 0 then
  ghosts[1] = "."
end
local format = formats.get(options.format or "report")
local context = { language = chooseLanguage(options.language), version = version }
local start = assert(folders.current())
local highest, records = 0, {}
for _, name in ipairs(ghosts) do
  if #ghosts > 1 then
    io.stderr:write("==> ", name, " <==\n")
  end
  local status, record = checkGhost(start, name, options, format, context)
  if status > highest then
    highest = status
  end
  records[#records + 1] = record
  assert(folders.change(start))
end
if format.finish then
  format.finish(records, context)
end
os.exit(highest)
