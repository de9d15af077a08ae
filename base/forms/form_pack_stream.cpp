// The writer and reader loops of the form pack and the operations that
// pack to and unpack from memory and form files.
#include "base/forms/form_pack.h"
#include "vokalib/corelib/structure_display.h"

#include "base/forms/form_pack_handlers.h"
#include "base/forms/form_pack_records.h"
#include "base/forms/form_pack_tables.h"
#include "base/forms/form_record.h"
#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/files/replacing_write.h"
#include "core/files/text_files.h"
#include "core/memory/small_alloc.h"
#include "platform/platform.h"
#include "sketch/file/pack_primitives.h"

#include <cstdio>
#include <string>

namespace {

constexpr int32_t kExtForm = 31;

int DispatchProp(int32_t code, QELGlobalHandle* form, int32_t pos) {
  switch (code) {
    case 1: case 2: case 3: case 54: case 55: case 56: case 57: case 61: case 103:
    case 104: case 105: case 106: case 107: case 108: case 109: case 110: case 111:
    case 112: case 113: case 114: case 115: case 116: case 117: case 127:
      return HandleFormLevelProp(code, form, pos);
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 58: case 62: case 63: case 120:
      return HandleObjectProp(code, form, pos);
    case 27: case 28: case 29: case 30: case 31: case 32: case 33: case 34:
    case 59: case 81: case 82: case 83: case 84: case 85: case 123:
      return HandleTableProp(code, form, pos);
    default:
      if ((code >= 13 && code <= 26) || (code >= 35 && code <= 53) || code == 60 || (code >= 64 && code <= 80) ||
          (code >= 86 && code <= 102) || code == 118 || code == 119 || (code >= 121 && code <= 126))
        return HandleFieldProp(code, form, pos);
      // A code in the table that no handler serves.
      if (!FormPack().packing) {
        ShowFormPackMessage(kMsgFormUnrecognizedType);
        FormPack().formatError = true;
      }
      return 0;
  }
}

// Keeps the modified bit of the form and its top-level objects clear after
// a form was read: nothing has changed it since it was stored.
void ClearReadModified(QELGlobalHandle form) {
  LockedForm lf(form);
  if (!lf.form) return;
  lf.form->flags &= ~kFormModified;
  for (int32_t i = 0; i < lf.form->count; ++i) FormObjAt(lf.form, i)->flags &= ~kObjModified;
}

void UpgradeReadForm(QELGlobalHandle form) {
  if (!form || GetFormVersion(form) > 2) return;
  UpgradeFormObjects(form);
}

// The path a form file is written to: a name without a directory lies in
// the document directory, one without an extension gets ".frm".
std::string FormFilePath(const char* name) {
  std::string path = name ? name : "";
  if (!QELFilenameHasPath(path.c_str())) {
    char dir[300] = {};
    QELGetDirStr(dir, kQELDirDocument);
    std::string d = dir;
    if (!d.empty() && d.back() != '/' && d.back() != '\\') d += '/';
    path = d + path;
  }
  if (!QELHasExtension(path.c_str())) path += QELGetExtString(kExtForm) + 1;
  return path;
}

}  // namespace

LockedForm::LockedForm(QELGlobalHandle h)
    : handle(h), form(h ? static_cast<FormRecord*>(QELGlobalLock(h)) : nullptr) {}
LockedForm::~LockedForm() {
  if (form) QELGlobalUnlock(handle);
}

int PackFormRecords(QELGlobalHandle form) {
  FormPackState& st = FormPack();
  LockedForm lf(form);
  if (!lf.form) return 0;
  int32_t rows = FormPackRowCount();
  for (int32_t pos = -1; pos < lf.form->count && !st.writeFailed; ++pos) {
    int32_t kind = pos < 0 ? -1 : FormObjAt(lf.form, pos)->kind;
    for (int32_t r = 0; r < rows && !st.writeFailed; ++r) {
      int32_t filter = FormPackRowFilter(r);
      if (filter != kFilterEverywhere && filter != kind) continue;
      QELGlobalHandle h = form;
      if (!DispatchProp(FormPackRowCode(r), &h, pos)) st.writeFailed = true;
    }
  }
  if (!st.writeFailed) {
    BeginFormRecord(kFormCodeEndform);
    if (!st.nested) EndFormRecords();
  }
  return st.writeFailed ? 0 : 1;
}

