// os.clock in the page and the language server. Emscripten's own clock()
// counts the whole milliseconds of Date.now(); this one counts with the
// resolution of performance.now(), so that the stage times of a check (see
// the module ghost.stage_times) mean as much as the program's. A browser
// tells no processor time, so both count the time since the first call; an
// instance lives for one check, far less than the 35 minutes that a clock_t
// of microseconds holds.
#include <emscripten.h>

#include <ctime>

extern "C" clock_t clock(void) {
  static const double start = emscripten_get_now();
  return static_cast<clock_t>((emscripten_get_now() - start) * (CLOCKS_PER_SEC / 1000.0));
}
