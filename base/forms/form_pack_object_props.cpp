// Handlers of the records every object carries (kind, pen, coordinates,
// sides, visibility, order), of a text object's text and a picture
// object's picture, and the writing of a group's nested form.
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_pack_handlers.h"
#include "base/forms/form_pack_records.h"
#include "base/forms/form_pack_tables.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/styledtext/edit_text.h"
#include "sketch/file/pack_primitives.h"

#include <vector>

namespace {

// Writes and reads the records shared by a form's objects. When packing, HandleObjectProp locks
// the form and passes one object to WriteObjectProp; when reading, ReadObjectProp takes the values
// off the input and stores them in the object that curObj of the pack state selects. ReadObj, run
// for code 4, finishes the previous object, adds a new one and moves curObj to it, so the records
// that follow land there. Values are taken off the input even without a target object, which keeps
// the reader in step.
bool KnownKind(int32_t kind) {
  return kind == kObjBox || kind == kObjGroup || kind == kObjTable || kind == kObjLine || kind == kObjText ||
         kind == kObjMeta;
}

// A missing picture is written as length 0 with no bytes, and ReadPicture takes that length as
// nothing to store.
int WritePicture(QELGlobalHandle picture) {
  int32_t n = picture ? QELGetMetafileBufSize(picture) : 0;
  if (n < 0) n = 0;
  std::vector<uint8_t> bytes(static_cast<size_t>(n), 0);
  if (n > 0 && QELMetafileToBuf(picture, bytes.data()) <= 0) return 0;
  int ok = PackLong(n);
  ok &= PackPtr(bytes.data(), n);
  return ok;
}

// Returning 1 without beginning a record leaves that property out and lets the table loop go on; 0
// makes PackFormRecords stop.
int WriteObjectProp(int32_t code, FormObject* o) {
  int ok = 1;
  switch (code) {
    case 4:
      ok = BeginFormRecord(code) && PackNumberOrSymbol(o->kind, 1, FormKindSymbols());
      break;
    case 6:
      ok = BeginFormRecord(code) && PackWord(o->penWidth);
      break;
    case 58:
      ok = BeginFormRecord(code) && PackFormStyleToken(o->penStyle);
      break;
    case 120:
      ok = BeginFormRecord(code) && PackFormColor(o->penColor);
      break;
    case 9:
      ok = BeginFormRecord(code) && PackRect(o->coords.left, o->coords.top, o->coords.right, o->coords.bottom);
      break;
    case 10:
      ok = BeginFormRecord(code) && PackWord(GetObjSides(o));
      break;
    case 11:
      ok = BeginFormRecord(code) && PackFormFlag(o->hidden);
      break;
    case 12:
      ok = BeginFormRecord(code) && PackWord(o->sequence);
      break;
    case 5:
      // This must be decided before the record is begun: PackFormText fails on a binary text of
      // zero bytes, and that would fail the whole write.
      if (o->kind != kObjText || !FormTextWritable(o->data)) return 1;
      ok = BeginFormRecord(code) && PackFormText(o->data);
      break;
    case 62:
      if (o->kind != kObjMeta || IsAsciiPackMode()) return 1;
      ok = BeginFormRecord(code) && WritePicture(o->data);
      break;
    default:  // 7, 8 and 63 are never written
      return 1;
  }
  return FormPackWrote(ok);
}

// The data block a new object of the kind starts with.
QELGlobalHandle NewObjectData(int32_t kind) {
  // The scratch object lets the block be made before the form has an object to hold it; the caller
  // takes over the returned handle.
  FormObject scratch{};
  scratch.kind = kind;
  switch (kind) {
    case kObjBox:
      InitNewBox(&scratch);
      return scratch.data;
    case kObjTable:
      NewTableBlock(&scratch);
      return scratch.data;
    case kObjGroup:
      return NewEmptyForm(1);
    default:
      // Lines, texts and pictures start without data, so ReadObj does not treat 0 as a memory
      // error for them.
      return 0;
  }
}

void FreeObjectData(int32_t kind, QELGlobalHandle data) {
  if (!data) return;
  FormObject scratch{};
  scratch.kind = kind;
  scratch.data = data;
  FreeFormObjData(&scratch);
}

void ReadObj(QELGlobalHandle* form) {
  FormPackState& st = FormPack();
  int32_t kind = UnpackNumberOrSymbol(1, FormKindSymbols());
  // This has to run before curObj is reset, since FinishReadObject finds the object to finish
  // through it.
  FinishReadObject(*form);
  // An object without a form, or of a kind no object has, is skipped with
  // every record that belongs to it.
  st.curObj = -1;
  st.curCol = 0;
  st.columnsRead = false;
  if (!*form || !KnownKind(kind)) return;
  // Growing may replace the handle, so it comes before the form is locked, and the new handle is
  // passed back through form to the reading loop.
  QELGlobalHandle grown = GrowForm(*form, 10);
  if (!grown) {
    st.memoryError = true;
    return;
  }
  *form = grown;
  QELGlobalHandle data = NewObjectData(kind);
  if ((kind == kObjBox || kind == kObjTable || kind == kObjGroup) && !data) {
    st.memoryError = true;
    return;
  }
  LockedForm lf(*form);
  RECT empty = {0, 0, 0, 0};
  int32_t index = -1;
  FormObject* o = lf.form ? AddFormObj(lf.form, kind, &empty, &index, data) : nullptr;
  if (!o) {
    // The block belongs to this function until AddFormObj has succeeded, so a failed add must free
    // it here.
    FreeObjectData(kind, data);
    st.memoryError = true;
    return;
  }
  st.curObj = index;
  // These defaults are set before the object's own records are read, so a later record for sides
  // or visibility still overrides them.
  if (st.version <= 2) {
    SetObjSides(o, 0);
    o->hidden = 0;
    if (LockFormObj(o)) {
      if (o->box) {
        o->box->display.textFormat = 1;
        o->box->display.scientific = 0;
      }
      if (o->table) {
        o->table->rowDividers = 0;
        o->table->repeats = 0;
      }
      UnlockFormObj(o);
    }
  }
}

void ReadPicture(FormObject* o) {
  FormPackState& st = FormPack();
  // Form files carry no pictures: a picture record in one is not ours and
  // is skipped with its line.
  if (IsAsciiPackMode()) {
    SkipFormRecord();
    return;
  }
  int32_t n = UnpackLong();
  // The length is checked before memory is reserved: a count of 5000 with 200 bytes left sets
  // formatError and ends the read.
  if (n < 0 || n > UnpackBytesLeft()) {
    st.formatError = true;
    return;
  }
  if (n == 0) return;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(n));
  } catch (...) {
    st.memoryError = true;
    return;
  }
  UnpackPtr(bytes.data(), n);
  // The bytes are consumed by now, so a picture without a picture object is dropped and the next
  // record is still found.
  if (!o) return;
  QELGlobalHandle picture = QELBufToMetafile(bytes.data(), n);
  if (!picture) return;
  // A second picture record for the same object replaces the first, which is deleted only once the
  // new one exists.
  if (o->data) QELDeleteMetafile(o->data);
  o->data = picture;
}

