#include "code_page_conversion.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <winnls_standin.h>
#endif

#include <climits>
#include <vector>

std::string convert_code_page(const std::string &input, int to, int from) {
  // 0 is the ANSI code page to Windows, never a code page to us. A text the
  // platform's int lengths cannot count is refused rather than cut short.
  if (to == 0 || from == 0 || input.size() > static_cast<std::size_t>(INT_MAX)) {
    return std::string();
  }
  const int input_size = static_cast<int>(input.size());
  const int wide_size = MultiByteToWideChar(static_cast<UINT>(from), MB_ERR_INVALID_CHARS,
                                            input.data(), input_size, nullptr, 0);
  if (wide_size == 0) {
    return std::string();
  }
  std::vector<WCHAR> wide(static_cast<std::size_t>(wide_size));
  MultiByteToWideChar(static_cast<UINT>(from), 0, input.data(), input_size, wide.data(),
                      wide_size);
  const int output_size = WideCharToMultiByte(static_cast<UINT>(to), 0, wide.data(), wide_size,
                                              nullptr, 0, nullptr, nullptr);
  if (output_size == 0) {
    return std::string();
  }
  std::string output(static_cast<std::size_t>(output_size), '\0');
  WideCharToMultiByte(static_cast<UINT>(to), 0, wide.data(), wide_size, &output[0], output_size,
                      nullptr, nullptr);
  return output;
}
