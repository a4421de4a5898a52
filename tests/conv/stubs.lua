-- Loads a module of the bundle afresh while stand-ins take the place of the
-- modules it requires; the stand-ins are gone again afterwards.
local stubs = {}

function stubs.load(name, replacements)
  package.loaded[name] = nil
  for module_name, replacement in pairs(replacements) do
    package.loaded[module_name] = nil
    package.preload[module_name] = function()
      return replacement
    end
  end
  local module = require(name)
  for module_name in pairs(replacements) do
    package.preload[module_name] = nil
    package.loaded[module_name] = nil
  end
  package.loaded[name] = nil
  return module
end

return stubs
