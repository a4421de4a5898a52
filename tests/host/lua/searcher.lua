-- Main module of the searcher tests: the first word names what to require.
local scenario = ...

-- Modules of these tests return a table saying how they were loaded.
local function describe(module)
  io.write(string.format("source %s name %s nargs %s second %s\n",
    module.source, module.name, module.nargs, module.second))
end

local function show_require(name)
  local results = table.pack(require(name))
  io.write(string.format("results %d second %s\n", results.n, results[2]))
  describe(results[1])
  io.write(string.format("recorded %s\n", package.loaded[name] == results[1]))
  return results[1]
end

local scenarios = {
  ["directory"] = function()
    show_require("pkg")
    io.write(string.format("recorded pkg.init %s\n", package.loaded["pkg.init"]))
  end,
  ["separator"] = function()
    local by_path = show_require("pkg" .. package.config:sub(1, 1) .. "init")
    io.write(string.format("same as pkg %s\n", rawequal(by_path, require("pkg"))))
  end,
  ["plain-first"] = function()
    describe(require("both"))
    describe(require("both.init"))
  end,
  ["native"] = function()
    local module = show_require("probe")
    io.write(string.format("opener got %s %d %s\n", module.name, module.nargs, module.second_is_nil))
  end,
  ["preload"] = function()
    package.preload.bundled = function() return {source = "preload"} end
    describe(require("bundled"))
  end,
  ["bundled"] = function() describe(require("bundled")) end,
  ["outside"] = function() describe(require("outside")) end,
  ["missing"] = function() require("no.such") end,
  ["broken"] = function() require("broken") end,
  ["thrower"] = function() require("thrower").fail() end,
  ["searchers"] = function()
    local searcher = package.searchers[2]
    io.write(string.format("searchers %d\n", #package.searchers))
    io.write(string.format("pkg %s\n", type(searcher("pkg"))))
    io.write(string.format("nowhere [%s]\n", searcher("nowhere")))
    io.write(string.format("dicheck %s loaded %s\n", type(searcher("dicheck")), package.loaded.dicheck))
  end,
}

scenarios[scenario]()
