// Handlers of the records that describe the form itself: version, object
// count, trigger, print layout, header and footer, and the nesting of a
// group's form.
#include "base/forms/form_pack.h"
#include "base/forms/form_pack_handlers.h"
#include "base/forms/form_pack_records.h"
#include "base/forms/form_record.h"
#include "base/forms/box_record.h"
#include "core/printing/printing.h"
#include "core/styledtext/edit_text_layout.h"
#include "sketch/file/pack_primitives.h"

#include <cstring>

namespace {

// Reads and writes the records that belong to a form as a whole and steps into the nested form of
// a group. HandleFormLevelProp chooses by direction and, when writing, by position: negative means
// the form, otherwise an object. When reading, the version record sets st.version, which later
// records consult, and the count record creates the form that the rest fill. A group's form is
// read by calling UnpackFormRecords again with the current object and column saved. Values are
// consumed even if there is no form to hold them.
constexpr uint32_t kLabelTextFlags = 0x8400;
// The number of bytes written after a count byte, which lets the reader cope with a record of
// another length.
constexpr int32_t kPrintSettingsBytes = 4;
constexpr int32_t kFormInitialRoom = 256;

// A nested form stores only its object count and trigger here. Version, page layout, print
// settings, header and footer belong to the outermost form.
bool TopLevel() { return !FormPack().nested; }

// Works on the form's own text, so packing a form also lays out its header and footer again.
void RelayoutHeaderFooter(EditTextHandle text) {
  if (!text) return;
  RECT r = {0, 0, 10000, 100};
  QELEditTextReformat(text, &r);
}

int WriteFormProp(int32_t code, FormRecord* f) {
  FormPackState& st = FormPack();
  int ok = 1;
  switch (code) {
    case 1:
      if (!TopLevel()) return 1;
      ok = BeginFormRecord(code) && PackByte(kFormPackVersion);
      break;
    case 2:
      ok = BeginFormRecord(code) && PackWord(f->count);
      break;
    case 3:
      if (!f->trigger[0]) return 1;
      ok = BeginFormRecord(code) && PackFormString(f->trigger);
      break;
    case 55:
      if (!TopLevel()) return 1;
      ok = BeginFormRecord(code);
      ok &= PackFloat(f->leftMargin) & PackFloat(f->rightMargin) & PackFloat(f->topMargin) &
            PackFloat(f->bottomMargin) & PackFloat(f->vertSpacing) & PackFloat(f->horzSpacing);
      ok &= PackByte(f->formsAcross) & PackByte(f->formsDown) & PackByte(f->legacyLayout);
      break;
    case 117:
      if (!TopLevel()) return 1;
      ok = BeginFormRecord(code) && PackFloat(f->headerMargin) && PackFloat(f->footerMargin);
      break;
    case 61:
      if (!TopLevel()) return 1;
      ok = BeginFormRecord(code) && PackByte(f->marginUnits);
      break;
    case 103:
      if (!TopLevel() || !st.explicitSave) return 1;
      ok = BeginFormRecord(code) && PackByte(kPrintSettingsBytes);
      for (int32_t i = 0; i < kPrintSettingsBytes; ++i) ok &= PackByte(f->printSettings[i]);
      ok &= PackCR();
      break;
    case 127:
      if (!TopLevel()) return 1;
      ok = BeginFormRecord(code) && PackByte(f->useSysDefault);
      break;
    case 104:
      if (!TopLevel()) return 1;
      ok = BeginFormRecord(code) && PackByte(f->enlargeToFit);
      break;
    default:
      if (code >= 105 && code <= 116) {
        if (!TopLevel()) return 1;
        // Codes 105 to 116 are six pairs, a colour followed by a text. Code 110 gives (110 - 105)
        // / 2 = 2 with remainder 1, the text of item 2.
        auto& item = f->headerFooter[(code - 105) / 2];
        if ((code - 105) % 2 == 0) {
          ok = BeginFormRecord(code) && PackFormColor(item.color);
        } else {
          RelayoutHeaderFooter(item.text);
          if (!FormTextWritable(item.text)) return 1;
          ok = BeginFormRecord(code) && PackFormText(item.text);
        }
      }
      // 54 is read only; 56 and 57 write nothing for the form itself.
      break;
  }
  return FormPackWrote(ok);
}

// "$Totobjs:": the form the following records fill.
void ReadTotobjs(QELGlobalHandle* form) {
  FormPackState& st = FormPack();
  // The count is consumed before the test for an existing form, so a repeated record does not
  // upset the ones after it.
  int32_t n = UnpackWord();
  // A second count in one form has no form of its own to describe.
  if (*form) return;
  if (n < 0) n = 0;
  // Keeps the full count, not the capped one: for 5000 objects this holds 5000 while the first
  // block has room for 256.
  st.declaredObjects = n;
  // Every object grows the form before it is added, so the count only
  // sizes the first block; a damaged count must not claim a large one.
  if (n > kFormInitialRoom) n = kFormInitialRoom;
  QELGlobalHandle h = NewEmptyForm(n);
  if (!h) {
    st.memoryError = true;
    return;
  }
  LockedForm lf(h);
  if (lf.form) {
    lf.form->version = st.version;
    // The form's own header and footer records replace the defaults.
    if (st.version >= 3) {
      for (auto& item : lf.form->headerFooter) {
        if (item.text) QELEditTextDelete(item.text);
        item.text = 0;
      }
    }
  }
  *form = h;
}

// "$Begform:" read for a group: its nested form follows as records of its
// own. Read for anything else, the nested form is read and dropped.
void ReadBegform(QELGlobalHandle* form) {
  FormPackState& st = FormPack();
  // Bounds the recursion, so a damaged pack cannot nest until the stack runs out.
  if (st.depth >= kFormMaxNesting) {
    st.formatError = true;
    return;
  }
  // The nested records move both positions. Without restoring them, the records that follow would
  // go to the wrong object of the outer form.
  int32_t savedObj = st.curObj;
  int32_t savedCol = st.curCol;
  ++st.depth;
  QELGlobalHandle nested = UnpackFormRecords();
  --st.depth;
  st.curObj = savedObj;
  st.curCol = savedCol;
  if (FormPackAborted()) return;
  LockedForm lf(*form);
  FormObject* group = ReadTarget(lf.form, kObjGroup);
  if (!group || !nested) {
    FreeForm(nested);
    return;
  }
  // A second nested form for the same group replaces the first, which is freed here.
  if (group->data) FreeForm(group->data);
  group->data = nested;
  // The group's rectangle is the union of its objects' outer rectangles. The first one starts it,
  // since starting from zero would pull in the origin: {10,10,50,40} and {30,5,90,20} give
  // {10,5,90,40}. An empty group gets all zeros.
  RECT u = {0, 0, 0, 0};
  bool any = false;
  LockedForm ln(nested);
  for (int32_t i = 0; ln.form && i < ln.form->count; ++i) {
    const RECT& r = FormObjAt(ln.form, i)->outer;
    if (!any) {
      u = r;
      any = true;
    } else {
      if (r.left < u.left) u.left = r.left;
      if (r.top < u.top) u.top = r.top;
      if (r.right > u.right) u.right = r.right;
      if (r.bottom > u.bottom) u.bottom = r.bottom;
    }
  }
  group->coords = u;
  CalcObjOuterRect(&group->outer, &group->coords, 0);
}

// The first switch takes the codes that must run without the form locked here: version and count
// arrive before there is a form, and a nested form locks it for itself.
void ReadFormProp(int32_t code, QELGlobalHandle* form) {
  FormPackState& st = FormPack();
  switch (code) {
    case 1: {
      st.version = UnpackByte();
      // A newer version only brings up the message here; the number is kept.
      if (st.version > kFormPackVersion) ShowFormPackMessage(kMsgFormVersionMismatch);
      return;
    }
    case 2:
      ReadTotobjs(form);
      return;
    case 56:
      ReadBegform(form);
      return;
    default:
      break;
  }
  LockedForm lf(*form);
  FormRecord* f = lf.form;
  switch (code) {
    case 3: {
      char name[kTriggerNameMax + 1] = {};
      UnpackFormString(name, kTriggerNameMax);
      if (f) std::memcpy(f->trigger, name, sizeof name);
      return;
    }
    case 55: {
      double v[6];
      for (double& x : v) x = UnpackFloat();
      int32_t across = UnpackByte();
      int32_t down = UnpackByte();
      int32_t legacy = UnpackByte();
      if (!f) return;
      f->leftMargin = v[0];
      f->rightMargin = v[1];
      f->topMargin = v[2];
      f->bottomMargin = v[3];
      f->vertSpacing = v[4];
      f->horzSpacing = v[5];
      f->formsAcross = across;
      f->formsDown = down;
      f->legacyLayout = legacy;
      // Old packs let the layout value overrule the counts just read: 1 means one form across and
      // down, 2 sets both to 0, and other values leave them.
      if (st.version <= 2) {
        if (legacy == 1) f->formsAcross = f->formsDown = 1;
        if (legacy == 2) f->formsAcross = f->formsDown = 0;
      }
      // Print settings are written only on an explicit save, so they are first taken from the
      // printing module. A record 103 read later replaces them in a version 3 pack.
      QELGetPrintSettingsToStruct(f->printSettings);
      return;
    }
    case 117: {
      double h = UnpackFloat();
      double ft = UnpackFloat();
      if (f) {
        f->headerMargin = h;
        f->footerMargin = ft;
      }
      return;
    }
    case 61: {
      int32_t units = UnpackByte();
      if (f) f->marginUnits = units;
      return;
    }
    case 103: {
      int32_t n = UnpackByte();
      // A count that is no byte (a damaged form file) describes nothing.
      if (n < 0 || n > 255) {
        SkipFormRecord();
        return;
      }
      uint8_t bytes[kPrintSettingsBytes] = {};
      // All n bytes are read so the stream ends at the next record. With n = 6, four are kept and
      // two dropped; with n = 2, the last two settings stay unchanged.
      for (int32_t i = 0; i < n; ++i) {
        int32_t b = UnpackByte();
        if (i < kPrintSettingsBytes) bytes[i] = static_cast<uint8_t>(b);
      }
      if (!f) return;
      if (st.version <= 2)
        QELGetPrintSettingsToStruct(f->printSettings);
      else
        std::memcpy(f->printSettings, bytes, static_cast<size_t>(n < kPrintSettingsBytes ? n : kPrintSettingsBytes));
      return;
    }
    case 127: {
      int32_t v = UnpackByte();
      if (f) f->useSysDefault = v;
      return;
    }
    case 104: {
      int32_t v = UnpackByte();
      if (f) f->enlargeToFit = v;
      return;
    }
    case 54: {
      // Later versions store floating boxes with each object, so this record is read and dropped.
      // In old packs it fills the default block that UpgradeFloats copies from.
      if (st.version > 2) {
        UnpackFloatBlock(nullptr);
        return;
      }
      auto* b = static_cast<RxnFloatBlock*>(QELGlobalLock(DefaultFloatBlock()));
      UnpackFloatBlock(b ? b->entries : nullptr);
      if (b) QELGlobalUnlock(DefaultFloatBlock());
      return;
    }
    default:
      break;
  }
  if (code >= 105 && code <= 116) {
    int32_t item = (code - 105) / 2;
    if ((code - 105) % 2 == 0) {
      COLORREF c = UnpackFormColor();
      if (f) f->headerFooter[item].color = c;
      return;
    }
    RECT box = {0, 0, 100, 100};
    EditTextHandle text = UnpackFormText(&box);
    // Without a form nobody would own the text, so it is freed at once.
    if (!f) {
      if (text) QELEditTextDelete(text);
      return;
    }
    if (text && IsAsciiPackMode()) QELEditTextSetFlags(text, kLabelTextFlags);
    auto& slot = f->headerFooter[item];
    if (slot.text) QELEditTextDelete(slot.text);
    slot.text = text;
  }
}

}  // namespace

