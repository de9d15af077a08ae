// Finding the substituents of a hit in the working and the substituent
// database, and registering those found in neither.
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/common/file_utilities.h"
#include "addins/quadrel/structure/structure_utilities.h"
#include "addins/quadrel/substituents/substituent_columns.h"
#include "addins/quadrel/substituents/substituent_database.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quadrel {
namespace {

// Goes with each ReportError call of the lookups and stores below.
constexpr int16_t kCategory = 7;
// The search that finds the same substituent.
constexpr int32_t kSameStructureSearch = 10;

}  // namespace

// Works for either database: it runs the search, puts the cursor on the first hit and leaves
// found_ to the caller. For a hydrogen the sketch is not looked at and may be 0.
bool CSubstituentDatabase::FindSubstituent(int32_t db, int32_t sketch, bool hydrogen) {
  if (!host_ || db <= 0) return false;
  bool searched;
  if (hydrogen) {
    // A hydrogen is stored as X-H and found by its formula.
    std::string name = host_->FieldFromPathName(db, "Substituent") >= 0 ? "Substituent" : "_Substituent";
    // The derived formula field carries the structure field's name, so the query reads
    // *fmla_Substituent = "X1H1" or *fmla__Substituent = "X1H1".
    searched = host_->ExecuteQuery(db, "*fmla_" + name + " = \"X1H1\"");
  } else {
    int32_t field = StructureField(db);
    if (sketch == 0 || field < 0) return false;
    searched = host_->ExecuteMolSearch(db, sketch, field, kSameStructureSearch);
  }
  if (!searched) return false;
  host_->SetCursorContext(db, 0);
  // A search that ran may still have an empty list; taking item 1 then fails, and that is the
  // not-found answer.
  if (!host_->SetCursorIndex(db, 1)) return false;
  // Must follow the cursor move, because the "Footnote" flag is read from the current record.
  RegisterFootnote(db, false);
  return true;
}

// Adds a record to the working database and makes that database the found one. The record has to
// exist before the sketch is written, since SetFieldSketch writes into the current record.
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
  // For a substituent other than hydrogen the host may answer the given sketch itself.
  // LocateSubstituent still owns and deletes that one, so deleting it here too would free it
  // twice.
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

// Answers 1 for a substituent found, registered or absent, and 0 on failure; found_ tells the
// cases apart. A cache hit keeps found_ and does not call the source, so no sketch is taken.
int32_t CSubstituentDatabase::LocateSubstituent(uint16_t r, int32_t k, int32_t mapping,
                                                const SubstituentSource& substituent) {
  if (cacheValid_ && r == lastR_ && k == lastK_ && mapping == lastMapping_) return 1;
  int32_t sketch = 0;
  bool hydrogen = false;
  if (!substituent(&sketch, &hydrogen) || (sketch == 0 && !hydrogen)) {
    // The source may hand over a sketch even when it answers false, and it is owned here from then
    // on.
    if (sketch != 0 && host_) host_->DeleteSketch(sketch);
    found_ = kNoSubstituent;
    return 1;
  }
  bool ok = false;
  if (host_ && working_ != 0) {
    // The working database comes first because StoreSubstituentValue puts its copies there: once a
    // value is stored, the copy must win over the user's record. When both are one database, it is
    // searched once.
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

namespace {

// The whole text must be one number in the int32_t range: "12" gives 12, while "", "12a" and
// "3000000000" fail.
bool WholeInteger(const std::string& text, int32_t* value) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool WholeReal(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0';
}

}  // namespace

// Copies the record if needed, maps the field to the found database, then writes by field type.
// Any failed step ends in message 8132.
bool CSubstituentDatabase::StoreSubstituentValue(int32_t dbField, const std::string& text,
                                                 const std::function<int32_t()>& refind) {
  bool ok = host_ != nullptr && found_ > 0;
  if (ok && found_ == db_ && working_ != 0 && working_ != db_) {
    // The user's record travels into the working database first.
    std::string sd = GetTempFileNameText();
    // The steps stop at the first failure, so nothing is read into the working database unless the
    // file was written.
    ok = !sd.empty() && host_->SetFieldMark(db_, 0, true) && host_->WriteSDFile(db_, sd) &&
         host_->ReadSDFile(working_, sd);
    if (ok) {
      newAdded_ = true;
      // The copy arrives as a new record that need not be current. refind has to make it current
      // and answer the working database, otherwise the value would go into some other record.
      found_ = working_;
      int32_t again = refind ? refind() : 0;
      ok = again == working_;
    }
    if (!sd.empty()) std::remove(sd.c_str());
  }
  // dbField counts in the substituent database, and the same field can have another number in the
  // found one.
  int32_t field = ok ? MapFieldToDb(*host_, db_ != 0 ? db_ : found_, dbField, found_) : -1;
  if (field >= 0) {
    host_->SetCursorContext(found_, field);
    host_->BeginDbUpdate(found_);
    int32_t integer = 0;
    double low = 0.0, high = 0.0;
    switch (host_->FieldType(found_, field)) {
      // The text is converted before the host call, so "12a" for an integer field fails and leaves
      // the field as it was.
      case 3: ok = WholeInteger(text, &integer) && host_->SetFieldInteger(found_, field, integer); break;
      case 4: ok = WholeReal(text, &low) && host_->SetFieldReal(found_, field, low); break;
      case 5:
        ParseRange(text.c_str(), &low, &high);
        ok = host_->SetFieldRange(found_, field, low, high);
        break;
      case 1: case 2: case 6: ok = host_->SetFieldText(found_, field, text); break;
      default: ok = false; break;
    }
    host_->EndDbUpdate(found_);
  } else {
    ok = false;
  }
  if (!ok) {
    ReportError(kCategory, 8132, false, 1);
    return false;
  }
  newAdded_ = true;
  return true;
}

}  // namespace quadrel
