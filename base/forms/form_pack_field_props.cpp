// Handlers of the records a data box and a table column share: label,
// name, trigger, the bound field and its format, fill, structure display
// and floating boxes; and the column's own width, line and divider. A
// column code is its box code moved into the column range, so one handler
// serves both.
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_pack_handlers.h"
#include "base/forms/form_pack_records.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/styledtext/edit_text.h"
#include "sketch/file/pack_primitives.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

namespace {

// Moves the properties a box and a table column have in common between form objects and pack
// records, in both directions. A column code is first turned into its box code, and a FieldHolder
// points at the matching fields of either record, so each switch handles a property once. When
// writing, HandleFieldProp locks the object and WriteField emits one record. When reading,
// ReadFieldProp consumes the whole value into a FieldValue, then finds the target and lets
// ApplyValue store it. Column records go to the column in FormPack().curCol, which must be set
// beforehand.
constexpr uint32_t kLabelTextFlags = 0x8400;

// What a box and a column both hold.
struct FieldHolder {
  // The pointers lead into the box or column record itself, so a holder may be used only between
  // LockFormObj and UnlockFormObj of its object.
  COLORREF* patternColor;
  int32_t* patternIndex;
  StructureDisplayOptions* sd;
  QELGlobalHandle* floatBlock;
  char* name;
  char* trigger;
  EditTextHandle* label;
  int32_t* labelAlign;
  COLORREF* labelColor;
  FieldDisplay* display;
  ColumnRecord* column;  // null for a box
};

FieldHolder BoxHolder(BoxRecord* b) {
  return {&b->patternColor, &b->patternIndex, &b->structure, &b->floatBlock, b->name, b->trigger,
          &b->label, &b->labelAlign, &b->labelColor, &b->display, nullptr};
}

FieldHolder ColumnHolder(ColumnRecord* c) {
  return {&c->patternColor, &c->patternIndex, &c->structure, &c->floatBlock, c->name, c->trigger,
          &c->label, &c->labelAlign, &c->labelColor, &c->display, c};
}

// Decides whether a record belongs to a table or a box. It has to accept each code that BoxCodeOf
// moves, or a column's record would be looked for on a box.
bool IsColumnCode(int32_t code) {
  return (code >= 35 && code <= 53) || code == 60 || (code >= 86 && code <= 102) || code == 119 ||
         code == 124 || code == 125 || code == 126;
}

// The box code of a column code; the column's own records keep theirs.
int32_t BoxCodeOf(int32_t code) {
  // Column code 39 becomes 13, the label, and 52 becomes 26, the default text.
  if (code >= 39 && code <= 52) return code - 26;
  // Column code 86 becomes 64, the pattern colour, and 102 becomes 80, the floating boxes.
  if (code >= 86 && code <= 102) return code - 22;
  if (code == 119) return 118;
  if (code == 125 || code == 126) return code - 4;
  return code;
}

// Returns 1 both for a written record and for a property with nothing to store, so a skipped
// record does not stop the pack. The skip tests come before begin(), so no record is opened that
// would stay without a value.
int WriteField(int32_t code, const FieldHolder& h) {
  const FieldDisplay& d = *h.display;
  const StructureDisplayOptions& s = *h.sd;
  int32_t c = BoxCodeOf(code);
  int ok = 1;
  // The record opens with the untranslated code: a column label goes out as 39, not 13. That is
  // how the reader tells a column's record from a box's.
  auto begin = [&]() { return BeginFormRecord(code); };
  switch (c) {
    case 13:
      if (!FormTextWritable(*h.label)) return 1;
      ok = begin() && PackFormText(*h.label);
      break;
    case 14: ok = begin() && PackWord(*h.labelAlign); break;
    case 121: ok = begin() && PackFormColor(*h.labelColor); break;
    case 16:
      if (!h.name[0]) return 1;
      ok = begin() && PackFormString(h.name);
      break;
    case 17:
      if (!h.trigger[0]) return 1;
      ok = begin() && PackFormString(h.trigger);
      break;
    case 18: {
      // A bound field is stored by its path name and looked up again by path when read, so the
      // pack does not depend on field numbers.
      if (!DSValidNonRootField(d.field)) return 1;
      char path[257] = {};
      DSGetPathName(path, 256, d.field);
      ok = begin() && PackFormString(path);
      break;
    }
    case 19: ok = begin() && PackFormFont(d.faceName, d.fontSize, d.fontStyle); break;
    case 20: ok = begin() && PackWord(d.textFormat); break;
    case 21: ok = begin() && PackWord(d.dataAlign); break;
    case 22: ok = begin() && PackFormFlag(d.scientific); break;
    case 23: ok = begin() && PackWord(d.decimals); break;
    case 122: ok = begin() && PackFormColor(d.dataColor); break;
    case 25: ok = begin() && PackWord(d.defaultKind); break;
    case 26:
      if (!d.defaultStr[0]) return 1;
      ok = begin() && PackFormString(d.defaultStr);
      break;
    case 64: ok = begin() && PackFormColor(*h.patternColor); break;
    case 65: ok = begin() && PackWord(*h.patternIndex); break;
    case 67: ok = begin() && PackFormFlag(s.orientHits); break;
    case 68: ok = begin() && PackWord(s.bondScale); break;
    case 69: ok = begin() && PackWord(s.bondLength); break;
    case 118: ok = begin() && PackFormFont(s.atomFont.face, s.atomFont.size, s.atomFont.style); break;
    case 70: ok = begin() && PackFormFlag(s.atomNumbers); break;
    case 71: ok = begin() && PackWord(s.hydrogenLabels); break;
    case 72: ok = begin() && PackFormFlag(s.queryHilite); break;
    case 73: ok = begin() && PackFormColor(s.queryHiliteColor); break;
    case 74: ok = begin() && PackFormFlag(s.atomFields3D); break;
    case 75: ok = begin() && PackFormFlag(s.atomPairFields3D); break;
    case 76: ok = begin() && PackFormFlag(s.expandResidues); break;
    case 77: ok = begin() && PackFormFlag(s.residueBrackets); break;
    case 78: ok = begin() && PackFormFlag(s.leavingGroups); break;
    case 79: ok = begin() && PackFormFlag(s.sequenceBonds); break;
    case 66: ok = begin() && PackFormFlag(s.crosslinkBonds); break;
    case 80:
      if (!*h.floatBlock) return 1;
      ok = begin() && PackFloatBlock(*h.floatBlock);
      break;
    // The column's own records.
    case 35: ok = begin() && PackWord(h.column->width); break;
    case 36: ok = begin() && PackWord(h.column->lineWidth); break;
    case 124: ok = begin() && PackFormColor(h.column->lineColor); break;
    case 60: ok = begin() && PackFormStyleToken(h.column->lineStyle); break;
    // Just the divider bit of the column's flags is stored, as 1 or 0.
    case 53: ok = begin() && PackByte((h.column->flags & kColumnDivider) ? 1 : 0); break;
    // Codes 15, 24, 37 and 38 end here. Their properties are written as 121, 122, 124 and 60
    // instead, while the reader accepts both sets.
    default:  // read-only codes
      return 1;
  }
  return FormPackWrote(ok);
}

// Values of one record, read before its target is looked up, so that a
// record without a fitting target is consumed all the same.
struct FieldValue {
  // One record fills only the members its code needs. The label is owned by this structure until
  // ApplyValue hands it to the object.
  int32_t word = 0;
  COLORREF color = 0;
  char text[kDefaultStrMax + 1] = {};
  char face[kFaceNameMax + 1] = {};
  int32_t size = 0;
  int32_t style = 0;
  EditTextHandle label = 0;
  bool floats = false;
  FieldDisplay entries[kRxnFloatEntries] = {};
};

// Must consume exactly what WriteField emits for the same code, since a wrong width would misplace
// every record after it. The label box is the rectangle the label text is unpacked for.
void ReadValue(int32_t c, FieldValue& v, const RECT& labelBox) {
  switch (c) {
    case 13: v.label = UnpackFormText(&labelBox); return;
    case 15: case 121: case 24: case 122: case 64: case 73: case 37: case 124:
      v.color = UnpackFormColor();
      return;
    case 16: UnpackFormString(v.text, kObjNameMax); return;
    case 17: UnpackFormString(v.text, kTriggerNameMax); return;
    case 18: UnpackFormString(v.text, 256); return;
    case 26: UnpackFormString(v.text, kDefaultStrMax); return;
    case 19: case 118: UnpackFormFont(v.face, &v.size, &v.style); return;
    case 22: case 67: case 70: case 72: case 74: case 75: case 76: case 77: case 78: case 79: case 66:
      v.word = UnpackFormFlag();
      return;
    // Code 60 holds the line style as a style token. Its older counterpart 38 holds a plain word
    // and is read by the default case.
    case 60: v.word = UnpackFormStyleToken(); return;
    case 53: v.word = UnpackByte(); return;
    case 80:
      v.floats = true;
      UnpackFloatBlock(v.entries);
      return;
    default:
      v.word = UnpackWord();
      return;
  }
}

void ApplyValue(int32_t c, FieldValue& v, const FieldHolder& h) {
  FieldDisplay& d = *h.display;
  StructureDisplayOptions& s = *h.sd;
  int32_t version = FormPack().version;
  switch (c) {
    case 13:
      if (v.label && IsAsciiPackMode()) QELEditTextSetFlags(v.label, kLabelTextFlags);
      // The old label is deleted before its handle is overwritten, so a repeated label record
      // leaks nothing. Clearing v.label then tells ReadFieldProp that the object owns the text and
      // it must not be deleted there.
      if (*h.label) QELEditTextDelete(*h.label);
      *h.label = v.label;
      v.label = 0;
      return;
    case 14: *h.labelAlign = v.word; return;
    case 15: case 121: *h.labelColor = v.color; return;
    case 16: std::memcpy(h.name, v.text, kObjNameMax + 1); h.name[kObjNameMax] = 0; return;
    case 17: std::memcpy(h.trigger, v.text, kTriggerNameMax + 1); h.trigger[kTriggerNameMax] = 0; return;
    case 18: SetDisplayField(&d, DSFieldFromPathName(v.text)); return;
    case 19:
      std::memcpy(d.faceName, v.face, sizeof d.faceName);
      d.fontSize = v.size;
      d.fontStyle = v.style;
      return;
    case 20: d.textFormat = v.word; return;
    case 21: d.dataAlign = v.word; return;
    case 22: d.scientific = v.word; return;
    case 23: d.decimals = v.word; return;
    case 24: case 122: d.dataColor = v.color; return;
    case 25: SetDisplayDefaultKind(&d, v.word); return;
    case 26: std::memcpy(d.defaultStr, v.text, sizeof d.defaultStr); return;
    case 64: *h.patternColor = v.color; return;
    case 65: *h.patternIndex = v.word; return;
    case 67: s.orientHits = v.word; return;
    case 68: s.bondScale = v.word; return;
    case 69: s.bondLength = v.word; return;
    case 118: {
      // The face name read may be longer than the atom font's field, so it is cut to leave room
      // for the terminator. Clearing the field first supplies that terminator and removes the rest
      // of a longer old name.
      size_t n = std::strlen(v.face);
      if (n >= sizeof s.atomFont.face) n = sizeof s.atomFont.face - 1;
      std::memset(s.atomFont.face, 0, sizeof s.atomFont.face);
      std::memcpy(s.atomFont.face, v.face, n);
      s.atomFont.size = v.size;
      s.atomFont.style = v.style;
      return;
    }
    case 70: s.atomNumbers = v.word; return;
    case 71: s.hydrogenLabels = v.word; return;
    case 72: s.queryHilite = v.word; return;
    case 73: s.queryHiliteColor = v.color; return;
    case 74: s.atomFields3D = v.word; return;
    case 75: s.atomPairFields3D = v.word; return;
    case 76: s.expandResidues = v.word; return;
    case 77: s.residueBrackets = v.word; return;
    case 78: s.leavingGroups = v.word; return;
    case 79: s.sequenceBonds = v.word; return;
    case 66: s.crosslinkBonds = v.word; return;
    case 80: {
      // A box without a floating block gets one only when such a record arrives. If the block
      // cannot be locked, memoryError is set and the values are dropped.
      if (!*h.floatBlock) *h.floatBlock = NewFloatingBlock();
      auto* b = static_cast<RxnFloatBlock*>(QELGlobalLock(*h.floatBlock));
      if (!b) {
        FormPack().memoryError = true;
        return;
      }
      // Members are copied one by one because the record does not carry a whole FieldDisplay.
      // Assigning the full entry would overwrite others, such as dataColor and dataAlign, with the
      // blank values in v.entries.
      for (int32_t i = 0; i < kRxnFloatEntries; ++i) {
        FieldDisplay& e = b->entries[i];
        const FieldDisplay& r = v.entries[i];
        e.field = r.field;
        e.fieldType = r.fieldType;
        std::memcpy(e.defaultStr, r.defaultStr, sizeof e.defaultStr);
        e.decimals = r.decimals;
        e.scientific = r.scientific;
        std::memcpy(e.faceName, r.faceName, sizeof e.faceName);
        e.fontSize = r.fontSize;
        e.fontStyle = r.fontStyle;
        std::memcpy(e.formatStr, r.formatStr, sizeof e.formatStr);
        e.defaultKind = r.defaultKind;
      }
      QELGlobalUnlock(*h.floatBlock);
      return;
    }
    case 35: if (h.column) h.column->width = v.word; return;
    // Widths from packs of version 2 and below are rounded by OldPenWidth; later ones are taken as
    // they are.
    case 36: if (h.column) h.column->lineWidth = version <= 2 ? OldPenWidth(v.word) : v.word; return;
    case 37: case 124: if (h.column) h.column->lineColor = v.color; return;
    case 38: case 60: if (h.column) h.column->lineStyle = v.word; return;
    case 53:
      if (!h.column) return;
      if (v.word)
        h.column->flags |= kColumnDivider;
      else
        h.column->flags &= ~kColumnDivider;
      return;
    default:
      return;
  }
}

// Works in two passes over the form. The first only finds the rectangle a label needs; the form is
// then released, the record is read, and the target is looked up afresh, so no pointer into the
// form is held during the read.
void ReadFieldProp(int32_t code, QELGlobalHandle* form) {
  FormPackState& st = FormPack();
  bool column = IsColumnCode(code);
  int32_t c = BoxCodeOf(code);
  int32_t col = st.curCol;
  // This rectangle serves when no target is found, and for column labels in the binary rendering.
  RECT labelBox = {0, 0, 100, 100};
  FormObject* o = nullptr;
  {
    LockedForm lf(*form);
    o = ReadTarget(lf.form, column ? kObjTable : kObjBox);
    if (o && c == 13) {
      if (!column)
        GetObjInnerRect(o, &labelBox);
      else if (IsAsciiPackMode() && col >= 0 && col < GetTableColumnCount(o)) {
        // The layout may fit the table to the columns read so far; the
        // table keeps the rectangle it was stored with, and finishing lays
        // the columns out in it.
        RECT coords = o->coords;
        RECT outer = o->outer;
        UpdateTableGeometry(o);
        GetColumnHeaderRect(o, col, &labelBox);
        o->coords = coords;
        o->outer = outer;
      }
    }
  }
  FieldValue v;
  ReadValue(c, v, labelBox);
  LockedForm lf(*form);
  o = ReadTarget(lf.form, column ? kObjTable : kObjBox);
  bool applied = false;
  if (o && LockFormObj(o)) {
    if (!column && o->box) {
      ApplyValue(c, v, BoxHolder(o->box));
      applied = true;
    } else if (column && o->table && col >= 0 && col < o->table->columnCount) {
      ApplyValue(c, v, ColumnHolder(TableColumn(o->table, col)));
      applied = true;
    }
    UnlockFormObj(o);
  }
  // Still set only if no object took the label over, in which case nobody else would free it.
  if (v.label) QELEditTextDelete(v.label);
  // The alignment word is applied to the label read before it.
  if (applied && c == 14) {
    // Since applied is set, o is not null and col was within the table. The call comes after
    // UnlockFormObj and works on the object, not on the holder's pointers.
    if (column)
      SetColumnLabelAlign(o, col, v.word);
    else
      SetBoxLabelAlign(o, v.word);
  }
}

}  // namespace

// The direction comes from FormPack().packing. Reading returns 1 in every case and reports trouble
// through the pack state. Writing returns 0 when the form cannot be locked or a record fails; a
// negative position, meaning the form itself, has no field properties and counts as success.
int HandleFieldProp(int32_t code, QELGlobalHandle* form, int32_t pos) {
  FormPackState& st = FormPack();
  if (!st.packing) {
    ReadFieldProp(code, form);
    return 1;
  }
  if (pos < 0) return 1;
  LockedForm lf(*form);
  if (!lf.form) return 0;
  FormObject* o = FormObjAt(lf.form, pos);
  if (!LockFormObj(o)) return 1;
  int ok = 1;
  if (IsColumnCode(code)) {
    // The column to write is chosen by curCol, not by an argument. Outside the table's range
    // nothing is written.
    if (o->table && st.curCol >= 0 && st.curCol < o->table->columnCount)
      ok = WriteField(code, ColumnHolder(TableColumn(o->table, st.curCol)));
  } else if (o->box) {
    ok = WriteField(code, BoxHolder(o->box));
  }
  UnlockFormObj(o);
  return ok;
}
