/* Runs one Windows command line exactly as given, the way Explorer starts a
   .bat with the dropped folders: Wine's own launcher would quote it again. */
#include <windows.h>
#include <stdio.h>

int wmain(int argc, wchar_t **argv) {
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process;
  DWORD status = 1;
  if (argc != 2) {
    fprintf(stderr, "usage: run_command_line <command line>\n");
    return 2;
  }
  if (!CreateProcessW(NULL, argv[1], NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
    fprintf(stderr, "run_command_line: CreateProcess failed (%lu)\n", GetLastError());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &status);
  return (int)status;
}
