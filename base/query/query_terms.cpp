// The two term writers shared by both query-text builders: a comparison of
// a field with a typed text, and a structure term naming a registered query
// structure.
#include "base/query/query_text.h"

#include "base/query/query_form_reading.h"
#include "core/strings/char_class.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/query/q_language.h"

#include <cctype>
#include <cstring>
#include <string>

// Writes one form condition as one term of the query language. A typed comparison has its leading
// operator split off and its missing quotes worked out, and is then written as path, operator and
// value; a structure is registered first and the term carries the name it got. Both writers end
// the term with a blank, so further text can follow directly, and pass on the result of
// AppendQueryPiece.
static bool IsOperatorDelimiter(char c) {
  // The zero test is needed because strchr also finds the terminator of its own list.
  return c == ' ' || c == '\t' || c == '"' || (c != 0 && std::strchr("~!#$%^&*()-+=[{]};:',<.>?/@", c) != nullptr);
}

static bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix))) {
      return false;
    }
  }
  return true;
}

// The first match in the evaluator's table wins, so table order matters. An operator ending in a
// letter or digit must be followed by a delimiter or the end of the text: a word operator is not
// found inside a longer word.
int32_t FindLeadingOperator(const char* text, int32_t* length, int* exists) {
  *length = 0;
  *exists = StartsWithNoCase(text, "exists");
  int32_t textLength = static_cast<int32_t>(std::strlen(text));
  for (int32_t n = 1; const char* op = QQueryOpStr(n); ++n) {
    int32_t type = QOpType(n);
    if (type != 1 && type != 6) continue;
    int32_t opLength = static_cast<int32_t>(std::strlen(op));
    if (opLength < 1 || !StartsWithNoCase(text, op)) continue;
    char last = op[opLength - 1];
    if (!QELisalnum(static_cast<unsigned char>(last)) || textLength <= opLength ||
        IsOperatorDelimiter(text[opLength])) {
      *length = opLength;
      return n;
    }
  }
  return 0;
}

static bool IsTrailingBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A side is quoted only when the typed text lacks its quote: abc gives open 1 and close 1, "abc"
// gives 0 and 0. Doubled quotes count as content, so an even run still needs one more. For a text
// of quotes alone, a single one gets an opening partner and a pair gets nothing.
void DecideValueQuotes(char* text, int32_t s, int* open, int* close) {
  int32_t length = static_cast<int32_t>(std::strlen(text));
  if (text[s] != '"') {
    *open = 1;
  } else {
    int32_t n = 0;
    while (text[s + n] == '"') ++n;
    if (s + n == length) {
      *open = n % 2 == 1;
      *close = 0;
      return;
    }
    *open = n % 2 == 0;
  }
  int32_t end = length - 1;
  while (end > s && IsTrailingBlank(text[end])) --end;
  if (end > s && text[end] == '"') {
    text[end + 1] = 0;
    int32_t k = 0;
    while (end - k > s && text[end - k] == '"') ++k;
    *close = k % 2 == 0;
  } else {
    *close = 1;
  }
}

int AppendFieldComparison(QueryTextBuffer* buffer, const char* path, const char* typed, int quote) {
  std::string text(typed);
  int32_t opLength = 0;
  int exists = 0;
  int32_t op = FindLeadingOperator(text.c_str(), &opLength, &exists);
  std::string value = op ? text.substr(static_cast<size_t>(opLength)) : text;
  if (op) value.erase(0, value.find_first_not_of(" \t") == std::string::npos ? value.size() : value.find_first_not_of(" \t"));
  int open = 0, close = 0;
  if (quote) {
    // DecideValueQuotes may write a terminator inside the copy; reassigning through c_str drops
    // what follows it.
    std::string work = value;
    DecideValueQuotes(work.data(), 0, &open, &close);
    value = work.c_str();
  }
  std::string piece = std::string(path) + " ";
  piece += op ? std::string(QQueryOpStr(op)) + " " : std::string("= ");
  if (quote && open && !exists) piece += '"';
  piece += value;
  if (quote && close && !exists) piece += '"';
  piece += " ";
  return AppendQueryPiece(buffer, piece.c_str());
}

int AppendStructureTerm(QELGlobalHandle structure, const char* path, QueryTextBuffer* buffer, int32_t fieldType) {
  Sketch* sketch = LockSketch(structure);
  if (!sketch) return 0;
  char name[16] = "";
  int32_t made = DSMakeQueryName(fieldType, sketch, name);
  // Unlocked before the result is tested, so a failed registration releases the sketch too.
  UnlockSketch(sketch);
  if (!made) return 0;
  std::string piece = std::string(path) + (fieldType == 9 ? " sss " : " rss ") + name + " ";
  return AppendQueryPiece(buffer, piece.c_str());
}

int QueryStructureHolds(QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  if (!sketch) return 0;
  int holds = !IsSketchEmpty(sketch);
  UnlockSketch(sketch);
  return holds;
}
