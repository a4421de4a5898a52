-- A main module that only shows it ran.
io.write("main ran\n")
