-- A bundled module whose function raises an error.
local thrower = {}

function thrower.fail()
  error("thrown")
end

return thrower
