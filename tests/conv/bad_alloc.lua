-- Run with too little address space for the converter's buffers: the C++
-- allocation failure must reach Lua as an error that can be caught.
local conv = require("conv.windows").conv
local text = string.rep("a", 64 * 1024 * 1024)
local ok, message = pcall(conv, text, 65001, 932)
assert(not ok, "the conversion did not fail")
print("caught: " .. message)
