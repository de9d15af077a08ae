// Data S-group value texts.
#include "sketch/chem/records/data_value_text.h"

#include "core/memory/small_alloc.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Splits the plain form of a data S-group's value text into tag, operator and value, and writes
// changes back in place or by building a new text. ParseDataValue finds the positions for the
// operator functions, the normalisation and the tag change, each working on a fresh plain copy.
// In-place edits go straight into the styled text, while a rebuild needs one uniform style and
// passes through the library's default text style. The tag is also cached in the record's tagChar,
// which must follow the text. Operator codes index the name table here, so its order is fixed.
const char* const kOpNames[kQueryOpCount] = {"", ">", ">=", "<", "<=", "<>", "between ", "contains ", "like "};
constexpr uint32_t kValueTextFlags = 0xC800;
constexpr uint8_t kUniformMask = 63;

bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
// The angle brackets are left out because they start operators: in "> = 5" the first character
// must not be read as a tag.
bool TagChar(int32_t c) { return c > 0x20 && c < 0x7F && c != '<' && c != '>'; }

int32_t SkipBlanks(const char* t, int32_t p) {
  while (t[p] && Blank(t[p])) ++p;
  return p;
}

std::string PlainText(EditTextHandle text) {
  if (!text) return {};
  int32_t n = QELEditTextStrSize(text);
  if (n < 0) return {};
  std::string buf(static_cast<size_t>(n) + 2, '\0');
  QELEditTextToStr(text, buf.data(), n + 1);
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

EditTextHandle ValueTextOf(Sketch* s, int32_t item) {
  return SkDataSgroupItem(s, item) ? GetTextObjText(s, item) : 0;
}

// Puts a new value text on the item without running the normalisation
// again; the old text is deleted.
void ReplaceValueText(Sketch* s, int32_t item, EditTextHandle fresh) {
  EditTextHandle old = GetTextObjText(s, item);
  SkHeader(s, item)->typeWords[0] = static_cast<int32_t>(fresh);
  if (old && old != fresh) QELEditTextDelete(old);
}

// Rebuilding a value text goes through the default text style; the
// user's default for new texts is given back afterwards.
struct KeepDefaultStyle {
  char face[40] = {};
  int32_t size = 0;
  uint8_t style = 0;
  KeepDefaultStyle() { QELEditTextGetDefaultStyle(face, &size, &style); }
  ~KeepDefaultStyle() { QELEditTextStyle(face, size, style); }
};

// A new value text in the old text's style when every character shares
// it; null when the style is mixed.
EditTextHandle RebuildInUniformStyle(EditTextHandle old, const std::string& plain) {
  // Declared first so that both returns below restore the default style, including the early one
  // for a mixed style.
  KeepDefaultStyle keep;
  char face[40] = {};
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  QELEditTextGetStyleFromHdl(old, face, &size, &mask, &style);
  if (!face[0] || size <= 0 || mask != kUniformMask) return 0;
  QELEditTextStyle(face, size, style);
  RECT box;
  return NewDataValueText(plain.c_str(), &box);
}

}  // namespace

// For "x = > 5" the result is tag 0, op 4, opCode 1 and value 6. Null reads as empty text, and
// value is then 0, not -1.
void ParseDataValue(const char* t, DataValueParts* out) {
  DataValueParts r = {-1, -1, 0, -1};
  if (!t) t = "";
  int32_t p = SkipBlanks(t, 0);
  int32_t at = 0;
  if (TagChar(static_cast<unsigned char>(t[p]))) {
    int32_t eq = SkipBlanks(t, p + 1);
    if (t[eq] == '=') {
      int32_t v = SkipBlanks(t, eq + 1);
      // An "=" with nothing after it makes no tag: "x =" stays a value as a whole, starting at 0.
      if (t[v]) {
        r.tag = p;
        at = v;
      }
    }
  }
  at = SkipBlanks(t, at);
  int32_t len = 0;
  // Untrimmed names are asked for, so a word operator needs its blank: "like a" has an operator,
  // "likely" is all value.
  int32_t code = FindQueryOp(t + at, &len, 0);
  if (code) {
    r.op = at;
    r.opCode = code;
    at += len;
  }
  at = SkipBlanks(t, at);
  r.value = at;
  *out = r;
}

