// Field values and the record cursor of the field tree: the readers by
// field type and implementation, and dates as worksheet serial days.
#include "addins/quadrel/field_tree.h"

#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/structure_utilities.h"
#include "platform/profile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace quadrel {

namespace {

// Reads field values and moves the record cursor. Each value reader first rejects field types it
// does not serve, then goes by the field's implementation to the host, to a table of installed
// reader functions, or, for derived text, to the molecule of the structure field. Values come from
// the current record, so SetContextField and then SetContextIndex are called before reading.
// Failure is a 0 result.
VirtualFieldReaders g_rgroupReaders;
VirtualFieldReaders g_substituentReaders;

// Host, derived and custom fields have no table, so callers test for null before they look at a
// member.
const VirtualFieldReaders* ReadersOf(int32_t implementation) {
  if (implementation == kImplRgroupTable) return &g_rgroupReaders;
  if (implementation == kImplSubstituents) return &g_substituentReaders;
  return nullptr;
}

// Reads a decimal number at *text and moves past its digits; -1 when there
// are none.
int32_t ReadNumber(const char** text) {
  const char* t = *text;
  // Without a digit the caller's position stays where it was, and -1 marks the part as missing.
  if (!std::isdigit(static_cast<unsigned char>(*t))) return -1;
  int64_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*t))) {
    // Further digits are skipped once the value reaches 100000000, which keeps it within 32 bits:
    // "12345678901" gives 123456789, with the position after the last digit.
    if (value < 100000000) value = value * 10 + (*t - '0');
    ++t;
  }
  *text = t;
  return static_cast<int32_t>(value);
}

}  // namespace

// Points at the installed table itself, so a later installation shows through a pointer already
// held.
const VirtualFieldReaders* VirtualReadersOf(int32_t implementation) {
  return ReadersOf(implementation);
}

// The whole table is replaced, so members left null in the new one stop answering; a
// default-constructed table uninstalls the readers.
void SetRgroupTableReaders(const VirtualFieldReaders& readers) { g_rgroupReaders = readers; }
void SetSubstituentReaders(const VirtualFieldReaders& readers) { g_substituentReaders = readers; }

bool DateTextToSerial(const char* text, const char* pattern, int32_t* serial) {
  if (text == nullptr || text[0] == '\0' || pattern == nullptr) return false;
  while (std::isspace(static_cast<unsigned char>(*pattern))) ++pattern;
  int32_t day = -1, month = -1, year = -1;
  const char* p = pattern;
  const char* t = text;
  bool yearHasTwoDigits = false;
  // Pattern and text advance together. A run of one letter reads one number, so "d" and "dd" both
  // accept "5" and "05". If the text ends early, the unread parts stay -1 and the date is refused.
  while (*p != '\0' && *t != '\0') {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (c == 'D' || c == 'M' || c == 'Y') {
      const char* start = t;
      int32_t value = ReadNumber(&t);
      if (c == 'D') day = value;
      if (c == 'M') month = value;
      if (c == 'Y') {
        year = value;
        // Counts the digits in the text, not the letters in the pattern, so "2024" read with "yy"
        // is taken as a full year.
        yearHasTwoDigits = t - start <= 2;
      }
      while (std::toupper(static_cast<unsigned char>(*p)) == c) ++p;
    } else {
      // Any other pattern character skips one character of the text without comparing them:
      // "M/d/yy" also reads "3-5-24".
      ++p;
      ++t;
    }
  }
  // This must come before the century is added, or a missing year of -1 would turn into 1999.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // Two-digit years: 00-29 are this century, 30-99 the last one.
  if (yearHasTwoDigits) year += year < 30 ? 2000 : 1900;
  if (year < 1900) return false;
  static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // Days from 1 January 1900 (serial 1) counting every fourth year a leap
  // year, as the worksheet does (it believes 1900 had a 29 February, so
  // 1 March 1900 is 61).
  int32_t y = year - 1900;
  // (y + 3) / 4 counts the leap years before this one. For 1 March 2024, y is 124: 45260 + 31 + 59
  // + 1 = 45351, and the leap day below makes it 45352.
  int32_t value = y * 365 + (y + 3) / 4 + kDaysBefore[month - 1] + day;
  // The current year's own leap day counts only from March on.
  if (month > 2 && y % 4 == 0) value += 1;
  *serial = value;
  return true;
}

