-- The texts that the checker's `parse` hands to its grammar for the real
-- dictionaries of a corpus folder (converted to UTF-8, comments removed,
-- the ghost's replace rules applied), taken from the checker's own loading
-- stage while it runs over each ghost. They are written to a temporary file, a Lua
-- chunk that returns their list, for the benchmark's worker processes.
--   local found = dofile("corpus_texts.lua")(bench_folder, shell_quote)
--   found: nil without a corpus; else { file = path, description = text }
-- Needs our lpeglabel and iconv modules on the C path, as the benchmark has.
return function(here, shell_quote)
  local root = here .. "/../.."
  local corpus = os.getenv("LPEGLABEL_BENCH_CORPUS") or root .. "/../shared/corpus"
  local probe = io.open(corpus .. "/.")
  if not probe then
    return nil
  end
  probe:close()
  package.path = table.concat({ root .. "/modules/?.lua", root .. "/modules/?/init.lua",
    "/usr/share/lua/5.4/?.lua", package.path }, ";")
  -- Each text the loading stage matches is kept; the analysis and the report
  -- are left out.
  local texts, bytes = {}, 0
  local grammar = require "dicheck.grammar"
  local patterns = grammar.build(false)
  grammar.build = function()
    return {
      Grammar = {
        match = function(_, text)
          texts[#texts + 1] = text
          bytes = bytes + #text
          return patterns.Grammar:match(text)
        end,
      },
      Loading = patterns.Loading,
    }
  end
  require("dicheck.analysis").interpret = function() end
  require("dicheck.report").print = function() end

  -- Per ghost, its dictionaries and its replace list, as a user checks them.
  local ghosts, order = {}, {}
  local list = assert(io.popen("find " .. shell_quote(corpus) .. " -path '*/ghost/master/*' -type f | sort"))
  for path in list:lines() do
    local master, name = path:match("^(.*/ghost/master)/.-([^/]+)$")
    if master then
      local ghost = ghosts[master]
      if not ghost then
        ghost = { files = {} }
        ghosts[master], order[#order + 1] = ghost, master
      end
      if name:match("^dic.*%.txt$") or name == "satori_conf.txt" then
        ghost.files[#ghost.files + 1] = path
      elseif name == "replace.txt" then
        ghost.replace = path
      end
    end
  end
  list:close()

  for _, master in ipairs(order) do
    local ghost = ghosts[master]
    local words = { table.unpack(ghost.files) }
    if ghost.replace then
      table.insert(words, 1, "-r")
      table.insert(words, 2, ghost.replace)
    end
    if #ghost.files > 0 then
      package.loaded.argparse = nil  -- it keeps the command line it was loaded with
      arg = { [0] = "dicheck", table.unpack(words) }
      dofile(root .. "/modules/dicheck.lua")
    end
  end

  local name = os.tmpname()
  local file = assert(io.open(name, "wb"))
  file:write("return {\n")
  for _, text in ipairs(texts) do
    file:write(string.format("%q,\n", text))
  end
  file:write("}\n")
  file:close()
  return {
    file = name,
    description = string.format("corpus texts: %d files, %.2f MB, from %s", #texts, bytes / 1e6, corpus),
  }
end
