// A stdio stream over a file descriptor that writes CR LF for every LF.
#pragma once

#include <cstdio>

// nullptr when the stream cannot be made.
FILE *open_text_mode_stream(int fd);
