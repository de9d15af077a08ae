// The fields of header and footer texts and their replacement at print
// time.
#include "base/print/header_footer.h"

#include "core/memory/global_handle.h"
#include "core/strings/numbers.h"
#include "core/styledtext/edit_text.h"

#include <cstring>
#include <functional>
#include <string>
#include <strings.h>

namespace {

// Replaces the bracketed fields of a text with the values of the page being printed. Expand scans
// a plain copy that stays unchanged and reports its edits through a callback, so styled texts and
// the plain test string follow the same rules. FieldValue's case numbers are indexes into this
// table, so the two must be changed together.
const char* const kFields[] = {"&[Page]",          "&[Date]",
                               "&[Time]",          "&[Database Name]",
                               "&[Starting Context]", "&[Starting Context Path]",
                               "&[Ending Context]",    "&[Ending Context Path]"};

// The last name of a path: after its last ">", the whole path without one.
std::string LastName(const char* path) {
  if (path == nullptr) return "";
  const char* last = std::strrchr(path, '>');
  return last != nullptr ? last + 1 : path;
}

// A null value gives an empty string, so its field vanishes from the text. The default case serves
// index 7.
std::string FieldValue(int32_t field, const HeaderFooterValues& v) {
  auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
  switch (field) {
    case 0: return QELitoa(v.page);
    case 1: return text(v.date);
    case 2: return text(v.time);
    case 3: return text(v.databaseName);
    case 4: return LastName(v.startPath);
    case 5: return text(v.startPath);
    case 6: return LastName(v.endPath);
    default: return text(v.endPath);
  }
}

// Walks the plain text and hands each change to replace(position in the
// changed text, characters replaced, replacement).
void Expand(const std::string& plain, const HeaderFooterValues& values,
            const std::function<void(int32_t, int32_t, const std::string&)>& replace) {
  // The two positions part after a replacement: for "&[Page]" on page 12, i moves on by 7 and this
  // one by 2.
  int32_t at = 0;  // position in the text being changed
  size_t i = 0;
  while (i < plain.size()) {
    if (plain[i] != '&') {
      ++i, ++at;
      continue;
    }
    // A doubled ampersand stands for one. The scan passes both, so "&&[Page]" comes out as the
    // literal "&[Page]" and not as a number.
    if (i + 1 < plain.size() && plain[i + 1] == '&') {
      replace(at, 1, "");
      i += 2;
      ++at;
      continue;
    }
    bool matched = false;
    for (int32_t f = 0; f < static_cast<int32_t>(sizeof kFields / sizeof kFields[0]); ++f) {
      size_t length = std::strlen(kFields[f]);
      // The closing bracket is part of the comparison, so "&[Starting Context]" can't match the
      // start of "&[Starting Context Path]" and the table's order doesn't matter. Case is ignored.
      if (plain.size() - i < length || strncasecmp(plain.c_str() + i, kFields[f], length) != 0) continue;
      std::string value = FieldValue(f, values);
      replace(at, static_cast<int32_t>(length), value);
      i += length;
      // Steps over the inserted value without scanning it: a database name that contains "&[Date]"
      // stays as it is.
      at += static_cast<int32_t>(value.size());
      matched = true;
      break;
    }
    // An ampersand that starts no known field is ordinary text.
    if (!matched) ++i, ++at;
  }
}

}  // namespace

void ExpandHeaderFooterFields(EditTextHandle text, const HeaderFooterValues& values) {
  if (text == 0) return;
  QELGlobalHandle plainHandle = QELEditTextToStrHandle(text);
  if (plainHandle == 0) return;
  // The string takes its own copy of the characters, which the unlock and free below depend on.
  std::string plain(static_cast<const char*>(QELGlobalLock(plainHandle)));
  QELGlobalUnlock(plainHandle);
  qelGlobalFree(plainHandle);
  Expand(plain, values, [text](int32_t at, int32_t count, const std::string& with) {
    QELEditTextReplaceString(text, at, count, with.c_str());
  });
}

void ExpandHeaderFooterStringForTest(const char* text, const HeaderFooterValues& values, char* out,
                                     int32_t size) {
  if (out == nullptr || size <= 0) return;
  const std::string plain = text != nullptr ? text : "";
  std::string result = plain;
  Expand(plain, values, [&result](int32_t at, int32_t count, const std::string& with) {
    result.replace(static_cast<size_t>(at), static_cast<size_t>(count), with);
  });
  // A result that is too long is cut to size - 1 characters. strncpy then writes no terminator,
  // hence the explicit one below.
  std::strncpy(out, result.c_str(), static_cast<size_t>(size - 1));
  out[size - 1] = '\0';
}
