// The host's run, for the entry points of a build: one interpreter state,
// the global `arg` from argv, and the loader chunk run with the bundle and
// the name of the module that performs the run. Returns the exit status.
#pragma once

int run_host(int argc, char **argv, const char *main_module);
