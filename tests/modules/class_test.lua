-- The class helper inside the embedded interpreter.
local check = require("check")
local class = require("class")

local function keys(t)
  local names = {}
  for key in pairs(t) do
    table.insert(names, tostring(key))
  end
  table.sort(names)
  return table.concat(names, ",")
end

check.equal("module has no fields", next(class), nil)
check.equal("module metatable holds only __call", keys(getmetatable(class)), "__call")

-- A class without base: its own fields only, super gives nil.
local Plain = class()
check.equal("new class is empty", next(Plain), nil)
check.equal("class metatable without base", keys(getmetatable(Plain)), "__call")
Plain.__index = Plain
Plain.greeting = "hello"
local plain = Plain()
check.equal("instance metatable is the class", getmetatable(plain), Plain)
check.equal("instance finds class fields", plain.greeting, "hello")
check.equal("no base: super gives nil", plain:super(), nil)
check.equal("instance holds only super", keys(plain), "super")
check.equal("super is made per instance", rawequal(plain.super, Plain().super), false)

-- The constructor passes every argument to _init and returns the instance.
local Recorder = class()
Recorder.__index = Recorder
function Recorder:_init(...)
  self.args = table.pack(...)
  self.base_seen = self:super()
  return "discarded"
end
local recorder = Recorder(1, nil, "three")
check.equal("_init gets the argument count", recorder.args.n, 3)
check.equal("_init gets the arguments in order", recorder.args[3], "three")
check.equal("_init result is discarded", getmetatable(recorder), Recorder)

-- _init that is not a function, or a class whose fields instances cannot see.
local NotCallable = class()
NotCallable.__index = NotCallable
NotCallable._init = 5
check.equal("_init not a function: instance still made", getmetatable(NotCallable(1)), NotCallable)
local Hidden = class()
local hidden_init_ran = false
function Hidden._init() hidden_init_ran = true end
local hidden = Hidden()
check.equal("class without __index: fields unseen", hidden._init, nil)
check.equal("class without __index: _init never runs", hidden_init_ran, false)

-- Bases: lookups go up the chain, metamethods do not.
local Base = class()
Base.__index = Base
Base.__tostring = function() return "base object" end
function Base:_init(value) self.value = value end
function Base:describe() return "value " .. tostring(self.value) end
local Sub = class(Base)
Sub.__index = Sub
Sub.super = function() return "class field" end
local SubSub = class(Sub)
SubSub.__index = SubSub

check.equal("class metatable with base", keys(getmetatable(Sub)), "__call,__index")
check.equal("class lookups reach the base", Sub.describe, Base.describe)
local sub = Sub(7)
check.equal("subclass runs the base's _init", sub.value, 7)
check.equal("subclass finds base methods", sub:describe(), "value 7")
check.equal("calling a subclass makes its own instance", getmetatable(sub), Sub)
check.equal("super gives the base", sub:super(), Base)
check.equal("super ignores its arguments", sub.super(nil, "x"), Base)
check.equal("base __tostring is not inherited", tostring(sub):match("^table: ") ~= nil, true)
check.equal("base __tostring applies to base instances", tostring(Base(1)), "base object")
local subsub = SubSub(8)
check.equal("two levels of bases", subsub:describe(), "value 8")
check.equal("super gives the direct base", subsub:super(), Sub)

check.finish("class")