// The positions index the returned copy. Each out pointer may be null, and on a null return none
// of them is written.
char* ParseDataValueText(EditTextHandle text, int32_t* tag, int32_t* op, int32_t* opCode, int32_t* value) {
  if (!text) return nullptr;
  std::string plain = PlainText(text);
  auto* copy = static_cast<char*>(qelmalloc(static_cast<int32_t>(plain.size()) + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, plain.c_str(), plain.size() + 1);
  DataValueParts parts;
  ParseDataValue(copy, &parts);
  if (tag) *tag = parts.tag;
  if (op) *op = parts.op;
  if (opCode) *opCode = parts.opCode;
  if (value) *value = parts.value;
  return copy;
}

void GetQueryOpName(int32_t code, char* dst, int32_t size) {
  if (!dst || size <= 0) return;
  dst[0] = 0;
  if (code < 0 || code >= kQueryOpCount) return;
  const char* name = kOpNames[code];
  int32_t n = static_cast<int32_t>(std::strlen(name));
  if (n > 0 && name[n - 1] == ' ') --n;
  if (n > size - 1) n = size - 1;
  std::memcpy(dst, name, static_cast<size_t>(n));
  dst[n] = 0;
}

int32_t FindQueryOp(const char* text, int32_t* length, int trimmed) {
  int32_t best = 0, bestLen = 0;
  // Starts at 1 because the empty name of code 0 would match everything and has no last character
  // to trim. For "<=5" both "<" and "<=" match, and the longer one wins with code 4.
  for (int32_t code = 1; text && code < kQueryOpCount; ++code) {
    int32_t n = static_cast<int32_t>(std::strlen(kOpNames[code]));
    if (trimmed && kOpNames[code][n - 1] == ' ') --n;
    bool match = true;
    for (int32_t k = 0; k < n && match; ++k)
      match = text[k] && std::tolower(static_cast<unsigned char>(text[k])) == kOpNames[code][k];
    // Among equally long names the lower code stays.
    if (match && n > bestLen) {
      best = code;
      bestLen = n;
    }
  }
  if (length) *length = bestLen;
  return best;
}

int SetQueryOpOfValueText(EditTextHandle text, int32_t code) {
  if (code < 0 || code >= kQueryOpCount || !text) return 0;
  std::string plain = PlainText(text);
  DataValueParts p;
  ParseDataValue(plain.c_str(), &p);
  if (p.opCode == code) return 1;
  std::string name = kOpNames[code];
  if (code && name.back() != ' ') name += ' ';
  // The span from op to value includes the blanks after the operator, so the replacement brings
  // its own: setting code 4 on "x = > 5" swaps "> " for "<= " and gives "x = <= 5". Code 0
  // replaces the span with nothing.
  if (p.op >= 0)
    QELEditTextReplaceString(text, p.op, p.value - p.op, name.c_str());
  else if (!name.empty())
    QELEditTextReplaceString(text, p.value, 0, name.c_str());
  return 1;
}

int32_t GetQueryOpOfValueText(EditTextHandle text) {
  if (!text) return 0;
  std::string plain = PlainText(text);
  DataValueParts p;
  ParseDataValue(plain.c_str(), &p);
  return p.opCode;
}

void LikeToContains(int32_t* code, char* value) {
  if (!code || !value || *code != kQueryOpLike) return;
  size_t n = std::strlen(value);
  if (n < 3 || value[0] != '%' || value[n - 1] != '%') return;
  // For "%ab%" n is 4: two characters move down over the first sign and the terminator lands at
  // index 2.
  std::memmove(value, value + 1, n - 2);
  value[n - 2] = 0;
  *code = kQueryOpContains;
}

void ContainsToLike(Sketch* s, int32_t item) {
  EditTextHandle text = ValueTextOf(s, item);
  if (!text || GetQueryOpOfValueText(text) != kQueryOpContains) return;
  SetQueryOpOfValueText(text, kQueryOpLike);
  // Parsed again because the shorter operator name has moved the value.
  std::string plain = PlainText(text);
  DataValueParts p;
  ParseDataValue(plain.c_str(), &p);
  // The closing sign goes in first, so p.value still holds for the opening one: "like ab" becomes
  // "like ab%", then "like %ab%".
  QELEditTextReplaceString(text, static_cast<int32_t>(plain.size()), 0, "%");
  QELEditTextReplaceString(text, p.value, 0, "%");
}

EditTextHandle NewDataValueText(const char* text, RECT* rect) {
  RECT box;
  EditTextHandle t = QELEditTextFromStr(text ? text : "", rect ? rect : &box, 0, 0);
  if (t) QELEditTextSetFlags(t, kValueTextFlags);
  return t;
}

// Leaves the library's default style changed, so a caller that must preserve it holds a
// KeepDefaultStyle, as SetDataSgroupTag does.
EditTextHandle NewDataValueTextDefaultStyle(const char* text, RECT* rect) {
  FontSpec f;
  if (GetTableFont(AddSmallDefaultFont(), &f)) QELEditTextStyle(f.faceName, f.fontSize, static_cast<uint8_t>(f.fontStyle));
  return NewDataValueText(text, rect);
}

void NormalizeDataValueText(Sketch* s, int32_t item) {
  SkDataSgroup* d = SkDataSgroupItem(s, item);
  if (!d) return;
  EditTextHandle text = GetTextObjText(s, item);
  std::string plain = PlainText(text);
  DataValueParts p;
  ParseDataValue(plain.c_str(), &p);
  // Set before the early return, so a text that lost its tag also clears the cached one.
  d->tagChar = static_cast<int8_t>(p.tag >= 0 ? plain[static_cast<size_t>(p.tag)] : 0);
  if (!text || (p.tag < 0 && p.op < 0)) return;
  std::string rebuilt;
  if (p.tag >= 0) {
    rebuilt += plain[static_cast<size_t>(p.tag)];
    rebuilt += " = ";
  }
  if (p.op >= 0) {
    rebuilt += kOpNames[p.opCode];
    if (rebuilt.back() != ' ') rebuilt += ' ';
  }
  rebuilt += plain.substr(static_cast<size_t>(p.value));
  // "x=>5" is rebuilt as "x = > 5". A text of mixed styles gets no fresh copy and stays as typed.
  if (EditTextHandle fresh = RebuildInUniformStyle(text, rebuilt)) ReplaceValueText(s, item, fresh);
}

int GetDataSgroupTag(Sketch* s, int32_t item) {
  SkDataSgroup* d = SkDataSgroupItem(s, item);
  return d ? static_cast<uint8_t>(d->tagChar) : 0;
}

int SetDataSgroupTag(Sketch* s, int32_t item, int32_t ch) {
  SkDataSgroup* d = SkDataSgroupItem(s, item);
  if (!d || (ch != 0 && !TagChar(ch))) return 0;
  EditTextHandle text = GetTextObjText(s, item);
  if (ch == static_cast<uint8_t>(d->tagChar) || !text) return 1;
  std::string plain = PlainText(text);
  DataValueParts p;
  ParseDataValue(plain.c_str(), &p);
  std::string changed = plain;
  // Three edits: on "5" the tag x is put in front as "x = 5", an existing tag character is swapped
  // in place, and ch 0 cuts everything before the value, so "x = > 5" becomes "5".
  if (ch && p.tag < 0)
    changed = std::string(1, static_cast<char>(ch)) + " = " + plain;
  else if (ch)
    changed[static_cast<size_t>(p.tag)] = static_cast<char>(ch);
  else if (p.tag >= 0)
    changed = plain.substr(static_cast<size_t>(p.value));
  if (changed != plain) {
    EditTextHandle fresh = RebuildInUniformStyle(text, changed);
    if (!fresh) {
      // The fallback for mixed styles sets the default style itself, hence the guard around it.
      KeepDefaultStyle keep;
      RECT box;
      fresh = NewDataValueTextDefaultStyle(changed.c_str(), &box);
    }
    // Without a new text the old one stays as it was.
    if (!fresh) return 0;
    ReplaceValueText(s, item, fresh);
  }
  // Stored only once the text is in place, so a failed rebuild leaves tag and text agreeing.
  SkDataSgroupItem(s, item)->tagChar = static_cast<int8_t>(ch);
  MarkObjChanged(s, item);
  return 1;
}

int32_t SkGetDataSgroupQueryOp(Sketch* s, int32_t item) { return GetQueryOpOfValueText(ValueTextOf(s, item)); }

int SkSetDataSgroupQueryOp(Sketch* s, int32_t item, int32_t code) {
  EditTextHandle text = ValueTextOf(s, item);
  if (!text) return 0;
  int ok = SetQueryOpOfValueText(text, code);
  if (ok) MarkObjChanged(s, item);
  return ok;
}

int SkGetDataSgroupValueText(Sketch* s, int32_t item, EditTextHandle* text) {
  if (!SkDataSgroupItem(s, item)) return 0;
  // This is the item's own handle; a later tag change or normalisation may delete it.
  if (text) *text = GetTextObjText(s, item);
  return 1;
}

int SkSetDataSgroupValueText(Sketch* s, int32_t item, EditTextHandle text) {
  if (!SkDataSgroupItem(s, item)) return 0;
  if (text) SetTextObjText(s, item, text);
  MarkObjChanged(s, item);
  return text ? 1 : 0;
}
