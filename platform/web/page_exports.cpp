// What the page and the editor call besides main: the places entry points,
// the ghost module's entry point, and CP932 decoding exactly as the checker
// reads a file, so that the page shows the text the report speaks of.
#include <cstddef>

#include "host.h"
#include "table_iconv.h"

// The checker over the same command line as main, writing the places of its
// findings, sections and names as JSON instead of the report.
extern "C" int dicheck_places(int argc, char **argv) { return run_host(argc, argv, "places"); }

// The same with the places of the findings alone, which take a fraction of
// the time of the whole document.
extern "C" int dicheck_findings(int argc, char **argv) { return run_host(argc, argv, "places.findings"); }

// The ghost module for a listing of files, or a check of a ghost with its
// directives and suppressions file (see the module ghost.web).
extern "C" int dicheck_ghost(int argc, char **argv) { return run_host(argc, argv, "ghost.web"); }

// The same as the last run of an instance, which leaves its state as it is:
// a twentieth of a check in the page went to freeing it.
extern "C" int dicheck_ghost_last(int argc, char **argv) {
  return run_host(argc, argv, "ghost.web", AtEnd::leave_state);
}

// The same, keeping the state for the instance's next run, which finds
// every module loaded and the grammar made.
extern "C" int dicheck_ghost_keep(int argc, char **argv) {
  return run_host(argc, argv, "ghost.web", AtEnd::keep_state);
}

// Writes `input` read as CP932 in UTF-8 to `output` (room for `room`
// bytes; three per input byte always suffice). The length written, or -1
// when the input is no valid CP932.
extern "C" long dicheck_decode_cp932(const char *input, std::size_t size, char *output, std::size_t room) {
  using namespace table_iconv;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  char *in = const_cast<char *>(input), *out = output;
  std::size_t in_left = size, out_left = room;
  const bool converted = iconv(cd, &in, &in_left, &out, &out_left) == 0;
  iconv_close(cd);
  return converted ? static_cast<long>(out - output) : -1;
}
