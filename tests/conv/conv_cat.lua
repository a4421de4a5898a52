-- conv_cat <to> <from> <file>: writes the file converted by the conv facade.
local to, from, path = ...
local file = assert(io.open(path, "rb"))
local text = file:read("a")
file:close()
local converted = assert(require("conv").conv(text, to, from), "conversion failed")
io.write(converted)
