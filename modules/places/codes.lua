-- The code of each kind of report line (its first field), as the editor and
-- the directives name them.
return {
  ["not found:"] = "not-found",
  ["syntax error:"] = "syntax-error",
  ["\"）\" expected:"] = "paren-not-closed",
  ["unused variable:"] = "unused-variable",
  ["undefined variable:"] = "undefined-variable",
  ["undefined talk:"] = "undefined-talk",
  ["undefined choice:"] = "undefined-choice",
}
