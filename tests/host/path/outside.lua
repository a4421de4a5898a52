-- A module found only on the file system.
return {source = "file"}
