-- The file-system copy of a name that the bundle also holds.
return {source = "file"}
