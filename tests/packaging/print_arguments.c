/* Stand-in for dicheck-ghost.exe in the drop-helper test: prints each
   argument it gets, one a line, in brackets. */
#include <stdio.h>

int main(int argc, char **argv) {
  for (int i = 1; i < argc; i++) printf("[%s]\n", argv[i]);
  return 0;
}