void ReadObjectProp(int32_t code, QELGlobalHandle* form) {
  FormPackState& st = FormPack();
  // Handled ahead of the lock below, because ReadObj may exchange the form's handle.
  if (code == 4) {
    ReadObj(form);
    return;
  }
  LockedForm lf(*form);
  FormObject* o = ReadTarget(lf.form, 0);
  switch (code) {
    case 6: {
      int32_t w = UnpackWord();
      if (st.version <= 2) w = OldPenWidth(w);
      if (o) o->penWidth = w;
      return;
    }
    case 7: {
      int32_t s = UnpackWord();
      if (o) o->penStyle = s;
      return;
    }
    case 58: {
      int32_t s = UnpackFormStyleToken();
      if (o) o->penStyle = s;
      return;
    }
    case 8:
    case 120: {
      COLORREF c = UnpackFormColor();
      if (o) o->penColor = c;
      return;
    }
    case 9: {
      RECT r;
      UnpackRect(&r.left, &r.top, &r.right, &r.bottom);
      if (!o) return;
      o->coords = r;
      // The outer rectangle follows from the coordinates and the pen width the object has at this
      // moment, so it depends on the records read so far.
      CalcObjOuterRect(&o->outer, &o->coords, o->penWidth);
      return;
    }
    case 10: {
      int32_t sides = UnpackWord();
      if (o) SetObjSides(o, sides);
      return;
    }
    case 11: {
      int32_t hidden = UnpackFormFlag();
      if (o) o->hidden = hidden;
      return;
    }
    case 12: {
      int32_t sequence = UnpackWord();
      if (o) o->sequence = sequence;
      return;
    }
    case 5: {
      FormObject* t = ReadTarget(lf.form, kObjText);
      // Without a text object the text is still read, laid out in a placeholder box, and then
      // deleted.
      RECT box = t ? t->coords : RECT{0, 0, 100, 100};
      EditTextHandle text = UnpackFormText(&box);
      if (!t) {
        if (text) QELEditTextDelete(text);
        return;
      }
      if (text && IsAsciiPackMode()) QELEditTextSetFlags(text, 0);
      if (t->data) QELEditTextDelete(t->data);
      t->data = text;
      return;
    }
    case 62:
      ReadPicture(ReadTarget(lf.form, kObjMeta));
      return;
    case 63:
    default:
      ShowFormPackMessage(kMsgFormUnrecognizedType);
      st.formatError = true;
      return;
  }
}

}  // namespace

// The result points into the form's memory, so the caller must keep the form locked while using
// it.
FormObject* ReadTarget(FormRecord* form, int32_t kind) {
  int32_t i = FormPack().curObj;
  if (!form || i < 0 || i >= form->count) return nullptr;
  FormObject* o = FormObjAt(form, i);
  if (kind != 0 && o->kind != kind) return nullptr;
  return o;
}

void FinishReadObject(QELGlobalHandle form) {
  LockedForm lf(form);
  FormObject* o = ReadTarget(lf.form, 0);
  if (o && o->kind != kObjGroup) FinishFormObj(o);
}

int WriteGroupForm(FormObject* group) {
  FormPackState& st = FormPack();
  if (!BeginFormRecord(kFormCodeBegform) || !FormPackWrote(PackCR())) return 0;
  if (!group->data) return 0;
  bool nested = st.nested;
  int32_t obj = st.curObj;
  // While nested is set, PackFormRecords does not close the stream after the inner "$Endform:".
  // The old values are put back afterwards, rather than cleared, because groups can lie within
  // groups.
  st.nested = true;
  int ok = PackFormRecords(group->data);
  st.nested = nested;
  st.curObj = obj;
  return ok;
}

int HandleObjectProp(int32_t code, QELGlobalHandle* form, int32_t pos) {
  if (FormPack().packing) {
    // The table loop also runs these rows for the form itself, at position -1, where there is no
    // object to write.
    if (pos < 0) return 1;
    LockedForm lf(*form);
    return lf.form ? WriteObjectProp(code, FormObjAt(lf.form, pos)) : 0;
  }
  ReadObjectProp(code, form);
  // Reading reports failure through the abort flags in the pack state, not through this result.
  return 1;
}
