// MultiByteToWideChar and WideCharToMultiByte over the code-page converters.
#include "platform/charset.h"

#include <cstring>

// Converts strings between a code page and UTF-16 by copying the input into a counted string,
// running the charset converter and copying the result out. Both directions share the Win32
// conventions: an input length of -1 means null-terminated, an output size of 0 asks for the
// length needed, and 0 is returned for bad arguments.
int MultiByteToWideChar(UINT CodePage, DWORD /*dwFlags*/, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0)
    return 0;
  // With -1 the terminator is converted and counted too, so "abc" is passed on as 4 bytes; an
  // explicit length adds no terminator.
  size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1
                                    : static_cast<size_t>(cbMultiByte);
  std::u16string wide = VokaToUtf16(std::string_view(lpMultiByteStr, length), CodePage);
  if (cchWideChar == 0) return static_cast<int>(wide.size());
  // A buffer that is too small gets nothing written, not a truncated string.
  if (lpWideCharStr == nullptr || wide.size() > static_cast<size_t>(cchWideChar)) return 0;
  for (size_t i = 0; i < wide.size(); ++i) lpWideCharStr[i] = static_cast<WCHAR>(wide[i]);
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD /*dwFlags*/, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0)
    return 0;
  size_t length = 0;
  if (cchWideChar == -1) {
    while (lpWideCharStr[length] != 0) ++length;
    ++length;
  } else {
    length = static_cast<size_t>(cchWideChar);
  }
  std::u16string wide(length, u'\0');
  for (size_t i = 0; i < length; ++i) wide[i] = static_cast<char16_t>(lpWideCharStr[i]);
  char fallback = lpDefaultChar != nullptr ? lpDefaultChar[0] : '?';
  bool used = false;
  std::string narrow = VokaFromUtf16(wide, CodePage, fallback, &used);
  // Stored before the size checks, so a length query or a failed call for lack of room reports it
  // too.
  if (lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = used ? TRUE : FALSE;
  if (cbMultiByte == 0) return static_cast<int>(narrow.size());
  if (lpMultiByteStr == nullptr || narrow.size() > static_cast<size_t>(cbMultiByte)) return 0;
  std::memcpy(lpMultiByteStr, narrow.data(), narrow.size());
  return static_cast<int>(narrow.size());
}
