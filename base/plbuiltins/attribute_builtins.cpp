// Box and column attribute built-ins: one built-in serves a data box, each
// column of a table box and (for pens and borders) the object itself; the
// target is chosen by the object's kind and the column argument.
#include "base/plbuiltins/builtin_dispatch.h"

#include "base/browse/record_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/shell/form_window_stack.h"
#include "base/settings/apply_settings.h"
#include "base/settings/dialog_values.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/window_utils.h"
#include "core/styledtext/edit_text.h"
#include "sketch/view/molecule_font_table.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_types.h"

#include <cstring>
#include <string>

namespace {

// Reads and writes the attributes of form objects for numbered built-ins. ServeAttributeBuiltin
// picks a handler by number, and most handlers build a Target from the first two arguments, which
// locks the object and decides whether a box, a column or the table itself is meant. Target::With
// then runs one piece of code on either a BoxRecord or a ColumnRecord. Locks end with the Target,
// so pointers taken from it must not outlive it. The floating box built-ins for a whole form lock
// the form by its handle instead.
constexpr int32_t kLabelTextMost = 255;
constexpr int32_t kBondLengthFloor = 72;  // a bond must be longer than this
constexpr int32_t kDisplayModeFirst = 1, kDisplayModeLast = 4;
// InvalidateTableCells scope: every cell of one column.
constexpr int32_t kInvalidateColumnCells = 99;

// The three colour parts sit in consecutive arguments from first on; SplitColor writes them back
// in the same layout.
COLORREF JoinColor(const BuiltinArgs& a, int first) {
  COLORREF c = 0;
  QELMakeRGBColor(&c, a.Int(first), a.Int(first + 1), a.Int(first + 2));
  return c;
}

void SplitColor(const BuiltinArgs& a, int first, COLORREF c) {
  int32_t r = 0, g = 0, b = 0;
  QELGetRGB(&c, &r, &g, &b);
  a.SetIntRef(first, r);
  a.SetIntRef(first + 1, g);
  a.SetIntRef(first + 2, b);
}

// The target needs most + 1 bytes. strncpy writes no terminator when the text fills the space, so
// the last line adds it: with most 3, "abcd" becomes "abc".
void CopyBounded(char* target, const char* text, int32_t most) {
  std::strncpy(target, text, static_cast<size_t>(most));
  target[most] = '\0';
}

// The target of one attribute built-in: the box, a column of a table box,
// or a table box itself (column 0), with its property block locked.
class Target {
 public:
  enum Kind { kNothing, kBox, kColumn, kTableItself, kOtherObject };

  // Callers count columns from 1 and the records from 0, so argument 1 is column 0 here, and
  // argument 0 means the table box itself. A data box ignores the argument.
  Target(int32_t objId, int32_t column) : lock_(objId) {
    if (!lock_.ok()) return;
    object_ = lock_.object();
    if (object_->kind == kObjBox) {
      kind_ = kBox;
    } else if (object_->kind == kObjTable && IsPLColumn(column - 1)) {
      kind_ = kColumn;
      column_ = column - 1;
    } else if (object_->kind == kObjTable && column == 0) {
      kind_ = kTableItself;
    } else {
      kind_ = kOtherObject;
    }
    if ((kind_ == kBox || kind_ == kColumn || kind_ == kTableItself) && LockFormObj(object_)) locked_ = true;
    // When the property block cannot be locked the kind falls back to kNothing, though found()
    // stays true. So found() says that the object exists, not that its attributes can be read.
    if (!locked_ && kind_ != kOtherObject) kind_ = kNothing;
  }
  // The body runs before the members are destroyed, so the property block is released while lock_
  // still holds the object.
  ~Target() {
    if (locked_) UnlockFormObj(object_);
  }
  // A copy would unlock the same property block a second time.
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  bool found() const { return lock_.ok(); }
  Kind kind() const { return kind_; }
  bool boxOrColumn() const { return kind_ == kBox || kind_ == kColumn; }
  FormObject* object() const { return object_; }
  int32_t column() const { return column_; }
  const PLFormObjLockFrame& lock() const { return lock_; }
  BoxRecord* box() const { return object_->box; }
  // Valid only for kColumn; for other kinds the column is still -1.
  ColumnRecord* col() const { return TableColumn(object_->table, column_); }