int32_t CFieldTree::SetContextField(int32_t field) {
  const CFieldNode* node = Node(field);
  // A custom field has no source, not even of its record.
  if (node == nullptr || node->implementation == kImplCustom) return 0;
  // A parent field is its own context; any other field uses the parent that encloses it.
  int32_t context = node->type == kFieldParent ? field : node->parent;
  if (context != field && context != -1 && !HasField(context)) return 0;
  // Top-level fields belong to context 0, which counts as the host's even when field 0 has no
  // node.
  if (context == -1) context = 0;
  const CFieldNode* c = Node(context);
  int32_t impl = c != nullptr ? c->implementation : kImplHost;
  // Only a host context moves the host's cursor. For an R-group context the number is just
  // recorded, and the row is chosen in SetContextIndex.
  if (impl == kImplHost) {
    if (!app_.SetCursorContext(app_.homeDb, context)) return 0;
  } else if (impl != kImplRgroupTable) {
    return 0;
  }
  // Reached only on success, so a refused field leaves the old context in force. The index is not
  // reset and belongs to the former context until SetContextIndex is called.
  contextField_ = context;
  return 1;
}

// The current context decides who is asked for the record, so SetContextField has to come first. A
// refused index changes nothing in the tree.
int32_t CFieldTree::SetContextIndex(int32_t index) {
  const CFieldNode* c = Node(contextField_);
  int32_t impl = c != nullptr ? c->implementation : kImplHost;
  bool ok = false;
  if (impl == kImplHost) {
    ok = app_.SetCursorIndex(app_.homeDb, index);
  } else if (impl == kImplRgroupTable) {
    ok = g_rgroupReaders.selectIndex != nullptr && g_rgroupReaders.selectIndex(index);
  }
  if (!ok) return 0;
  contextIndex_ = index;
  if (c != nullptr) nodes_[contextField_]->index = index;
  // Parent fields nested below the context have no occurrence yet.
  const CFieldNode* ctx = Node(contextField_);
  int32_t stop = ctx != nullptr ? ctx->sibling : -1;
  for (int32_t f = GetNextField(contextField_); f != -1 && f != stop; f = GetNextField(f)) {
    // When the context is the last of its siblings there is no stop field, and the walk would
    // climb out of the subtree. A field no deeper than the context ends it.
    if (GetFieldLevel(f) <= GetFieldLevel(contextField_)) break;
    if (nodes_[f]->type == kFieldParent) nodes_[f]->index = -1;
  }
  return 1;
}

// A parent field answers with its own occurrence, other fields with that of their enclosing
// parent. -1 means none has been selected since the context above last moved.
int32_t CFieldTree::GetFieldIndex(int32_t field) const {
  const CFieldNode* node = Node(field);
  if (node == nullptr) return -1;
  if (node->type == kFieldParent) return node->index;
  if (node->parent == -1 || node->parent == 0) {
    const CFieldNode* root = Node(0);
    // Without a node for field 0, the index last set or taken from the host stands in.
    return root != nullptr ? root->index : contextIndex_;
  }
  const CFieldNode* parent = Node(node->parent);
  return parent != nullptr ? parent->index : -1;
}

