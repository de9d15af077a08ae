// The browsing fixture database (see the header).
#include "base/browse/tests/browse_database.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/form_store.h"
#include "core/styledtext/edit_text.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <fstream>
#include <sstream>

namespace {

// Copies whole SD records, counting the "$$$$" lines that end them. The result is the target path
// only when all the requested records were found; a source that is missing or too short gives an
// empty string, which the caller takes as failure.
std::string FirstRecords(const std::string& from, const std::string& to, int32_t count) {
  std::ifstream in(from);
  std::ofstream out(to);
  std::string line;
  int32_t records = 0;
  while (records < count && std::getline(in, line)) {
    out << line << "\n";
    // Searching back from position 0 can match only there, so this tests for a prefix and accepts
    // trailing characters such as a carriage return.
    if (line.rfind("$$$$", 0) == 0) ++records;
  }
  return records == count ? to : std::string();
}

void AddBox(FormRecord* form, int32_t field, const char* name, RECT coords) {
  FormObject scratch{};
  scratch.kind = kObjBox;
  InitNewBox(&scratch);
  int32_t index = -1;
  FormObject* box = AddFormObj(form, kObjBox, &coords, &index, scratch.data);
  if (box == nullptr || !LockFormObj(box)) return;
  SetBoxField(box, field);
  SetBoxName(box, name);
  RECT label{0, 0, 0, 0};
  SetBoxLabel(box, QELEditTextFromStr(name, &label, 17, 0));
  UnlockFormObj(box);
}

// Needs at least one field: the new table block already has column 0, which takes the first field,
// and only the others are appended. Kind and geometry are worked out last, from the finished set
// of columns.
void AddTable(FormRecord* form, const int32_t* fields, int32_t count, RECT coords) {
  FormObject scratch{};
  NewTableBlock(&scratch);
  int32_t index = -1;
  FormObject* table = AddFormObj(form, kObjTable, &coords, &index, scratch.data);
  if (table == nullptr) return;
  SetColumnField(table, 0, fields[0]);
  SetColumnWidth(table, 0, 1440);
  for (int32_t c = 1; c < count; ++c) AppendTableColumn(table, fields[c], 1440);
  CalcTableKind(table);
  UpdateTableGeometry(table);
}

// The caller owns the returned form and frees it with FreeForm.
QELGlobalHandle MakeForm() {
  QELGlobalHandle handle = NewEmptyForm(6);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  AddBox(form, kFieldId, "ID", RECT{720, 360, 2880, 720});
  AddBox(form, kFieldStructure, "STRUCTURE", RECT{720, 900, 4320, 2700});
  AddBox(form, kFieldAmw, "AMW", RECT{720, 2880, 2880, 3240});
  AddBox(form, kFieldSmiles, "SMILES", RECT{720, 3420, 5040, 3780});
  const int32_t lots[] = {kFieldLot, kFieldQty};
  AddTable(form, lots, 2, RECT{720, 3960, 5040, 5400});
  // LOT and PEAK lie in two different repeating groups, LOTS and SPECTRA, which makes this table
  // branched; the one above stays within LOTS.
  const int32_t branched[] = {kFieldLot, kFieldPeak};
  AddTable(form, branched, 2, RECT{720, 5580, 5040, 7020});
  QELGlobalUnlock(handle);
  return handle;
}

// Fills record k, counted from 1. Record 2 gets lots L2-1 (quantity 10) and L2-2 (quantity 20) and
// the peak 102; record 3 gets no lots but still its peak 103. The first call that fails ends the
// work with false.
bool Entries(int32_t k) {
  DSSetCursorContext(0);
  if (!DSSetCursorIndex(k)) return false;
  if (DSPutField(kFieldId, &k, 4) != 1) return false;
  for (int32_t lot = 1; lot <= LotsOfRecord(k); ++lot) {
    DSSetCursorContext(kFieldLots);
    if (DSNewEntry() != 1) return false;
    std::string name = "L" + std::to_string(k) + "-" + std::to_string(lot);
    int32_t qty = 10 * lot;
    if (DSPutField(kFieldLot, name.c_str(), -1) != 1 || DSPutField(kFieldQty, &qty, 4) != 1) return false;
  }
  DSSetCursorContext(kFieldSpectra);
  if (DSNewEntry() != 1) return false;
  double peak = 100.0 + k;
  if (DSPutField(kFieldPeak, &peak, 8) != 1) return false;
  return DSFlushPendingUpdates(nullptr) == 1;
}

}  // namespace

// Records 1 to 6 have 3, 1... lots by the rule k % 3 except the first: 3, 2, 0, 1, 2, 0. Tests
// look for names such as L5-2, so a change here changes their expected hits.
int32_t LotsOfRecord(int32_t k) { return k == 1 ? 3 : k % 3; }

// Returns the path of the finished database, or an empty string with the reason in error, which
// must not be null. The callers run DSInit before it and DSEnd after it.
std::string MakeBrowseDatabase(const std::string& folder, std::string* error,
                               const std::function<bool(int32_t)>& define) {
  std::string path = folder + "/browse.db";
  std::string sdfile = FirstRecords(std::string(VOKA_SOURCE_ROOT) + "/testdata/molecules/nci-200.sdf",
                                    folder + "/nci-20.sdf", kBrowseRecords);
  if (sdfile.empty()) {
    *error = "cannot cut the SD file";
    return std::string();
  }
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  if (h < 0) {
    *error = "cannot create";
    return std::string();
  }
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "STRUCTURE", 9, 0, 0, -1);
  WSCreateAddField(h, "AMW", 4, 0, 0, -1);
  WSCreateAddField(h, "SMILES", 2, 0, 0, -1);
  // A group must come before its members, which name it as their parent by field number.
  WSCreateAddField(h, "LOTS", 8, 0, 0, -1);
  WSCreateAddField(h, "LOT", 1, 10, kFieldLots, -1);
  WSCreateAddField(h, "QTY", 3, 0, kFieldLots, -1);
  WSCreateAddField(h, "SPECTRA", 8, 0, 0, -1);
  WSCreateAddField(h, "PEAK", 4, 0, kFieldSpectra, -1);
  // The optional callback adds its fields after the fixture's own, while the definition is still
  // open; returning false abandons the database.
  if (define && !define(h)) {
    WSCreateClose(h);
    *error = "cannot define";
    return std::string();
  }
  if (!WSCreateClose(h)) {
    *error = "cannot write the definition";
    return std::string();
  }
  int32_t id = DSOpen(path.c_str());
  if (id < 0 || !DSPushDB(id)) {
    *error = "cannot open";
    return std::string();
  }
  bool ok = DSLoadSDFile(sdfile.c_str(), 4, 4, 1) == 1;
  if (!ok) *error = "cannot load";
  for (int32_t k = 1; ok && k <= kBrowseRecords; ++k) {
    ok = Entries(k);
    if (!ok) *error = "cannot add entries to record " + std::to_string(k);
  }
  QELGlobalHandle form = ok ? MakeForm() : 0;
  int32_t number = -1;
  // The form is stored and made the default only if every record was filled.
  if (ok && !(StoreFormByName("Browse", form, &number, 1) && DSSetDefaultFormName("Browse"))) {
    *error = "cannot store the form";
    ok = false;
  }
  // Storing does not take over the handle, so it is freed whether or not the store succeeded.
  if (form != 0) FreeForm(form);
  DSPopDB();
  DSClose(id);
  return ok ? path : std::string();
}
