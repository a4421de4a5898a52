-- dicheck-ghost: checks whole ghosts, for a shell, a CI job or a Git hook.
-- Each GHOST is a ghost's folder (the one holding ghost/master) or its
-- ghost/master folder; without one, the current folder. Each ghost gets one
-- run of the checker inside ghost/master on the files the ghost module
-- chooses; what is printed is the checker's report as the directives and the
-- ghost's dicheck-suppressions.txt leave it, then the unused directives.
-- Exit status: 0 nothing printed; 1 a line printed; 2 not a ghost, no
-- dictionary, a file that cannot be read or written, a failed check, or a
-- wrong option. With several ghosts, the highest.
local folders = require "folders"
local ghost = require "ghost"
local ReportOutput = require "dicheck.report_output"
local version = require "ghost.version"
local enterMaster = require "ghost.master_folder"

local Me = "dicheck-ghost"
local DirSep = package.config:sub(1, 1)
local Usage = "Usage: dicheck-ghost [-h] [--version] [--suppress-all | --prune-suppressions] [--] [GHOST ...]"
local Help = Usage .. [[


Checks whole ghosts: each GHOST is a ghost's folder (the one that holds
ghost/master) or its ghost/master folder; without one, the current folder.

Options:
   -h, --help             Show this help message and exit.
   --version              Show the version and exit.
   --suppress-all         Write every finding to dicheck-suppressions.txt in
                          the ghost's folder; later runs show only new ones.
   --prune-suppressions   Drop the entries of dicheck-suppressions.txt that
                          no longer match.
   --                     Every argument after it is a folder.
]]

local function say(message)
  io.stderr:write(Me, ": ", message, "\n")
end

local function usageError(message)
  say(message)
  io.stderr:write(Usage, "\n")
  os.exit(2)
end

-- The options, then the ghosts: the first word that is no option ends the
-- options, and so does "--"; "-" alone is a folder.
local function parseWords(words)
  local mode = "check"
  local i = 1
  while i <= #words do
    local word = words[i]
    if word == "--" then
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
      if mode ~= "check" and mode ~= wanted then
        usageError("--suppress-all and --prune-suppressions exclude each other")
      end
      mode = wanted
    elseif word:sub(1, 1) == "-" and word ~= "-" then
      usageError("unknown option: " .. word)
    else
      break
    end
    i = i + 1
  end
  local ghosts = table.move(words, i, #words, 1, {})
  return mode, ghosts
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

-- Report lines as dicheck writes its report; out before the next ghost's
-- header, wherever both streams go.
local function printLines(lines)
  if #lines > 0 then
    ReportOutput.write(table.concat(lines, ReportOutput.NewLine) .. ReportOutput.NewLine)
  end
  io.stdout:flush()
end

-- Checks one ghost from `start`, the folder the program began in; its exit
-- status.
local function checkGhost(start, name, mode)
  local master, ghostFolderOrWhy = enterMaster(start, name)
  if not master then
    say(ghostFolderOrWhy)
    return 2
  end
  local ghostFolder = ghostFolderOrWhy
  local paths, message = folders.list(".")
  if not paths then
    say(message)
    say("could not read all folders of " .. name)
    return 2
  end
  local choice = ghost.files.checked(paths, folders.exists)
  if not choice then
    say("no dic*.txt or satori_conf.txt in " .. name)
    return 2
  elseif choice.lineBreak then
    say("a dictionary's path holds a line break, which cannot be passed on: " .. name)
    return 2
  end

  local suppressionsPath = ghostFolder .. DirSep .. ghost.suppressionsName
  local suppressionsText
  if mode ~= "suppress" then
    suppressionsText, message = readSuppressions(suppressionsPath)
    if suppressionsText == false then
      say("cannot read " .. message)
      return 2
    end
  end

  -- A failure of the checker is told as the host tells dicheck's: the
  -- message and where it happened. An interrupt ends the whole program, as
  -- it ends dicheck.
  local interrupted = false
  local checked, decisions = xpcall(ghost.check, function(failure)
    interrupted = tostring(failure):find("interrupted!", 1, true) ~= nil
    return interrupted and failure or debug.traceback(failure, 2)
  end, choice, suppressionsText)
  if interrupted then
    error(decisions, 0)
  elseif not checked then
    io.stderr:write(tostring(decisions), "\n")
    say("the check failed on " .. name)
    return 2
  end

  local newText = mode == "suppress" and decisions.suppressions or mode == "prune" and decisions.pruned
  if newText then
    local written
    written, message = folders.replace(suppressionsPath, newText)
    if not written then
      say("cannot write " .. message)
      return 2
    end
  end
  if mode == "suppress" then
    return 0
  end
  printLines(decisions.printed)
  if mode == "check" and decisions.stale > 0 then
    local one = decisions.stale == 1
    say(string.format("%d %s of %s no longer %s; --prune-suppressions drops %s", decisions.stale,
      one and "entry" or "entries", suppressionsPath, one and "matches" or "match", one and "it" or "them"))
  end
  return #decisions.printed > 0 and 1 or 0
end

local mode, ghosts = parseWords { ... }
if #ghosts == 0 then
  ghosts[1] = "."
end
local start = assert(folders.current())
local highest = 0
for _, name in ipairs(ghosts) do
  if #ghosts > 1 then
    io.stderr:write("==> ", name, " <==\n")
  end
  local status = checkGhost(start, name, mode)
  if status > highest then
    highest = status
  end
  assert(folders.change(start))
end
os.exit(highest)
