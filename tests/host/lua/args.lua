-- Main module of the argument tests: shows `arg` and the chunk's arguments.
local keys = 0
for key in pairs(arg) do
  assert(math.type(key) == "integer")
  keys = keys + 1
end
io.write(string.format("keys %d\n", keys))
for i = 0, #arg do
  io.write(string.format("arg[%d] %s\n", i, arg[i]))
end
io.write(string.format("words %d\n", select("#", ...)))
for i = 1, select("#", ...) do
  io.write(string.format("word %d %s\n", i, (select(i, ...))))
end
return "ignored", false