// Returns 1 for codes that have nothing to write at the given position. Reading also returns 1
// throughout, with errors left in the pack state.
int HandleFormLevelProp(int32_t code, QELGlobalHandle* form, int32_t pos) {
  if (FormPack().packing) {
    // When writing, code 57 emits no record; it finishes the object at that position.
    if (code == 57 && pos >= 0) {
      LockedForm lf(*form);
      if (lf.form) FinishFormObj(FormObjAt(lf.form, pos));
      return 1;
    }
    if (code == kFormCodeBegform && pos >= 0) {
      LockedForm lf(*form);
      if (!lf.form) return 0;
      FormObject* group = FormObjAt(lf.form, pos);
      return group->kind == kObjGroup ? WriteGroupForm(group) : 1;
    }
    if (pos >= 0) return 1;
    LockedForm lf(*form);
    return lf.form ? WriteFormProp(code, lf.form) : 0;
  }
  ReadFormProp(code, form);
  return 1;
}

// One block shared by all forms, created on first use and not to be freed by callers. If creation
// fails, the next call tries again.
QELGlobalHandle DefaultFloatBlock() {
  static QELGlobalHandle block = 0;
  if (!block) block = NewFloatingBlock();
  return block;
}

// Rounds to the nearest multiple of 10 with halves going up: 4 becomes 0, 14 becomes 10 and 15
// becomes 20.
int32_t OldPenWidth(int32_t width) { return (width + 5) / 10 * 10; }
