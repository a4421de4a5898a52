-- Runs the checker's module from the bundle once with an observer (see the
-- checker's module for what it is told), on the observer's `arguments` or,
-- without them, on the command line.
return function(observer)
  local run = package.searchers[2]("dicheck")
  run(observer)
end
