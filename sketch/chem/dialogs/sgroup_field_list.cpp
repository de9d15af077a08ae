/*
 * Keeps a table of data field names for each sketch window and answers lookups on the active
 * window's table. A field list text waits in one program-wide handle until BuildFieldListFromText
 * parses it, replaces the table's contents and frees the text; AppendField adds single entries
 * behind those. The getters, FieldKind and the label builder read entries by index. Separate
 * checks judge a typed field name and whether the marked items can take attached data.
 */
#include "sketch/chem/dialogs/sgroup_field_list.h"

#include "core/dialogs/message_boxes.h"
#include "core/strings/string_search.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Owned here from SetFieldListText until it is built, replaced or dropped when a window closes; 0
// means nothing is waiting.
QELGlobalHandle g_text = 0;

// The block of a window's table: the count, then the entries and one
// empty entry behind them.
struct FieldTableBlock {
  int32_t count;
  // One more than the largest count, so an entry with an empty name can follow even a full table;
  // CountFieldTable finds the end by that empty name.
  FieldTableEntry entries[kFieldTableMaxEntries + 1];
};

// The destination needs n + 1 bytes, at most 33, for the closing zero. A null source gives an
// empty text.
void CopyText(char* dst, const char* src, size_t n) {
  size_t k = 0;
  for (; src && k < n && k < kFieldTextMax && src[k]; ++k) dst[k] = src[k];
  dst[k] = 0;
}

// The active window's table; null without a window or table.
FieldTableBlock* Table(bool make) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return nullptr;
  if (!d->fieldTable && make) {
    d->fieldTable = qelGlobalAlloc(static_cast<int32_t>(sizeof(FieldTableBlock)));
    // The table stays locked for its window's life, so that the entries
    // handed out stay where they are.
    if (auto* b = static_cast<FieldTableBlock*>(QELGlobalLock(d->fieldTable))) std::memset(b, 0, sizeof *b);
  }
  auto* b = d->fieldTable ? static_cast<FieldTableBlock*>(QELGlobalDereference(d->fieldTable)) : nullptr;
  // The window data can be released before the pointer is used because the table block has its own
  // lock, which FreeWindowFieldTable undoes.
  UnlockSketchWindowData();
  return b;
}

// The pointer leads into the live table, so a rebuild puts other contents behind it.
const FieldTableEntry* Entry(int32_t i) {
  FieldTableBlock* b = Table(false);
  return b && i >= 0 && i < b->count ? &b->entries[i] : nullptr;
}