  // Error 20 for a table box, 19 for any other object.
  void ReportWrongTarget() const {
    // A missing object gets no error here, so callers may use this for every failed target.
    if (!found()) return;
    BuiltinError(object_->kind == kObjTable ? kBuiltinErrRowColumn : kBuiltinErrObjectType);
  }

  // Calls f with the BoxRecord or the ColumnRecord; false for other targets.
  template <class F>
  bool With(F f) const {
    if (kind_ == kBox && object_->box != nullptr) {
      f(*object_->box);
      return true;
    }
    if (kind_ == kColumn && object_->table != nullptr) {
      f(*col());
      return true;
    }
    return false;
  }

 private:
  PLFormObjLockFrame lock_;
  FormObject* object_ = nullptr;
  Kind kind_ = kNothing;
  int32_t column_ = -1;
  bool locked_ = false;
};

// --- colours, pens and borders ---

void SetDataColor(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  if (!t.found()) return ReportMissingObject(t.lock());
  COLORREF c = JoinColor(a, 2);
  t.With([&](auto& r) { r.display.dataColor = c; });
}

void GetDataColor(int number, XILArgs* args, const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  COLORREF c = 0;
  if (!t.With([&](auto& r) { c = r.display.dataColor; })) {
    t.ReportWrongTarget();
    return SetNeutralResult(number, args);
  }
  SplitColor(a, 2, c);
}

enum PenPart { kPenWidth, kPenColor, kPenStyle };

// A column has its own line attributes; the table itself and objects of other kinds use the
// object's pen. A table box with an unusable column argument is an error and changes nothing.
void SetPen(const BuiltinArgs& a, PenPart part) {
  Target t(a.Int(0), a.Int(1));
  if (!t.found()) return;
  FormObject* o = t.object();
  int32_t value = a.Int(2);
  // For a colour, arguments 2 to 4 are its parts, and the number read into value is not used.
  COLORREF color = part == kPenColor ? JoinColor(a, 2) : 0;
  if (t.kind() == Target::kColumn) {
    ColumnRecord* c = t.col();
    if (part == kPenWidth) c->lineWidth = value;
    if (part == kPenColor) c->lineColor = color;
    if (part == kPenStyle) c->lineStyle = value;
  } else if (o->kind == kObjTable && t.kind() != Target::kTableItself) {
    return t.ReportWrongTarget();
  } else {
    if (part == kPenWidth) o->penWidth = value;
    if (part == kPenColor) o->penColor = color;
    if (part == kPenStyle) o->penStyle = value;
    if (t.kind() == Target::kTableItself && o->table != nullptr) {
      // The header line follows the table's own pen.
      if (part == kPenWidth) o->table->headerWidth = value;
      if (part == kPenColor) o->table->headerColor = color;
      if (part == kPenStyle) o->table->headerStyle = value;
    }
  }
  o->flags |= kObjModified;
  // The outer rectangle includes the pen, so a new width has to be followed by a new calculation;
  // colour and style do not affect it.
  if (part == kPenWidth) CalcObjOuterRect(&o->outer, &o->coords, o->penWidth);
}

void GetPen(int number, XILArgs* args, const BuiltinArgs& a, PenPart part) {
  Target t(a.Int(0), a.Int(1));
  if (!t.found()) return SetNeutralResult(number, args);
  FormObject* o = t.object();
  // The object's pen is the starting value and a column's line replaces it. Width and style come
  // back as the built-in's result, a colour through three references.
  int32_t width = o->penWidth, style = o->penStyle;
  COLORREF color = o->penColor;
  if (t.kind() == Target::kColumn) {
    width = t.col()->lineWidth;
    style = t.col()->lineStyle;
    color = t.col()->lineColor;
  } else if (o->kind == kObjTable && t.kind() != Target::kTableItself) {
    t.ReportWrongTarget();
    return SetNeutralResult(number, args);
  }
  if (part == kPenColor) return SplitColor(a, 2, color);
  a.SetInt(part == kPenWidth ? width : style);
}

// Borders belong to the object as a whole, so no column is resolved and the plain object lock is
// enough.
void SetBorderSides(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  if (!lock.ok()) return;
  // Stored is the mask of the sides not drawn.
  SetObjSides(lock.object(), ~a.Int(1) & 15);
  lock.object()->flags |= kObjModified;
}

void GetBorderSides(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  a.SetInt(lock.ok() ? (~GetObjSides(lock.object()) & 15) : 0);
}

// --- names, triggers and fields ---

void SetText(const BuiltinArgs& a, bool trigger) {
  Target t(a.Int(0), a.Int(1));
  const char* text = a.Str(2);
  if (!t.With([&](auto& r) {
        if (trigger) CopyBounded(r.trigger, text, kTriggerNameMax);
        else CopyBounded(r.name, text, kObjNameMax);
      }))
    return t.ReportWrongTarget();
  t.object()->flags |= kObjModified;
}

void GetText(const BuiltinArgs& a, bool trigger) {
  Target t(a.Int(0), a.Int(1));
  std::string text;
  // For a wrong target the text stays empty, and it is still handed back after the error is
  // reported.
  if (!t.With([&](auto& r) { text = trigger ? r.trigger : r.name; })) t.ReportWrongTarget();
  a.SetStr(text);
}

// Binds the display to a field; a valid field brings its type, size and
// format, any other resets the display to the form defaults. The floating
// boxes follow: a reaction field gets a block, another field loses it.
void BindField(FieldDisplay* display, QELGlobalHandle* floatBlock, int32_t field) {
  // The font is dropped before the display is filled or reset, while the display still holds the
  // values it belongs to.
  ForgetDisplayFont(display);
  if (!DSValidField(field) || !SetDisplayFieldInfo(display, field)) {
    InitFieldDisplay(display);
    return;
  }
  bool reaction = DSGetFieldType(field) == kDSReaction;
  // A block is made only when none exists, so changing from one reaction field to another keeps
  // the floating boxes already set up.
  if (reaction && *floatBlock == 0) *floatBlock = NewFloatingBlock();
  if (!reaction && *floatBlock != 0) {
    FreeFloatingBlock(*floatBlock);
    *floatBlock = 0;
  }
}

void InvalidateShownObject(const Target& t, const RECT& r) { InvalidatePLFormRect(t.lock().form()->number, r, 1); }

void SetObjField(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  int32_t field = a.Int(2);
  if (t.kind() == Target::kBox) {
    BindField(&t.box()->display, &t.box()->floatBlock, field);
    // The data sets are reset after the binding, so they are handled with the new field in place.
    ResetBoxDataSets(t.object());
  } else if (t.kind() == Target::kColumn) {
    // The column's cells of every data set go before the field changes.
    if (IsPLFormShown(t.lock().form()->number)) {
      // The current form window is pushed for the invalidation and popped right after; the two
      // calls must stay paired.
      FormWindowRecord* record = PushFormWindow(GetCurFormWindow());
      for (int32_t set : {1, 0, 2}) InvalidateTableCells(t.object(), set, kInvalidateColumnCells, t.column(), 0);
      PopFormWindow(record);
    }
    BindField(&t.col()->display, &t.col()->floatBlock, field);
    // A field under another parent makes another kind of table.
    CalcTableKind(t.object());
  } else {
    return t.ReportWrongTarget();
  }
  t.object()->flags |= kObjModified;
}

void GetObjField(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  // With no box or column the result is -1, which cannot be mistaken for field 0.
  int32_t field = -1;
  if (!t.With([&](auto& r) { field = r.display.field; })) t.ReportWrongTarget();
  a.SetInt(field);
}

// --- fonts, labels and formats ---

void SetDataFont(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  if (t.With([&](auto& r) { SetDisplayFontParts(&r.display, 1, a.Int(3), 1, a.Int(4), 1, a.Str(2)); }))
    t.object()->flags |= kObjModified;
}

void GetDataFont(int number, XILArgs* args, const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  if (!t.With([&](auto& r) {
        CopyToVarString(a.StrRef(3), a.Int(2), r.display.faceName);
        a.SetIntRef(4, r.display.fontSize);
        a.SetIntRef(5, r.display.fontStyle);
      })) {
    t.ReportWrongTarget();
    SetNeutralResult(number, args);
  }
}

// A styled text in the given font; the default style is put back after.
EditTextHandle StyledText(const char* text, const char* face, int32_t size, int32_t style, RECT* laid) {
  char oldFace[32] = {};
  int32_t oldSize = 0;
  uint8_t oldStyle = 0;
  QELEditTextGetDefaultStyle(oldFace, &oldSize, &oldStyle);
  QELEditTextStyle(face, size, static_cast<uint8_t>(style));
  EditTextHandle made = QELEditTextFromStr(text, laid, 17, 0);
  QELEditTextStyle(oldFace, oldSize, oldStyle);
  ClearDefaultMoleculeFonts();
  return made;
}

// The handle still belongs to the object, so callers may read or restyle it but must not delete
// it. The result is 0 both for a missing label and for a target that can have none.
EditTextHandle LabelOf(const Target& t) {
  if (t.kind() == Target::kBox) return t.box()->label;
  if (t.kind() == Target::kColumn) return t.col()->label;
  if (t.found() && t.object()->kind == kObjText) return t.object()->data;
  return 0;
}

void SetObjLabel(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  FormObject* o = t.object();
  bool textObject = t.found() && o->kind == kObjText;
  // The target is checked before the text is made; a text made first would have no owner on this
  // return.
  if (!t.boxOrColumn() && !textObject) return t.ReportWrongTarget();
  RECT laid{0, 0, 0, 0};
  EditTextHandle text = StyledText(a.Str(2), a.Str(3), a.Int(4), a.Int(5), &laid);
  // Nothing has been replaced yet, so a failure leaves the old label in place.
  if (text == 0) return BuiltinError(kBuiltinErrMemory);
  if (t.kind() == Target::kBox) {
    SetBoxLabel(o, text);
  } else if (t.kind() == Target::kColumn) {
    SetColumnLabel(o, t.column(), text);
  } else {
    // The object owns its text, so the old one is deleted before its handle is overwritten.
    if (o->data != 0) QELEditTextDelete(o->data);
    o->data = text;
    // The text's own rectangle moves to the object's corner and becomes
    // the object's rectangle.
    QELOffsetRect(&laid, o->coords.left - laid.left, o->coords.top - laid.top);
    o->coords = laid;
    CalcObjOuterRect(&o->outer, &o->coords, 0);
  }
  o->flags |= kObjModified;
}

void GetObjLabel(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  EditTextHandle label = LabelOf(t);
  // A box, column or text object without a label is no error and gives an empty text; only other
  // targets are reported.
  if (label == 0 && !t.boxOrColumn() && !(t.found() && t.object()->kind == kObjText)) t.ReportWrongTarget();
  char text[kLabelTextMost + 1] = {};
  if (label != 0) QELEditTextToStr(label, text, sizeof text);
  a.SetStr(text);
}

void SetLabelColor(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  COLORREF c = JoinColor(a, 2);
  if (!t.With([&](auto& r) { r.labelColor = c; })) return t.ReportWrongTarget();
  t.object()->flags |= kObjModified;
}

void GetLabelColor(int number, XILArgs* args, const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  COLORREF c = 0;
  if (!t.With([&](auto& r) { c = r.labelColor; })) {
    t.ReportWrongTarget();
    return SetNeutralResult(number, args);
  }
  SplitColor(a, 2, c);
}

void SetDataFormat(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  int32_t textFormat = a.Int(2), dataAlign = a.Int(3), labelAlign = a.Int(4), decimals = a.Int(5);
  int32_t scientific = a.Bool(6) ? 1 : 0;
  if (t.kind() == Target::kBox) {
    SetBoxLabelAlign(t.object(), labelAlign);
    FieldDisplay& d = t.box()->display;
    d.textFormat = textFormat;
    d.dataAlign = dataAlign;
    d.scientific = scientific;
    d.decimals = decimals;
    // Comes after the four members are set, so the format is rebuilt from the new values.
    RebuildDisplayFormat(&d);
  } else if (t.kind() == Target::kColumn) {
    // A column goes through the table's own setters, while a box's display is written directly.
    SetColumnNumberFormat(t.object(), t.column(), decimals, scientific);
    SetColumnTextFormat(t.object(), t.column(), textFormat);
    SetColumnLabelAlign(t.object(), t.column(), labelAlign);
    SetColumnDataAlign(t.object(), t.column(), dataAlign);
  } else {
    return t.ReportWrongTarget();
  }
  t.object()->flags |= kObjModified;
}

void GetDataFormat(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  if (!t.found()) return;
  if (!t.With([&](auto& r) {
        a.SetIntRef(2, r.display.textFormat);
        a.SetIntRef(3, r.display.dataAlign);
        a.SetIntRef(4, r.labelAlign);
        a.SetIntRef(5, r.display.decimals);
        // The reference can be null, so it is tested before the write, here and in the failure
        // branch.
        if (uint8_t* sci = a.ByteRef(6)) *sci = r.display.scientific ? 1 : 0;
      })) {
    t.ReportWrongTarget();
    // The label alignment stays as the caller had it.
    a.SetIntRef(2, 0);
    a.SetIntRef(3, 0);
    a.SetIntRef(5, 0);
    if (uint8_t* sci = a.ByteRef(6)) *sci = 0;
  }
}

// The order matters: the new default is stored first, the flag for shown data is cleared, then the
// default is filled in and the area invalidated. Filling earlier would show the old default.
void SetDefaultData(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  int32_t kind = a.Int(2);
  const char* text = a.Str(3);
  if (t.kind() == Target::kBox) {
    ResetFormObjDataSet(t.object(), t.lock().dataSet());
    SetBoxDefault(t.object(), kind, text);
    t.object()->flags &= ~kObjShowsData;
    FillBoxDefault(t.object(), t.lock().dataSet(), 0);
    InvalidateShownObject(t, t.object()->outer);
  } else if (t.kind() == Target::kColumn) {
    SetColumnDefault(t.object(), t.column(), kind, text);
    MaskColumnFlags(t.object(), t.column(), ~kObjShowsData);
    int32_t row = GetTableCurRow(t.object(), t.lock().dataSet());
    // A column fills only the cell of the current row, and a negative row means there is none. The
    // whole column is invalidated all the same.
    if (row >= 0) FillCellDefault(t.object(), t.lock().dataSet(), t.column(), row);
    RECT extent{};
    GetColumnExtent(t.object(), t.column(), &extent);
    InvalidateShownObject(t, extent);
  } else {
    return t.ReportWrongTarget();
  }
  t.object()->flags |= kObjModified;
}

void GetDefaultData(int number, XILArgs* args, const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  if (!t.With([&](auto& r) {
        a.SetIntRef(2, r.display.defaultKind);
        CopyToVarString(a.StrRef(4), a.Int(3), r.display.defaultStr);
      })) {
    t.ReportWrongTarget();
    SetNeutralResult(number, args);
  }
}

void SetLabelFont(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  EditTextHandle label = LabelOf(t);
  // A box, column or text object without a label is left alone silently; an error is raised only
  // when the target can have no label.
  if (label == 0) {
    if (!t.boxOrColumn() && !(t.found() && t.object()->kind == kObjText)) t.ReportWrongTarget();
    return;
  }
  // The existing text is restyled through its handle, so the object keeps the same label and
  // nothing has to be stored again.
  QELEditTextRestyleFromHdl(label, a.Str(2), a.Int(3), 0xFF, static_cast<uint8_t>(a.Int(4)));
  t.object()->flags |= kObjModified;
}

void GetLabelFont(const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  EditTextHandle label = LabelOf(t);
  if (label == 0) {
    if (!t.boxOrColumn() && !(t.found() && t.object()->kind == kObjText)) t.ReportWrongTarget();
    return;
  }
  char face[64] = {};
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  QELEditTextGetStyleFromHdl(label, face, &size, &mask, &style);
  CopyToVarString(a.StrRef(3), a.Int(2), face);
  a.SetIntRef(4, size);
  a.SetIntRef(5, style);
}

// --- patterns and structure display ---

void Pattern(int number, XILArgs* args, const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  bool done = t.With([&](auto& r) {
    switch (number) {
      case 8209: SplitColor(a, 2, r.patternColor); break;
      case 8210: r.patternColor = JoinColor(a, 2); break;
      case 8211: a.SetInt(r.patternIndex); break;
      case 8212: r.patternIndex = a.Int(2); break;
      default: break;
    }
  });
  if (!done) {
    t.ReportWrongTarget();
    return SetNeutralResult(number, args);
  }
  if (number == 8210 || number == 8212) t.object()->flags |= kObjModified;
  // 8211 returns the index as its result, which a success flag would overwrite.
  if (number != 8211) a.SetBool(true);
}

void StructureOption(int number, XILArgs* args, const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  if (!t.found()) return SetNeutralResult(number, args, number == 7036);
  // Stays false when 7038 refuses its values; that is reported through the boolean result, without
  // an error.
  bool ok = false;
  bool done = t.With([&](auto& r) {
    StructureDisplayOptions& s = r.structure;
    int32_t units = GetSettingsRulerUnits();
    switch (number) {
      case 7033:
        CopyBounded(s.atomFont.face, a.Str(2), kFaceNameMax);
        s.atomFont.size = a.Int(3);
        s.atomFont.style = a.Int(4);
        ok = true;
        break;
      case 7036:
        if (uint8_t* on = a.ByteRef(2)) *on = s.queryHilite ? 1 : 0;
        SplitColor(a, 3, s.queryHiliteColor);
        ok = true;
        break;
      case 7037:
        s.queryHilite = a.Bool(2) ? 1 : 0;
        s.queryHiliteColor = JoinColor(a, 3);
        ok = true;
        break;
      case 7038: {
        int32_t mode = a.Int(2);
        double length = a.Real(3);
        // Written as a negated comparison so that a length that is not a number is refused too,
        // along with zero and negative ones.
        if (mode < kDisplayModeFirst || mode > kDisplayModeLast || !(length > 0.0)) break;
        int32_t stored = RulerUnitsToLength(length, units);
        // The limit applies to the converted length and excludes the floor itself: 72 is refused,
        // 73 accepted. Mode and length are written only after both passed, so a refusal keeps the
        // old pair.
        if (stored <= kBondLengthFloor) break;
        s.bondScale = mode;
        s.bondLength = stored;
        ok = true;
        break;
      }
      case 7039:
        a.SetIntRef(2, s.bondScale);
        a.SetRealRef(3, LengthToRulerUnits(s.bondLength, units));
        ok = true;
        break;
      default: break;
    }
  });
  if (!done) {
    t.ReportWrongTarget();
    return SetNeutralResult(number, args, number == 7036);
  }
  // Only successful setters mark the object; the readers 7036 and 7039 and a refused 7038 leave it
  // unmarked.
  if (ok && number != 7036 && number != 7039) t.object()->flags |= kObjModified;
  a.SetBool(ok);
}

// --- floating boxes of reaction fields ---

bool ValidFloatIndex(int32_t index) {
  if (index >= 0 && index < kRxnFloatEntries) return true;
  BuiltinError(kBuiltinErrIndex);
  return false;
}

// Works in two switches: the first writes one part of the floating box or reads all of them, the
// second hands back what the number asks for. Setters pass null for the parts they do not change.
void ObjectFloat(int number, XILArgs* args, const BuiltinArgs& a) {
  Target t(a.Int(0), a.Int(1));
  int32_t index = a.Int(2);
  QELGlobalHandle block = 0;
  bool reaction = false;
  if (!t.With([&](auto& r) {
        block = r.floatBlock;
        reaction = r.display.fieldType == kDSReaction;
      })) {
    t.ReportWrongTarget();
    SetNeutralResult(number, args);
    // 8186 returns a field number, so -1 replaces the neutral result to mean no field.
    if (number == 8186) a.SetInt(-1);
    return;
  }
  // The index is tested first, so a bad one is reported even for a field that is no reaction. A
  // good index on such a field, or without a block, gives the neutral result and no error.
  if (!ValidFloatIndex(index) || !reaction || block == 0) {
    SetNeutralResult(number, args);
    if (number == 8186) a.SetInt(-1);
    return;
  }
  int32_t field = -1, size = 0, style = 0;
  char label[kDefaultStrMax + 1] = {}, format[kFormatStrMax + 1] = {}, face[kFaceNameMax + 1] = {};
  switch (number) {
    case 8185: {
      int32_t f = a.Int(3);
      SetFloatingBox(block, index, &f, a.Str(4), nullptr, nullptr, nullptr, nullptr);
      break;
    }
    case 8187: SetFloatingBox(block, index, nullptr, nullptr, a.Str(3), nullptr, nullptr, nullptr); break;
    case 8189: {
      int32_t s = a.Int(4), st = a.Int(5);
      SetFloatingBox(block, index, nullptr, nullptr, nullptr, a.Str(3), &s, &st);
      break;
    }
    default:
      GetFloatingBox(block, index, &field, label, sizeof label, format, sizeof format, face, sizeof face, &size,
                     &style);
      break;
  }
  switch (number) {
    case 8185:
    case 8187:
    case 8189:
      t.object()->flags |= kObjModified;
      return a.SetBool(true);
    case 8186:
      CopyToVarString(a.StrRef(4), a.Int(3), label);
      return a.SetInt(field);
    case 8188: return a.SetStr(format);
    case 8190:
      a.SetIntRef(3, size);
      a.SetIntRef(4, style);
      return a.SetStr(face);
    default: return;
  }
}

// The form-wide counterpart of ObjectFloat. There is no column argument, so each argument sits one
// place earlier: the field is argument 2 here and 3 there. Setters return from the first switch,
// and the readers go on to the second.
void FormFloatStep(int number, FormRecord* form, int32_t index, const BuiltinArgs& a) {
  int32_t field = -1, size = 0, style = 0;
  char label[kDefaultStrMax + 1] = {}, format[kFormatStrMax + 1] = {}, face[kFaceNameMax + 1] = {};
  switch (number) {
    case 8061: {
      int32_t f = a.Int(2);
      return SetFormFloatingBoxes(form, index, &f, a.Str(3), nullptr, nullptr, nullptr, nullptr);
    }
    case 8063: {
      int32_t s = a.Int(3), st = a.Int(4);
      return SetFormFloatingBoxes(form, index, nullptr, nullptr, nullptr, a.Str(2), &s, &st);
    }
    case 8065: return SetFormFloatingBoxes(form, index, nullptr, nullptr, a.Str(2), nullptr, nullptr, nullptr);
    default: break;
  }
  GetFormFloatingBox(form, index, &field, label, sizeof label, format, sizeof format, face, sizeof face, &size,
                     &style);
  switch (number) {
    case 8062: return a.SetInt(field);
    // The face comes back through a string reference here, while the object built-in 8190 returns
    // it as its result.
    case 8064:
      CopyToVarString(a.StrRef(3), a.Int(2), face);
      a.SetIntRef(4, size);
      a.SetIntRef(5, style);
      return;
    case 8066: return a.SetStr(format);
    default: return;
  }
}

// The form-wide members: the form of the id, locked for the step.
void FormFloat(int number, XILArgs* args, const BuiltinArgs& a) {
  QELGlobalHandle handle = PLFormHandleOf(a.Int(0));
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  int32_t index = a.Int(1);
  // A missing form ends the test before the index is looked at, so the index error appears only
  // for a form that was locked.
  if (form == nullptr || !ValidFloatIndex(index)) {
    if (form != nullptr) QELGlobalUnlock(handle);
    SetNeutralResult(number, args);
    if (number == 8062) a.SetInt(-1);
    return;
  }
  // The step has many returns of its own; keeping it in a separate function lets the unlock below
  // run after each of them.
  FormFloatStep(number, form, index, a);
  QELGlobalUnlock(handle);
}

}  // namespace

