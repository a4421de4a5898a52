-- Classes. A class is the metatable of its instances and is called to make
-- one; lookups in the class that find nothing go on to its base.
return setmetatable({}, {
  __call = function(_, base)
    return setmetatable({}, {
      __index = base,
      __call = function(klass, ...)
        local instance = setmetatable({}, klass)
        rawset(instance, "super", function()
          return base
        end)
        local init = instance._init
        if type(init) == "function" then
          init(instance, ...)
        end
        return instance
      end,
    })
  end,
})
