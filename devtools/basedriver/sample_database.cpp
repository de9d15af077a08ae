/*
 * Builds a local database from an SD file and gives it a stored form. A field list, either fixed
 * or worked out by scanning the SD file, drives both the definition and the form, so the boxes
 * stand in the order of the fields. MakeSampleDatabase does the work: it writes and closes the
 * definition, opens the result, loads the records and stores the form. The two NCI functions wrap
 * it in DSInit and DSEnd; whoever calls it directly must have started the layer first.
 */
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

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The load's answer to a duplicate ID or structure: add the record anew.
constexpr int32_t kAddAsNew = 4;

// When the layer has no text for the error, its major number stands in, as in "cannot load the SD
// file: error 12".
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
    // A gap of 360 follows each box: after a text box at 540 to 900 the next one starts at 1260.
    top += height + 360;
    auto* record = static_cast<FormRecord*>(QELGlobalLock(form));
    int32_t index = -1;
    FormObject scratch{};
    scratch.kind = kObjBox;
    InitNewBox(&scratch);
    FormObject* box = AddFormObj(record, kObjBox, &coords, &index, scratch.data);
    if (box != nullptr && LockFormObj(box)) {
      // Fields are numbered from 1 here, while i counts from 0.
      SetBoxField(box, static_cast<int32_t>(i) + 1);
      RECT labelRect{0, 0, 0, 0};
      // Laid out as the form editor lays out a new caption.
      SetBoxLabel(box, QELEditTextFromStr(fields[i].name.c_str(), &labelRect, 17, 0));
      UnlockFormObj(box);
    }
    // The lock is taken anew for each field and given back before the form can be freed below; box
    // is only compared with null after this.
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
  // Only a store loaded here is freed; one that was there already stays for its user.
  if (ownStore) FreeSettingsStore();
  return form;
}

// What a data item's values have been so far.
struct ItemKind {
  std::string name;
  // Both flags start true and values can only clear them, so an item that never has a value ends
  // up as an integer field.
  bool integer = true;
  bool real = true;
};

bool IsInteger(const std::string& text) {
  // Exactly one leading sign is skipped: "-5" passes, "+-5" and "-" do not. The limit of nine
  // characters, sign included, keeps the value within 32 bits; "1234567890" is left to IsReal.
  size_t start = text.find_first_not_of("+-") == 1 ? 1 : 0;
  return text.size() > start && text.size() < 10 &&
         text.find_first_not_of("0123456789", start) == std::string::npos;
}

bool IsReal(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // strtod must have used up the whole text: "1.5e3" is real, "12 mg" is not.
  return end != nullptr && *end == '\0';
}

// A field name from a data item's name: letters, digits, "_" and "." kept,
// others "_", a letter first, at most 30 characters.
std::string FieldNameFor(const std::string& item) {
  std::string name;
  for (char c : item) name += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ? c : '_';
  // The "F" goes on before the cut, so it counts towards the 30 characters: "2nd run" becomes
  // "F2nd_run", and an empty name "F".
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "F" + name;
  return name.substr(0, 30);
}

}  // namespace

std::vector<SampleField> SdFileFields(const std::string& sdfile) {
  std::ifstream in(sdfile);
  if (!in) return {};
  std::vector<ItemKind> items;
  bool registry = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(">", 0) != 0) continue;
    // The closing bracket is sought from the opening one on, because the header line itself starts
    // with ">". In "> <MELT> (7)" open is 2 and close is 7, which gives the four characters
    // "MELT".
    size_t open = line.find('<'), close = line.find('>', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos || close == open + 1) continue;
    std::string name = line.substr(open + 1, close - open - 1);
    size_t paren = line.find('(', close);
    // One header with a digit after the parenthesis is enough to give the whole file an ID field.
    if (paren != std::string::npos && std::isdigit(static_cast<unsigned char>(line[paren + 1]))) registry = true;
    // Later records find the item's entry again by its exact name, so one text value in any record
    // makes the whole field text.
    auto kind = std::find_if(items.begin(), items.end(), [&](const ItemKind& k) { return k.name == name; });
    if (kind == items.end()) kind = items.insert(items.end(), ItemKind{name});
    int32_t lines = 0;
    // Values are read here up to the blank line, so a value that starts with ">" is not taken for
    // a header.
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) break;
      std::string value = line.substr(line.find_first_not_of(" \t"));
      value = value.substr(0, value.find_last_not_of(" \t") + 1);
      // The count rises before either test, and a second line clears both flags: a value of
      // several lines is always text.
      if (++lines > 1 || !IsInteger(value)) kind->integer = false;
      if (lines > 1 || !IsReal(value)) kind->real = false;
    }
  }
  std::vector<SampleField> fields;
  if (registry) fields.push_back({"ID", 3, 0});
  fields.push_back({"MOL", 9, 0});
  for (const ItemKind& kind : items) {
    // Integer is asked first, since whatever passes as an integer also passes as a real.
    SampleField field{FieldNameFor(kind.name), kind.integer ? 3 : kind.real ? 4 : 2, 0};
    // Items that are themselves named ID or MOL keep their values apart.
    for (const SampleField& taken : fields)
      if (strcasecmp(taken.name.c_str(), field.name.c_str()) == 0) field.name = ("D_" + field.name).substr(0, 30);
    // "Melting Point" becomes the field Melting_Point with the external name "Melting Point"; an
    // unchanged name needs none.
    if (field.name != kind.name) field.external = kind.name.substr(0, 30);
    fields.push_back(field);
  }
  return fields;
}

