/* Stand-in for dicheck.exe in the drop-helper test: prints the folder it runs
   in and each argument it gets, one a line, in brackets. */
#include <direct.h>
#include <stdio.h>

int main(int argc, char **argv) {
  char folder[4096];
  printf("cwd=%s\n", _getcwd(folder, sizeof folder) ? folder : "?");
  for (int i = 1; i < argc; i++) printf("[%s]\n", argv[i]);
  return 0;
}
