#include "devtools/basedriver/sample_database.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_store.h"
#include "core/styledtext/edit_text.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

namespace {

// The load's answer to a duplicate ID or structure: add the record anew.
constexpr int32_t kAddAsNew = 4;

std::string DSError(const char* what) {
  char text[256] = {};
  int32_t major = 0;
  int32_t minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
  return std::string(what) + ": " + (text[0] != '\0' ? text : "error " + std::to_string(major));
}

// One box per field, in field order, down the page: structures three
// inches tall, the others half an inch (virtual units, 1/720 inch).
QELGlobalHandle MakeFormWithDefaults(const std::vector<SampleField>& fields) {
  QELGlobalHandle form = NewEmptyForm(static_cast<int32_t>(fields.size()));
  if (form == 0) return 0;
  int32_t top = 540;
  for (size_t i = 0; i < fields.size(); ++i) {
    int32_t height = fields[i].type == 9 ? 2160 : 360;
    RECT coords{720, top, 720 + 4320, top + height};
    top += height + 360;
    auto* record = static_cast<FormRecord*>(QELGlobalLock(form));
    int32_t index = -1;
    FormObject scratch{};
    scratch.kind = kObjBox;
    InitNewBox(&scratch);
    FormObject* box = AddFormObj(record, kObjBox, &coords, &index, scratch.data);
    if (box != nullptr && LockFormObj(box)) {
      SetBoxField(box, static_cast<int32_t>(i) + 1);
      RECT labelRect{0, 0, 0, 0};
      // Laid out as the form editor lays out a new caption.
      SetBoxLabel(box, QELEditTextFromStr(fields[i].name.c_str(), &labelRect, 17, 0));
      UnlockFormObj(box);
    }
    QELGlobalUnlock(form);
    if (box == nullptr) {
      FreeForm(form);
      return 0;
    }
  }
  return form;
}

QELGlobalHandle MakeForm(const std::vector<SampleField>& fields) {
  // New boxes take their label and data alignment, fonts and pens from
  // the form defaults, as in the form editor; without them every box
  // would place its label and its data at the same corner.
  bool ownStore = GetFormDefaults() == nullptr;
  if (ownStore && !LoadSettingsStore()) return 0;
  QELGlobalHandle form = MakeFormWithDefaults(fields);
  if (ownStore) FreeSettingsStore();
  return form;
}

}  // namespace

std::vector<SampleField> CollectionFields() { return {{"MOL", 9, 0}, {"SOURCE", 2, 0}}; }

std::vector<SampleField> NciFields() {
  return {{"ID", 3, 0}, {"MOL", 9, 0}, {"AMW", 4, 0}, {"SMILES", 2, 0}};
}

int32_t MakeSampleDatabase(const std::string& path, const std::vector<SampleField>& fields,
                           const std::string& sdfile, int32_t copies, const std::string& formName,
                           std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  if (h < 0) {
    *error = DSError("cannot create the database");
    return 0;
  }
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  for (const SampleField& f : fields) WSCreateAddField(h, f.name.c_str(), f.type, f.length, 0, -1);
  if (!WSCreateClose(h)) {
    *error = DSError("cannot write the definition");
    return 0;
  }
  int32_t id = DSOpen(path.c_str());
  if (id < 0) {
    *error = DSError("cannot open the new database");
    return 0;
  }
  int32_t ok = 0;
  if (DSPushDB(id)) {
    ok = 1;
    for (int32_t k = 0; ok && k < copies; ++k) {
      // Every record is added, also when its ID or structure is there already.
      if (!DSLoadSDFile(sdfile.c_str(), kAddAsNew, kAddAsNew, 1)) {
        *error = DSError("cannot load the SD file");
        ok = 0;
      }
    }
    QELGlobalHandle form = ok ? MakeForm(fields) : 0;
    if (ok && form == 0) {
      *error = "cannot make the form";
      ok = 0;
    }
    int32_t number = -1;
    if (ok && !StoreFormByName(formName.c_str(), form, &number, 1)) {
      *error = DSError("cannot store the form");
      ok = 0;
    }
    if (ok && !DSSetDefaultFormName(formName.c_str())) {
      *error = DSError("cannot name the default form");
      ok = 0;
    }
    if (form != 0) FreeForm(form);
    DSPopDB();
  }
  DSClose(id);
  return ok;
}