void Capitalise(char* word) {
  for (char* p = word; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  // Leading blanks are passed over to find the letter to raise: "MG" becomes "Mg", and a text of
  // blanks stays as it is.
  char* p = word;
  while (*p == ' ') ++p;
  if (*p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

void Append(char* dst, int32_t size, const char* text) {
  size_t have = std::strlen(dst);
  if (size <= 0 || have + 1 >= static_cast<size_t>(size)) return;
  std::snprintf(dst + have, static_cast<size_t>(size) - have, "%s", text);
}

}  // namespace

int32_t ParseFieldListText(const char* text, int32_t length, FieldTableEntry* out, int32_t max) {
  if (!text || !out || max <= 0) return 0;
  int32_t pos = 0, taken = 0;
  auto readLine = [&](char* dst) {
    int32_t k = 0;
    while (pos < length && text[pos] && text[pos] != '\n') {
      // Characters past the 32nd are dropped but still consumed, so a long line cannot spill into
      // the next value.
      if (k < kFieldTextMax) dst[k++] = text[pos];
      ++pos;
    }
    dst[k] = 0;
    if (pos < length && text[pos] == '\n') ++pos;
    // An empty line becomes one blank. For a name this matters, because an empty name would mark
    // the end of the table.
    if (!k) std::snprintf(dst, kFieldTextMax + 1, " ");
  };
  while (pos < length && text[pos] && taken < kFieldListMaxFields && taken < max) {
    FieldTableEntry e{};
    char unused[kFieldTextMax + 1];
    readLine(e.name);
    readLine(e.typeText);
    readLine(e.formatText);
    readLine(unused);
    readLine(e.unitsText);
    // The field's five lines are already consumed here, so skipping it leaves the position at the
    // start of the next field.
    if (taken >= 2 && QELNCbegins(e.name, out[taken - 1].name)) continue;
    out[taken++] = e;
  }
  return taken;
}

void SetFieldListText(QELGlobalHandle text) {
  if (g_text) qelGlobalFree(g_text);
  g_text = text;
}

int HasFieldListTextForTest() { return g_text != 0; }

void BuildFieldListFromText() {
  if (!g_text) {
    EnsureFieldTable();
    return;
  }
  int32_t size = QELGlobalSize(g_text);
  const char* text = static_cast<const char*>(QELGlobalLock(g_text));
  int32_t length = 0;
  while (text && length < size && text[length]) ++length;
  if (length > 0) {
    static FieldTableEntry parsed[kFieldListMaxFields];
    int32_t n = ParseFieldListText(text, length, parsed, kFieldListMaxFields);
    // The list arrives as the window opens: it makes the table.
    if (FieldTableBlock* b = Table(true)) {
      // Clears the old entries too, which leaves an empty entry behind the new ones; n is at most
      // 100, below the table's limit.
      std::memset(b, 0, sizeof *b);
      for (int32_t i = 0; i < n; ++i) b->entries[i] = parsed[i];
      b->count = n;
      // Names are ordered by byte value, capitals before small letters. Equal names keep their
      // order in the text, so FindFieldByName returns the one listed first.
      std::stable_sort(b->entries, b->entries + n, [](const FieldTableEntry& a, const FieldTableEntry& c) {
        return std::strcmp(a.name, c.name) < 0;
      });
    }
  }
  QELGlobalUnlock(g_text);
  // The text is used up even when it was empty or no window was there to take the table.
  qelGlobalFree(g_text);
  g_text = 0;
}

void FreeWindowFieldTable(QELGlobalHandle* table) {
  if (table && *table) {
    QELGlobalUnlock(*table);
    qelGlobalFree(*table);
    *table = 0;
  }
  SetFieldListText(0);
}

void EnsureFieldTable() { Table(true); }

int32_t CountFieldTable() {
  FieldTableBlock* b = Table(false);
  if (!b) return 0;
  // Counts afresh from the names and stores the result, so the count that the getters check
  // against agrees with the entries.
  int32_t n = 0;
  while (n < kFieldTableMaxEntries && b->entries[n].name[0]) ++n;
  b->count = n;
  return n;
}

int AppendField(const char* name, const char* type, const char* format, const char* units) {
  FieldTableBlock* b = Table(true);
  if (!b || b->count >= kFieldTableMaxEntries || !name || !name[0]) return 0;
  // The new entry goes at the end without sorting, so existing indexes stay valid.
  FieldTableEntry& e = b->entries[b->count++];
  CopyText(e.name, name, kFieldTextMax);
  CopyText(e.typeText, type && type[0] ? type : "UNKNOWN", kFieldTextMax);
  CopyText(e.formatText, format, kFieldTextMax);
  CopyText(e.unitsText, units, kFieldTextMax);
  // Ends the table again. When the last place, index 100, has just been filled, this clears the
  // spare entry at 101.
  b->entries[b->count] = FieldTableEntry{};
  return 1;
}

const char* GetFieldName(int32_t i) { return Entry(i) ? Entry(i)->name : nullptr; }
const char* GetFieldTypeText(int32_t i) { return Entry(i) ? Entry(i)->typeText : nullptr; }
const char* GetFieldFormat(int32_t i) { return Entry(i) ? Entry(i)->formatText : nullptr; }
const char* GetFieldUnits(int32_t i) { return Entry(i) ? Entry(i)->unitsText : nullptr; }

int32_t FindFieldByName(const char* name) {
  FieldTableBlock* b = Table(false);
  int32_t n = b ? b->count : 0;
  if (!name || !name[0]) return n > 0 ? 0 : -1;
  for (int32_t i = 0; i < n; ++i)
    if (std::strcmp(b->entries[i].name, name) == 0) return i;
  return -1;
}

int32_t FieldKind(int32_t i) {
  const FieldTableEntry* e = Entry(i);
  if (!e) return 0;
  const char* t = e->typeText;
  // NUMERIC is what a numeric data S-group enters the table as: it stays
  // numeric when the name is used again.
  for (const char* numeric : {"REAL", "REAL-RANGE", "INTEGER", "NUMERIC"})
    if (std::strcmp(t, numeric) == 0) return 1;
  // The comparison is case-sensitive, so "UNKNOWN" and also "text" in small letters count as
  // formatted.
  return std::strcmp(t, "TEXT") == 0 ? 3 : 2;
}

char* FormatFieldTypeLabel(int32_t i, char* dst, int32_t size) {
  if (!dst || size <= 0) return dst;
  dst[0] = 0;
  const FieldTableEntry* e = Entry(i);
  if (!e) return dst;
  int32_t kind = FieldKind(i);
  if (kind == 2) {
    std::snprintf(dst, static_cast<size_t>(size), "%s", e->formatText);
    return dst;
  }
  char word[kFieldTextMax + 1];
  CopyText(word, e->typeText, kFieldTextMax);
  Capitalise(word);
  Append(dst, size, word);
  // The blank is added for text fields too. A numeric entry stored as "NUMERIC" with units "mg"
  // reads "Numeric Mg", and Append cuts whatever exceeds size.
  Append(dst, size, " ");
  if (kind == 1) {
    CopyText(word, e->unitsText, kFieldTextMax);
    Capitalise(word);
    Append(dst, size, word);
  }
  return dst;
}

int AddFieldOfDataSgroup(Sketch* s, int32_t g, const char* name) {
  if (!name || !name[0]) return 0;
  if (FindFieldByName(name) >= 0) return 1;
  int32_t type = 0;
  SkGetDataSgroupFieldType(s, g, &type);
  char units[kFieldTextMax + 1] = {};
  SkGetDataSgroupUnits(s, g, units, kFieldTextMax);
  // For these types the units text is stored as the entry's format, and its units stay empty. Type
  // 1 goes in as "NUMERIC", which FieldKind reads back as numeric.
  if (type == 2 || type == 3)
    AppendField(name, "TEXT", units, "");
  else
    AppendField(name, type == 1 ? "NUMERIC" : "UNKNOWN", "", units);
  return 0;
}

int ValidateFieldName(QELWindowRecord* d, const char* name, int32_t control, int interactive) {
  const char* n = name ? name : "";
  // The single white-space case also catches the blank that ParseFieldListText stores for an empty
  // name. The cast is needed because isspace is undefined for negative char values.
  bool invalid = !n[0] || (std::isspace(static_cast<unsigned char>(n[0])) && !n[1]) ||
                 std::strcmp(n, kFieldNamePlaceholder) == 0;
  if (!invalid) return 0;
  if (interactive) {
    QELErrorWindow(d, kMsgFieldName, nullptr, nullptr);
    if (d)
      if (HWND h = GetDlgItem(d->window, control)) SetFocus(h);
  }
  return 1;
}

namespace {
struct AttachCounts {
  int32_t atomsOrBonds = 0, sgroups = 0, dataSgroups = 0, others = 0;
};
void CountAttachables(Sketch* s, uint32_t mask, AttachCounts* c) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    // A deleted item is skipped together with its child sketch.
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].flags & mask) {
      switch (s->items[i].type) {
        case kObjAtom:
        case kObjBond:
        case kObjMolGroup: ++c->atomsOrBonds; break;
        case kObjSgroup: ++c->sgroups; break;
        case kObjDataSgroup: ++c->dataSgroups; break;
        default: ++c->others; break;
      }
    }
    // Children are searched even when the parent itself does not pass the mask, and they add to
    // the same counts.
    if (Sketch* child = GetObjChildSketch(s, i)) CountAttachables(child, mask, c);
  }
}
}  // namespace

int CheckAttachSelection(Sketch* s, uint32_t mask) {
  if (!mask) return 0;
  AttachCounts c;
  CountAttachables(s, mask, &c);
  // One bracket with an atom, or two data S-groups, brings the message. Atoms mixed with items of
  // other types do not; they fall through to the last line, which answers 0 without a message.
  bool bad = c.sgroups >= 2 || c.dataSgroups >= 2 || (c.atomsOrBonds && c.sgroups) ||
             (c.dataSgroups && (c.atomsOrBonds || c.sgroups || c.others));
  if (bad) {
    QELErrorWindow(GetSketchWindow(), kMsgAttachSelection, nullptr, nullptr);
    return 0;
  }
  return (c.atomsOrBonds || c.sgroups || c.dataSgroups) && !c.others ? 1 : 0;
}
