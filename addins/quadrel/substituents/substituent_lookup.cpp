// Finding the substituents of a hit in the working and the substituent
// database, and registering those found in neither.
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/substituents/substituent_database.h"

namespace quadrel {
namespace {

constexpr int16_t kCategory = 7;
// The search that finds the same substituent.
constexpr int32_t kSameStructureSearch = 10;

}  // namespace

bool CSubstituentDatabase::FindSubstituent(int32_t db, int32_t sketch, bool hydrogen) {
  if (!host_ || db <= 0) return false;
  bool searched;
  if (hydrogen) {
    // A hydrogen is stored as X-H and found by its formula.
    std::string name = host_->FieldFromPathName(db, "Substituent") >= 0 ? "Substituent" : "_Substituent";
    searched = host_->ExecuteQuery(db, "*fmla_" + name + " = \"X1H1\"");
  } else {
    int32_t field = StructureField(db);
    if (sketch == 0 || field < 0) return false;
    searched = host_->ExecuteMolSearch(db, sketch, field, kSameStructureSearch);
  }
  if (!searched) return false;
  host_->SetCursorContext(db, 0);
  if (!host_->SetCursorIndex(db, 1)) return false;
  RegisterFootnote(db, false);
  return true;
}

bool CSubstituentDatabase::Register(int32_t sketch, bool hydrogen) {
  int32_t db = working_;
  int32_t field = StructureField(db);
  if (field < 0) {
    ReportError(kCategory, 8141, false, 1);
    return false;
  }
  host_->SetCursorContext(db, 0);
  host_->BeginDbUpdate(db);
  bool ok = host_->NewRecordWithIndex(db) != -1;
  int32_t stored = ok ? host_->RegistrationSketch(sketch, hydrogen) : 0;
  ok = stored != 0 && host_->SetFieldSketch(db, field, stored);
  if (stored != 0 && stored != sketch) host_->DeleteSketch(stored);
  if (ok) newAdded_ = true;
  host_->EndDbUpdate(db);
  if (!ok) {
    ReportError(kCategory, 8132, false, 1);
    return false;
  }
  found_ = db;
  return true;
}

int32_t CSubstituentDatabase::LocateSubstituent(uint16_t r, int32_t k, int32_t mapping,
                                                const SubstituentSource& substituent) {
  if (cacheValid_ && r == lastR_ && k == lastK_ && mapping == lastMapping_) return 1;
  int32_t sketch = 0;
  bool hydrogen = false;
  if (!substituent(&sketch, &hydrogen) || (sketch == 0 && !hydrogen)) {
    if (sketch != 0 && host_) host_->DeleteSketch(sketch);
    found_ = kNoSubstituent;
    return 1;
  }
  bool ok = false;
  if (host_ && working_ != 0) {
    if (FindSubstituent(working_, sketch, hydrogen)) {
      found_ = working_;
      ok = true;
    } else if (db_ != 0 && db_ != working_ && FindSubstituent(db_, sketch, hydrogen)) {
      found_ = db_;
      ok = true;
    } else {
      ok = Register(sketch, hydrogen);
    }
  }
  if (host_ && sketch != 0) host_->DeleteSketch(sketch);
  if (!ok) {
    found_ = 0;
    cacheValid_ = false;
    return 0;
  }
  cacheValid_ = true;
  lastR_ = r;
  lastK_ = k;
  lastMapping_ = mapping;
  return 1;
}

}  // namespace quadrel