int32_t CFieldTree::GetFieldIntegerValue(int32_t field, int32_t* value) {
  const CFieldNode* n = Node(field);
  if (n == nullptr) return 0;
  if (n->type != kFieldInteger && n->type != kFieldReal && n->type != kFieldDate) return 0;
  if (n->implementation == kImplHost) {
    if (n->type == kFieldDate) {
      std::string text;
      // The host gives dates as text, which is parsed with the short-date pattern of the system
      // settings. The pattern is read on every call, so a changed setting takes effect at once.
      if (!app_.GetFieldText(app_.homeDb, field, &text) || text.empty()) return 0;
      char pattern[256] = {0};
      GetProfileString("intl", "sShortDate", "M/d/yy", pattern, sizeof pattern);
      return DateTextToSerial(text.c_str(), pattern, value) ? 1 : 0;
    }
    return app_.GetFieldInteger(app_.homeDb, field, value) ? 1 : 0;
  }
  // Custom fields have no source: the value is set to -1, but the call still reports failure.
  if (n->implementation == kImplCustom) {
    *value = -1;
    return 0;
  }
  const VirtualFieldReaders* r = ReadersOf(n->implementation);
  return r != nullptr && r->integerValue != nullptr && r->integerValue(field, value) ? 1 : 0;
}

int32_t CFieldTree::GetFieldRealValue(int32_t field, double* value) {
  const CFieldNode* n = Node(field);
  if (n == nullptr) return 0;
  // Dates are not read here, only through GetFieldIntegerValue; decomposition numbers are accepted
  // here and not there.
  if (n->type != kFieldInteger && n->type != kFieldReal && n->type != kFieldDecompositionReal)
    return 0;
  if (n->implementation == kImplHost) return app_.GetFieldReal(app_.homeDb, field, value) ? 1 : 0;
  if (n->implementation == kImplCustom) {
    *value = -1.0;
    return 0;
  }
  const VirtualFieldReaders* r = ReadersOf(n->implementation);
  return r != nullptr && r->realValue != nullptr && r->realValue(field, value) ? 1 : 0;
}

int32_t CFieldTree::GetFieldRangeValue(int32_t field, double* low, double* high) {
  const CFieldNode* n = Node(field);
  if (n == nullptr || n->type != kFieldRange) return 0;
  if (n->implementation == kImplHost)
    return app_.GetFieldRange(app_.homeDb, field, low, high) ? 1 : 0;
  // Only host fields and substituent columns supply ranges, so the other implementations fail
  // here.
  if (n->implementation != kImplSubstituents) return 0;
  return g_substituentReaders.rangeValue != nullptr &&
                 g_substituentReaders.rangeValue(field, low, high)
             ? 1
             : 0;
}

// On success the caller holds a molecule to release, as GetFieldTextValue does with DeleteSketch.
// The handle is cleared first, so it is 0 when the type is refused.
int32_t CFieldTree::GetFieldMolValue(int32_t field, int32_t* mol, const char* face, int32_t size,
                                     int32_t style, double bondLength, int32_t hydrogenLabels,
                                     bool removeChiral) {
  const CFieldNode* n = Node(field);
  *mol = 0;
  if (n == nullptr || n->type != kFieldStructure) return 0;
  if (n->implementation == kImplHost) {
    if (!app_.GetFieldMol(app_.homeDb, field, mol) || *mol == 0) return 0;
  } else {
    const VirtualFieldReaders* r = ReadersOf(n->implementation);
    if (r == nullptr || r->molValue == nullptr) return 0;
    // The installed reader gets the display settings and applies them itself; the steps below are
    // for host molecules only.
    return r->molValue(field, mol, face, size, style, bondLength, hydrogenLabels, removeChiral)
               ? 1
               : 0;
  }
  // -1 leaves the hydrogen labels as the molecule has them.
  if (hydrogenLabels != -1) SetHydrogenDisplay(*mol, hydrogenLabels, false);
  if (removeChiral) app_.SetMolChiral(*mol, false);
  int32_t units = app_.GetUnits();
  // The units are a setting of the host, not of the molecule, so they are switched for the font
  // and layout calls and put back afterwards.
  app_.SetUnits(1);
  if (face != nullptr && face[0] != '\0') app_.SetDefaultMolFont(face, size, style);
  app_.LayoutMol(*mol, bondLength);
  app_.SetUnits(units);
  return 1;
}

