// cp932_dump OUTPUT: what the iconv calls of this build make of every byte
// and every pair of bytes read as CP932 into UTF-8, one line each: the
// input, the errno (0 when converted), the bytes used, the output. Built
// over the C library here and over the CP932 table in the web build, so that
// the two dumps must be the same file.
#include <cerrno>
#include <cstdio>
#include <string>

#ifdef DICHECK_TABLE_ICONV
#include "table_iconv.h"
using namespace table_iconv;
#else
#include <iconv.h>
#endif

namespace {

void dump(FILE *out, iconv_t cd, const std::string &input) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[16];
  char *in = const_cast<char *>(input.data()), *to = buffer;
  std::size_t in_left = input.size(), out_left = sizeof buffer;
  const int error = iconv(cd, &in, &in_left, &to, &out_left) == static_cast<std::size_t>(-1) ? errno : 0;
  for (unsigned char c : input) std::fprintf(out, "%02X", c);
  std::fprintf(out, " %s %zu ", error == 0 ? "ok" : error == EILSEQ ? "EILSEQ" : error == EINVAL ? "EINVAL" : "other",
               input.size() - in_left);
  for (const char *c = buffer; c < to; c++) std::fprintf(out, "%02X", static_cast<unsigned char>(*c));
  std::fprintf(out, "\n");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932_dump OUTPUT\n");
    return 2;
  }
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("cp932_dump: iconv_open");
    return 1;
  }
  FILE *out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror("cp932_dump: output");
    return 1;
  }
  for (int first = 0; first < 256; first++) {
    dump(out, cd, std::string(1, static_cast<char>(first)));
    for (int second = 0; second < 256; second++)
      dump(out, cd, std::string{static_cast<char>(first), static_cast<char>(second)});
  }
  iconv_close(cd);
  return std::fclose(out) == 0 ? 0 : 1;
}
