// The six floating boxes a reaction shows around itself: reading and
// writing one entry of a block, and the same entry of every reaction box
// and column of a form.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

namespace {

// size is the whole buffer including the terminator. A null buffer is skipped, which lets callers
// leave out results they do not want.
void CopyOut(char* to, int32_t size, const char* from) {
  if (!to || size <= 0) return;
  std::strncpy(to, from, static_cast<size_t>(size - 1));
  to[size - 1] = '\0';
}

// Here max leaves out the terminator, unlike size in CopyOut: the field must be max + 1 bytes
// long.
void CopyIn(char* to, const char* from, int32_t max) {
  std::strncpy(to, from, static_cast<size_t>(max));
  to[max] = '\0';
}

bool ValidEntry(int32_t entry) { return entry >= 0 && entry < kRxnFloatEntries; }

// Calls visit on every floating-box block of a reaction box or reaction
// column, in object order then column order, until it answers true.
template <typename Visit>
void ForEachReactionBlock(FormRecord* form, Visit visit) {
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind != kObjBox && object->kind != kObjTable) continue;
    // The box or table pointer is read only after locking; an object that cannot be locked is
    // passed over.
    if (!LockFormObj(object)) continue;
    bool stop = false;
    if (object->kind == kObjBox) {
      BoxRecord* box = object->box;
      // A box counts only while it shows a reaction field and has a block; the columns of a table
      // meet the same test.
      if (box->display.fieldType == kDSReaction && box->floatBlock) stop = visit(box->floatBlock);
    } else {
      TableRecord* table = object->table;
      for (int32_t c = 0; c < table->columnCount && !stop; ++c) {
        ColumnRecord* column = TableColumn(table, c);
        if (column->display.fieldType == kDSReaction && column->floatBlock) stop = visit(column->floatBlock);
      }
    }
    // The unlock comes before the test of stop, so ending the walk early does not leave the object
    // locked.
    UnlockFormObj(object);
    if (stop) return;
  }
}

}  // namespace

// A null handle or an entry out of range leaves every output as it was. The label of a floating
// box is kept in defaultStr.
void GetFloatingBox(QELGlobalHandle handle, int32_t entry, int32_t* field, char* label, int32_t labelSize,
                    char* format, int32_t formatSize, char* face, int32_t faceSize, int32_t* size, int32_t* style) {
  if (!handle || !ValidEntry(entry)) return;
  auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(handle));
  const FieldDisplay& e = block->entries[entry];
  if (field) *field = e.field;
  CopyOut(label, labelSize, e.defaultStr);
  CopyOut(format, formatSize, e.formatStr);
  CopyOut(face, faceSize, e.faceName);
  if (size) *size = e.fontSize;
  if (style) *style = e.fontStyle;
  QELGlobalUnlock(handle);
}

// A null pointer means "leave this part as it is", so a caller can change the label alone without
// knowing the rest.
void SetFloatingBox(QELGlobalHandle handle, int32_t entry, const int32_t* field, const char* label,
                    const char* format, const char* face, const int32_t* size, const int32_t* style) {
  if (!handle || !ValidEntry(entry)) return;
  auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(handle));
  FieldDisplay& e = block->entries[entry];
  if (field) e.field = *field;
  if (label) CopyIn(e.defaultStr, label, kDefaultStrMax);
  if (format) CopyIn(e.formatStr, format, kFormatStrMax);
  if (face) CopyIn(e.faceName, face, kFaceNameMax);
  if (size) e.fontSize = *size;
  if (style) e.fontStyle = *style;
  QELGlobalUnlock(handle);
}

void GetFormFloatingBox(FormRecord* form, int32_t entry, int32_t* field, char* label, int32_t labelSize,
                        char* format, int32_t formatSize, char* face, int32_t faceSize, int32_t* size,
                        int32_t* style) {
  // Set beforehand because a form without a reaction block never reaches GetFloatingBox; the
  // caller then sees field -1, empty texts and zeros.
  if (field) *field = -1;
  CopyOut(label, labelSize, "");
  CopyOut(format, formatSize, "");
  CopyOut(face, faceSize, "");
  if (size) *size = 0;
  if (style) *style = 0;
  ForEachReactionBlock(form, [&](QELGlobalHandle block) {
    GetFloatingBox(block, entry, field, label, labelSize, format, formatSize, face, faceSize, size, style);
    // Stops at the first reaction block, whose values stand for the whole form. With a reaction
    // box ahead of a table, the box is the one read.
    return true;
  });
}

void SetFormFloatingBoxes(FormRecord* form, int32_t entry, const int32_t* field, const char* label,
                          const char* format, const char* face, const int32_t* size, const int32_t* style) {
  ForEachReactionBlock(form, [&](QELGlobalHandle block) {
    SetFloatingBox(block, entry, field, label, format, face, size, style);
    // False keeps the walk going, so the entry is changed in every reaction box and column.
    return false;
  });
}

// Answers 1 when a floating box of this reaction box shows another field for which
// DSIsParent(field, shown field) holds. Table objects give 0.
int BoxFloatsUseParent(FormObject* object, int32_t field) {
  int uses = 0;
  // The lock is tried last, so none of these early returns leaves a locked object behind.
  if (!object || object->kind != kObjBox || !LockFormObj(object)) return 0;
  BoxRecord* box = object->box;
  if (box->display.fieldType == kDSReaction && box->floatBlock) {
    auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(box->floatBlock));
    // Entries bound to no field hold -1 and are skipped, as is the field itself.
    for (const FieldDisplay& e : block->entries)
      if (e.field > 0 && e.field != field && DSIsParent(field, e.field)) uses = 1;
    QELGlobalUnlock(box->floatBlock);
  }
  UnlockFormObj(object);
  return uses;
}