// The result says whether the number belongs here, not whether the built-in succeeded: a served
// number gives 1 even after an error, and 0 means that nothing was done. A new number needs a case
// here and, in the shared handlers, one in their own switch.
int ServeAttributeBuiltin(int number, XILArgs* args) {
  BuiltinArgs a = ArgsOf(args);
  switch (number) {
    case 8009: SetDataColor(a); return 1;
    case 8010: GetDataColor(number, args, a); return 1;
    case 8011: SetPen(a, kPenWidth); return 1;
    case 8012: GetPen(number, args, a, kPenWidth); return 1;
    case 8013: SetPen(a, kPenColor); return 1;
    case 8014: GetPen(number, args, a, kPenColor); return 1;
    case 8015: SetPen(a, kPenStyle); return 1;
    case 8016: GetPen(number, args, a, kPenStyle); return 1;
    case 8017: SetBorderSides(a); return 1;
    case 8018: GetBorderSides(a); return 1;
    case 8019: SetText(a, true); return 1;
    case 8020: GetText(a, true); return 1;
    case 8021: SetText(a, false); return 1;
    case 8022: GetText(a, false); return 1;
    case 8023: SetObjField(a); return 1;
    case 8024: GetObjField(a); return 1;
    case 8027: SetDataFont(a); return 1;
    case 8028: GetDataFont(number, args, a); return 1;
    case 8029: SetObjLabel(a); return 1;
    case 8030: GetObjLabel(a); return 1;
    case 8031: SetLabelColor(a); return 1;
    case 8032: GetLabelColor(number, args, a); return 1;
    case 8033: SetDataFormat(a); return 1;
    case 8034: GetDataFormat(a); return 1;
    case 8035: SetDefaultData(a); return 1;
    case 8036: GetDefaultData(number, args, a); return 1;
    case 8147: SetLabelFont(a); return 1;
    case 8148: GetLabelFont(a); return 1;
    case 8209:
    case 8210:
    case 8211:
    case 8212: Pattern(number, args, a); return 1;
    case 7033:
    case 7036:
    case 7037:
    case 7038:
    case 7039: StructureOption(number, args, a); return 1;
    case 8185:
    case 8186:
    case 8187:
    case 8188:
    case 8189:
    case 8190: ObjectFloat(number, args, a); return 1;
    case 8061:
    case 8062:
    case 8063:
    case 8064:
    case 8065:
    case 8066: FormFloat(number, args, a); return 1;
    default: return 0;
  }
}