std::vector<SampleField> CollectionFields() { return {{"MOL", 9, 0}, {"SOURCE", 2, 0}}; }

std::vector<SampleField> NciFields() {
  return {{"ID", 3, 0}, {"MOL", 9, 0}, {"AMW", 4, 0}, {"SMILES", 2, 0}};
}

int32_t MakeSampleDatabase(const std::string& path, const std::vector<SampleField>& fields,
                           const std::string& sdfile, int32_t copies, const std::string& formName,
                           std::string* error, const std::function<bool(int32_t)>& define) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  if (h < 0) {
    *error = DSError("cannot create the database");
    return 0;
  }
  // The root entry goes in ahead of the fields and is not in the list, so it gets no box on the
  // form.
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  for (const SampleField& f : fields) {
    int32_t id = WSCreateAddField(h, f.name.c_str(), f.type, f.length, 0, -1);
    if (id > 0 && !f.external.empty()) WSCreateSetAlternateName(h, id, f.external.c_str());
  }
  // define has to run before WSCreateClose, while the handle is still open.
  if (define && !define(h)) {
    WSCreateClose(h);
    *error = DSError("cannot define the database");
    return 0;
  }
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
  // The load and form calls below take no database id, so they stand between DSPushDB and DSPopDB.
  // A failure there only clears ok, and control still reaches FreeForm, DSPopDB and DSClose.
  if (DSPushDB(id)) {
    ok = 1;
    // The first failed load ends the loop. With copies 0 nothing is loaded, but the form is still
    // made and stored.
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
    // The form is freed here whether or not it was stored.
    if (form != 0) FreeForm(form);
    DSPopDB();
  }
  DSClose(id);
  return ok;
}

int32_t MakeNciTestDatabase(const std::string& path, const std::string& nciSdfile, std::string* error) {
  std::string copy = (std::filesystem::path(path).parent_path() / "nci-200.sdf").string();
  std::error_code failed;
  // With the error code passed in, a failed copy is reported through *error instead of thrown;
  // overwriting lets the function run again in the same folder.
  std::filesystem::copy_file(nciSdfile, copy, std::filesystem::copy_options::overwrite_existing, failed);
  if (failed) {
    if (error != nullptr) *error = "cannot copy " + nciSdfile + ": " + failed.message();
    return 0;
  }
  DSInit(10, nullptr);
  int32_t made = MakeSampleDatabase(path, NciFields(), copy, 1, "Sample", error);
  DSEnd();
  return made;
}

std::string KeptNciDatabase(const std::string& folder, const std::string& name, const std::string& sdfile,
                            int32_t copies) {
  std::filesystem::create_directories(folder);
  std::string db = folder + "/" + name;
  // Only the name is looked at: a database that is found is returned as it is, whatever copies and
  // sdfile say.
  if (std::filesystem::exists(db)) return db;
  std::string sd = folder + "/nci-200.sdf";
  std::filesystem::copy_file(sdfile, sd, std::filesystem::copy_options::overwrite_existing);
  DSInit(10, nullptr);
  std::string error;
  std::string building = db + ".part";
  // What an interrupted run left under the .part name must go, because the database file must not
  // exist when it is created.
  std::filesystem::remove(building);
  bool made = MakeSampleDatabase(building, NciFields(), sd, copies, "Sample", &error) != 0;
  DSEnd();
  if (!made) return "";
  // The final name appears only after a complete build and after DSEnd, so an interrupted load is
  // never taken for a kept database.
  std::filesystem::rename(building, db);
  return db;
}
