// The two Windows code-page conversion functions, for systems that lack them.
// Signatures and types follow <windows.h>; code pages 932 (CP932) and 65001
// (UTF-8) are supported, every other code page gives 0.
//
// What is covered:
// - a zero output size asks for the size only (the sizing pass);
// - MB_ERR_INVALID_CHARS makes decoding strict: any sequence that is not valid
//   in the code page gives 0; without it such sequences become U+FFFD (65001)
//   or U+30FB (932), the code pages' default characters;
// - encoding is lenient: a UTF-16 unit CP932 cannot represent becomes the
//   default character ('?' unless lpDefaultChar names another), and a lone
//   surrogate becomes U+FFFD in UTF-8;
// - an output buffer that is too small, a count that does not fit an int, and
//   an input length of 0 or less (terminated input, -1, is not supported) give 0.
// Flags other than MB_ERR_INVALID_CHARS are ignored; the last error is not kept.
#pragma once

#include <cstdint>

using UINT = unsigned int;
using DWORD = std::uint32_t;
using BOOL = int;
using LPBOOL = BOOL *;
using CHAR = char;
using WCHAR = char16_t;
using LPCCH = const CHAR *;
using LPSTR = CHAR *;
using LPCWCH = const WCHAR *;
using LPWSTR = WCHAR *;

constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr UINT CP_UTF8 = 65001;

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);
