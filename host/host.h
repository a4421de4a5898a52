// The host's run, for the entry points of a build: one interpreter state
// (a new one, or the one the run before kept), the global `arg` from argv,
// and the loader chunk run with the bundle and the name of the module that
// performs the run. Returns the exit status.
#pragma once

// What becomes of the state after a run that ends well: closed, which
// frees every object and leaves the process as it was; left as it is, for
// an instance of the web build that is not used again, where freeing its
// objects one by one takes longer than dropping the instance's memory; or
// kept for the next run of any entry point, which then finds every module
// loaded.
enum class AtEnd { close_state, leave_state, keep_state };

int run_host(int argc, char **argv, const char *main_module, AtEnd at_end = AtEnd::close_state);
