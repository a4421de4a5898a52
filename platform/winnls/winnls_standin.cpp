/*
 * Checks the arguments, picks the codec by code page and lets an output sink settle the result.
 * Sizing and writing run the same conversion, as a capacity of 0 makes the sink count without
 * storing. Where the CP932 tables cannot be built, code page 932 gives 0 just as an unsupported
 * one does.
 */
#include "winnls_standin.h"

#include "cp932_codec.h"
#include "output_sink.h"
#include "utf8_codec.h"

#include <cstddef>

namespace {

constexpr UINT cp932 = 932;

} // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  // A null output is accepted only with a capacity of 0, so the sink never stores through a null
  // pointer.
  if (lpMultiByteStr == nullptr || cbMultiByte <= 0 || cchWideChar < 0 ||
      (cchWideChar > 0 && lpWideCharStr == nullptr)) {
    return 0;
  }
  const auto *input = reinterpret_cast<const unsigned char *>(lpMultiByteStr);
  const auto size = static_cast<std::size_t>(cbMultiByte);
  const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
  OutputSink<WCHAR> output(lpWideCharStr, cchWideChar);
  bool valid;
  if (CodePage == CP_UTF8) {
    valid = utf8_to_utf16(input, size, strict, output);
  } else if (CodePage == cp932 && cp932_tables() != nullptr) {
    valid = cp932_to_utf16(*cp932_tables(), input, size, strict, output);
  } else {
    return 0;
  }
  // A strict failure gives 0 even when units before the bad sequence are already in the buffer.
  return valid ? output.result() : 0;
}

int WideCharToMultiByte(UINT CodePage, DWORD /*dwFlags*/, LPCWCH lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  if (lpWideCharStr == nullptr || cchWideChar <= 0 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && lpMultiByteStr == nullptr)) {
    return 0;
  }
  const auto size = static_cast<std::size_t>(cchWideChar);
  OutputSink<char> output(lpMultiByteStr, cbMultiByte);
  if (CodePage == CP_UTF8) {
    // UTF-8 represents everything, so Windows refuses a default character.
    if (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
      return 0;
    }
    utf16_to_utf8(lpWideCharStr, size, output);
    return output.result();
  }
  if (CodePage == cp932 && cp932_tables() != nullptr) {
    bool used_default = false;
    utf16_to_cp932(*cp932_tables(), lpWideCharStr, size, cp932_default_char(lpDefaultChar),
                   used_default, output);
    // The sizing pass reports this too, and a conversion that needed no default sets it to 0.
    if (lpUsedDefaultChar != nullptr) {
      *lpUsedDefaultChar = used_default ? 1 : 0;
    }
    return output.result();
  }
  return 0;
}