QELGlobalHandle UnpackFormRecords() {
  FormPackState& st = FormPack();
  QELGlobalHandle form = 0;
  st.curObj = -1;
  int32_t outerDeclared = st.declaredObjects;
  st.declaredObjects = -1;
  while (!FormPackAborted()) {
    int32_t code = ReadFormRecordCode();
    if (code == kFormCodeAtEnd) break;
    if (code == kFormCodeEndform) {
      if (st.depth == 0) st.endformRead = true;
      break;
    }
    if (code == kFormCodeUnknown || FindFormPackRow(code) < 0) {
      SkipFormRecord();
      continue;
    }
    DispatchProp(code, &form, st.curObj);
  }
  if (!FormPackAborted()) FinishReadObject(form);
  if (form) {
    LockedForm lf(form);
    if (lf.form && lf.form->count != st.declaredObjects) st.countMismatch = true;
  }
  st.declaredObjects = outerDeclared;
  if (FormPackAborted()) {
    FreeForm(form);
    return 0;
  }
  return form;
}

uint8_t* PackFormToBuffer(QELGlobalHandle form, int32_t* length) {
  if (length) *length = 0;
  if (!form || !LockFormPackTables(0)) return nullptr;
  ResetFormPack(true);
  PackBufferInit();
  int ok = PackFormRecords(form);
  int32_t n = 0;
  uint8_t* data = PackGetBuffer(&n);
  UnlockFormPackTables();
  if (!ok || !data) {
    if (data) qelfree(data);
    return nullptr;
  }
  if (length) *length = n;
  return data;
}

QELGlobalHandle UnpackFormFromBuffer(const void* data, int32_t length) {
  if (!data || length <= 0 || !LockFormPackTables(0)) return 0;
  ResetFormPack(false);
  UnpackBufferInit(data, length);
  QELGlobalHandle form = UnpackFormRecords();
  UnpackBufferEnd();
  UnlockFormPackTables();
  if (!form) return 0;
  ClearReadModified(form);
  UpgradeReadForm(form);
  return form;
}

int WriteFormFile(QELGlobalHandle form, const char* fileName) {
  if (!form || !fileName || !fileName[0]) return 0;
  std::string path = FormFilePath(fileName);
  // Written whole beside the old file, which a read-only file never is.
  ReplacingWrite written = QELWriteReplacing(path, [form](const char* temporary) {
    FILE* file = VokaFileOpen(temporary, "w");
    if (!file) return 0;
    int ok = 0;
    if (LockFormPackTables(1)) {
      ResetFormPack(true);
      PackAsciiFileInit(file);
      ok = PackFormRecords(form);
      PackAsciiFileInit(nullptr);
      UnlockFormPackTables();
    }
    if (std::ferror(file)) ok = 0;
    if (std::fclose(file) != 0) ok = 0;
    return ok;
  });
  return written == ReplacingWrite::kWritten ? 1 : 0;
}

QELGlobalHandle ReadFormFile(const char* fileName) {
  if (!fileName || !fileName[0]) return 0;
  FILE* file = QELOpenAsciiFile(fileName, "r", kQELExtAll, kQELDirDocument);
  if (!file) return 0;
  QELGlobalHandle form = 0;
  if (LockFormPackTables(1)) {
    ResetFormPack(false);
    UnpackAsciiFileInit(file);
    form = UnpackFormRecords();
    // A file cut short or garbled is refused whole, never read in part;
    // so is one whose forms hold other than the objects they declare (an
    // object block lost from the file).
    if (form && (!FormPack().endformRead || FormPack().strayWord || FormPack().countMismatch)) {
      FreeForm(form);
      form = 0;
    }
    PackAsciiFileInit(nullptr);
    UnlockFormPackTables();
  }
  std::fclose(file);
  // The texts read in set the core's text style one after another.
  SetDefaultFontMetrics();
  if (form) UpgradeReadForm(form);
  return form;
}

void SetFormPackExplicitSave(int on) { FormPack().explicitSave = on != 0; }
int GetFormPackExplicitSave() { return FormPack().explicitSave ? 1 : 0; }
