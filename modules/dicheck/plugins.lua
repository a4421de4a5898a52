-- The call names that a ghost's satori_conf.txt registers for its plugins:
-- each word of its word group "SAORI" that is written out and holds a ","
-- after a non-empty name registers that name, the first field of the word as
-- SATORI's plugin loader splits it. The same word group in any other file
-- registers nothing.

local named = require "dicheck.named"

-- The set of registered names of the parse trees `data` (each with its
-- `filename`), as a table from name to true.
return function(data)
  local names = {}
  for f = 1, #data do
    local file = data[f]
    if named(file.filename, "satori_conf.txt") then
      for e = 1, #file do
        local word = file[e].word
        if word and word.wordtag == "SAORI" then
          for w = 1, #word do
            local record = word[w]
            local text = #record == 1 and record[1].name
            local name = text and text:match("^([^,]+),")
            if name then
              names[name] = true
            end
          end
        end
      end
    end
  end
  return names
end
