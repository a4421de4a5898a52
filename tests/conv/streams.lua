-- Writes through every path to the standard streams, then ends with an error
-- that the host reports on standard error.
print("print", 1)
io.write("io.write\n")
io.stdout:write("io.stdout\r\n")
io.stderr:write("io.stderr\n")
error("stopped\nhere", 0)
