-- dicheck-ghost's entry: runs its command line (ghost.command) with the
-- program's words. Status 1 says that lines were printed, so no failure may
-- end with it: a failure of the program's own (a module that does not load,
-- a folder it cannot return to) is told with its traceback and ends with 2,
-- an interrupt ends with 130, as a shell reports one.
local words = table.pack(...)

local function describe(failure)
  local message = tostring(failure)
  if message:find("interrupted!", 1, true) then
    return nil
  end
  return debug.traceback(message, 2)
end

local ran, traceback = xpcall(function()
  local command = assert(package.searchers[2]("ghost.command"))
  command(table.unpack(words, 1, words.n))
end, describe)
if not ran then
  if traceback then
    io.stderr:write(traceback, "\n")
    os.exit(2)
  end
  io.stderr:write("dicheck-ghost: interrupted\n")
  os.exit(130)
end