int32_t CFieldTree::GetFieldRxnValue(int32_t field, int32_t* rxn, const char* face, int32_t size,
                                     int32_t style, double bondLength) {
  const CFieldNode* n = Node(field);
  *rxn = 0;
  if (n == nullptr || n->type != kFieldReaction) return 0;
  // The R-group table has no reactions; a substituent column does.
  if (n->implementation == kImplSubstituents)
    return g_substituentReaders.rxnValue != nullptr &&
                   g_substituentReaders.rxnValue(field, rxn, face, size, style, bondLength)
               ? 1
               : 0;
  if (n->implementation != kImplHost) return 0;
  // A call that succeeds but delivers no handle counts as a failure.
  if (!app_.GetFieldRxn(app_.homeDb, field, rxn) || *rxn == 0) return 0;
  // Laid out in the table's own frame, never in whatever window the host
  // has current.
  LayoutReaction(*rxn, face != nullptr && face[0] != '\0' ? face : nullptr, size, style, bondLength,
                 kReactionLayoutRight, kReactionLayoutBottom);
  return 1;
}

int32_t CFieldTree::GetFieldSketchValue(int32_t field, int32_t* sketch) {
  const CFieldNode* n = Node(field);
  *sketch = 0;
  if (n == nullptr) return 0;
  // Structures and reactions can be read as plain sketches too; host ones come without the layout
  // that the molecule and reaction readers apply.
  if (n->type != kFieldStructure && n->type != kFieldReaction && n->type != kFieldSketch) return 0;
  if (n->implementation == kImplHost)
    return app_.GetFieldSketch(app_.homeDb, field, sketch) && *sketch != 0 ? 1 : 0;
  const VirtualFieldReaders* r = ReadersOf(n->implementation);
  return r != nullptr && r->sketchValue != nullptr && r->sketchValue(field, sketch) ? 1 : 0;
}

int32_t CFieldTree::GetFieldTextValue(int32_t field, std::string* text) {
  const CFieldNode* n = Node(field);
  // Cleared before any test, so an early failure cannot leave the previous field's text behind.
  text->clear();
  if (n == nullptr) return 0;
  if (n->type == kFieldParent || n->type == kFieldStructure || n->type == kFieldReaction ||
      n->type == kFieldSketch)
    return 0;
  if (n->implementation == kImplHost) {
    int32_t buffer = 0, size = 0;
    if (!app_.GetFieldBuffer(app_.homeDb, field, &buffer, &size) || buffer == 0) return 0;
    int32_t bytes = 0;
    const uint8_t* data = app_.GetPLBufferData(buffer, &bytes);
    if (data != nullptr && bytes > 0) {
      // The text ends at the first zero byte or at the end of the buffer, as a terminator is not
      // taken for granted.
      size_t length = 0;
      while (length < static_cast<size_t>(bytes) && data[length] != 0) ++length;
      text->assign(reinterpret_cast<const char*>(data), length);
    }
    // The data belongs to the buffer, so the buffer is deleted only after the text has been
    // copied.
    app_.DeleteBuffer(buffer);
    // An empty value is a success with empty text; only missing data fails.
    return data != nullptr ? 1 : 0;
  }
  if (n->implementation == kImplDerived) {
    int32_t mol = 0;
    // The extra value names the structure field. The chiral flag must not be removed here, since
    // the next step may read it.
    if (!GetFieldMolValue(n->extra, &mol, nullptr, 0, 0, 0.0, 0, false) || mol == 0) return 0;
    if (n->type == kFieldChiral) {
      *text = app_.GetMolChiral(mol) ? app_.LoadText(3510) : app_.LoadText(3509);
    } else {
      FormatComposition(mol, text);
    }
    // The molecule was fetched for this call alone and is released whichever text was made.
    app_.DeleteSketch(mol);
    return 1;
  }
  const VirtualFieldReaders* r = ReadersOf(n->implementation);
  return r != nullptr && r->textValue != nullptr && r->textValue(field, text) ? 1 : 0;
}

}  // namespace quadrel
