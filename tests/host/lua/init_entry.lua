-- The ".init" entry that a plain entry of the same name hides.
return {source = "init entry"}
