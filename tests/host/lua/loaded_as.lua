-- A bundled module that records its chunk name and the loader's arguments.
return {
  source = debug.getinfo(1, "S").source,
  name = (...),
  nargs = select("#", ...),
  second = (select(2, ...)),
}
