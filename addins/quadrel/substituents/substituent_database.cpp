/*
 * Runs the substituent database through a table export: it opens and checks the file, provides a
 * database for new records, collects footnotes and generates abbreviations. Open comes first;
 * BeginExport then resets the export's state and chooses the working database, which is either the
 * open one or a temporary file. During the export found_ names the database whose cursor stands on
 * the current record, and several methods read or move it. EndExport closes the temporary
 * database, may offer to save it, and clears the footnotes, so they have to be used before it.
 */
#include "addins/quadrel/substituents/substituent_database.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/substituents/substituent_text.h"

#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace quadrel {
namespace {

constexpr char kSection1[] = "VOKA SAR Table 1.0";
constexpr char kSection2[] = "VOKA SAR Table 2.0";
constexpr int16_t kCategory = 7;
constexpr int32_t kTypeParent = 8;
constexpr int32_t kTypeStructure = 9;
constexpr int32_t kTypeInteger = 3;
// A field walk stops here whatever the host answers.
constexpr int32_t kMaxFields = 100000;

bool SamePath(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

bool IsDecimal(const std::string& text) {
  // For an empty text, text[0] is the terminating null, so the length test below rejects it. "-12"
  // passes, a lone "+" does not.
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

}  // namespace

// One instance, built on first use and shared by all callers, so its open database and export
// state are shared too.
CSubstituentDatabase& SubstituentDatabase() {
  static CSubstituentDatabase database;
  return database;
}

int32_t CSubstituentDatabase::StructureField(int32_t db) {
  if (!host_ || db == 0) return -1;
  int32_t field = host_->FieldFromPathName(db, "Substituent");
  return field >= 0 ? field : host_->FieldFromPathName(db, "_substituent");
}

int32_t CSubstituentDatabase::Open(std::string* path, bool prompt) {
  if (path->empty()) {
    Close();
    return 1;
  }
  // The same path in other letter case also counts as open already; the database is neither closed
  // nor checked again.
  if (db_ != 0 && SamePath(*path, path_)) return 1;
  // A failed open leaves no substituent database open.
  Close();
  if (!host_) {
    path->clear();
    return 8113;
  }
  std::string fileName = GetPathFileName(path->c_str());
  if (fileName.size() > 255) fileName.resize(255);
  fileName += ".db";

  std::string chosen;
  if (host_->FileExists(*path)) {
    chosen = *path;
  } else {
    std::string folder = GetProfileText(kSection2, "DefaultSubstituentDbPath", "");
    // Folder and name are joined as they stand, so the setting has to end with its own path
    // separator.
    if (!folder.empty() && host_->FileExists(folder + fileName)) chosen = folder + fileName;
  }
  if (chosen.empty() && (!prompt || !host_->OpenFileBox(fileName, &chosen) || chosen.empty())) {
    path->clear();
    return 8000;
  }

  std::string view;
  // Asked before opening because it decides how a failure ends: a known view name returns 8113 at
  // once, otherwise the user may choose another file if prompting is allowed.
  bool knownView = host_->ViewNameOf(chosen, &view);
  int32_t db = host_->OpenDb(chosen);
  if (db == 0) {
    path->clear();
    if (knownView) return 8113;
    if (!prompt) return 8154;
    // The file chosen now is opened before it is checked.
    std::string again;
    if (!host_->OpenFileBox(fileName, &again) || again.empty()) return 8154;
    chosen = again;
    db = host_->OpenDb(chosen);
    if (db == 0) return 8154;
  }

  // db_ is not set until all checks have passed, so Close would not release this database; a
  // failed check has to close it here.
  auto fail = [&](int32_t id) {
    ReportError(kCategory, id, false, 1);
    // The table's own database, named as substituent database, stays open.
    if (db != host_->HomeDb()) host_->CloseDb(db);
    path->clear();
    return id;
  };
  int32_t structure = host_->FieldFromPathName(db, "Substituent");
  if (structure < 0) structure = host_->FieldFromPathName(db, "_substituent");
  if (structure < 0 || host_->FieldType(db, structure) != kTypeStructure || host_->FieldLevel(db, structure) != 1)
    return fail(8141);
  int32_t footnote = host_->FieldFromPathName(db, "Footnote");
  int32_t footnoteType = footnote >= 0 ? host_->FieldType(db, footnote) : -1;
  // A missing footnote field has type -1 and already fails the type test, so its level is never
  // asked for.
  if ((footnoteType != 1 && footnoteType != 2) || host_->FieldLevel(db, footnote) != 1) return fail(8149);
  int32_t key = host_->KeyField(db);
  if (key <= 0 || host_->FieldLevel(db, key) != 1) return fail(8150);
  // Parent fields are only reported; the database stays usable, and SubstituentColumnsFor gives
  // them no column.
  int32_t walked = 0;
  for (int32_t field = 1; field > 0 && walked < kMaxFields; field = host_->FieldSibling(db, field), ++walked)
    if (host_->FieldType(db, field) == kTypeParent) ReportError(kCategory, 8153, false, 3);

  db_ = db;
  path_ = chosen;
  *path = chosen;
  return 1;
}

void CSubstituentDatabase::Close() {
  if (db_ != 0 && host_ && db_ != host_->HomeDb()) host_->CloseDb(db_);
  // The current record goes with its database; one found in a separate working database remains
  // current.
  if (found_ == db_) found_ = 0;
  db_ = 0;
  path_.clear();
}

bool CSubstituentDatabase::IsWritable() {
  if (!testedPath_.empty() && SamePath(path_, testedPath_)) return writable_;
  // The path is noted before the tests, so a negative answer is remembered as well. An empty path
  // is never taken from memory, as the check above requires a tested one.
  testedPath_ = path_;
  writable_ = false;
  if (path_.empty() || db_ == 0 || !host_) return false;
  if (IsFileReadOnly(path_.c_str()) || !host_->IsDbLocal(db_)) return false;
  // A trial record, added and removed again.
  host_->SetCursorContext(db_, 0);
  int32_t index = host_->NewRecordWithIndex(db_);
  if (index <= 0) {
    host_->EndDbUpdate(db_);
    return false;
  }
  // The new record is completed first, so that the cursor can be set on it for deletion. The
  // second EndDbUpdate completes the deletion, and its result decides the answer.
  host_->EndDbUpdate(db_);
  host_->SetCursorIndex(db_, index);
  host_->DeleteRecord(db_);
  writable_ = host_->EndDbUpdate(db_);
  return writable_;
}

bool CSubstituentDatabase::BeginExport() {
  newAdded_ = false;
  nextNumber_ = 1;
  found_ = 0;
  cacheValid_ = false;
  working_ = 0;
  temporaryPath_.clear();
  footnotes_.Clear();
  // The export can go on without a working database; working_ stays 0, and GenerateAbbreviation
  // then refuses.
  if (!options_.hasCore || !host_) return true;
  if (options_.namesDatabase && db_ == 0) {
    ReportError(kCategory, 8129, false, 1);
    return false;
  }
  // IsWritable may write a trial record, so it comes last and runs only when new substituents are
  // wanted in the open database.
  if (db_ != 0 && options_.addNewSubstituents && IsWritable()) {
    working_ = db_;
  } else if (!CreateWorkingDatabase()) {
    // Without a substituent database the table has no substituent column,
    // so nothing would reach the working database: the table is written
    // without one.
    if (!options_.namesDatabase) return true;
    ReportError(kCategory, 8130, false, 1);
    return false;
  }
  return true;
}

bool CSubstituentDatabase::CreateWorkingDatabase() {
  // Passed in and out: the routine gets a temporary name and may replace it, and the path it
  // leaves is the one opened.
  std::string argument = GetTempFileNameText();
  if (argument.empty() || argument.size() > 259) return false;
  bool made = false;
  if (options_.namesDatabase) {
    if (db_ == 0) return false;
    int32_t home = host_->HomeDb();
    // The routine works on the active database, so the substituent database is made active for the
    // call. The home database is switched back before the result is looked at, so a failure does
    // not leave the wrong one active.
    host_->SwitchToDb(db_);
    made = host_->CallPLRoutine("QEL_CreateDbFromActiveDb", &argument);
    host_->SwitchToDb(home);
  } else {
    made = host_->CallPLRoutine("QEL_CreateTemplateSubstDb", &argument);
  }
  if (!made || argument.empty()) return false;
  working_ = host_->OpenDb(argument);
  if (working_ == 0) {
    // Whatever path the routine left, only a file of the private temporary
    // folder is deleted.
    if (IsInPrivateTempFolder(argument)) std::remove(argument.c_str());
    return false;
  }
  // Noted only once the file is open; it tells EndExport which file to offer for saving and to
  // remove.
  temporaryPath_ = argument;
  return true;
}

void CSubstituentDatabase::SaveTemporaryDatabase() {
  // A failed copy names the file and the box opens again; cancel ends it.
  for (;;) {
    std::string target;
    if (!host_->SaveFileBox(&target) || target.empty()) return;
    int32_t code = CopyFileWithCode(temporaryPath_.c_str(), target.c_str());
    if (code == 0) return;
    host_->ReportCopyFailure(code == 13 || code == 6 ? 8003 : 8012, target);
  }
}

void CSubstituentDatabase::EndExport() {
  cacheValid_ = false;
  // When the open substituent database itself took the new records, there is no temporary file to
  // close, save or delete.
  if (host_ && working_ != 0 && working_ != db_) {
    host_->CloseDb(working_);
    // The question appears only if something was added and the setting is not 0. The database is
    // closed by now, since saving copies the file itself.
    if (newAdded_ && GetProfileNumber(kSection1, "SaveTempSubstDbPrompt", 1) != 0 && host_->AskSaveTemporary())
      SaveTemporaryDatabase();
    if (!temporaryPath_.empty() && IsInPrivateTempFolder(temporaryPath_)) std::remove(temporaryPath_.c_str());
  }
  working_ = 0;
  temporaryPath_.clear();
  found_ = 0;
  nextNumber_ = 1;
  footnotes_.Clear();
}

void CSubstituentDatabase::RegisterFootnote(int32_t db, bool forced) {
  if (!host_) return;
  // No database and not forced means nothing to list. Forced without one falls through to the
  // missing key below and is reported as 8142.
  if (db == 0) {
    if (!forced) return;
  } else if (!forced) {
    // The flag comes from the current record, so the cursor must still be on it. "Y" and "yes"
    // both count, as only the first letter is tested.
    int32_t footnote = host_->FieldFromPathName(db, "Footnote");
    std::string flag;
    if (footnote < 0 || !host_->GetFieldText(db, footnote, &flag) || flag.empty() ||
        (flag[0] != 'Y' && flag[0] != 'y'))
      return;
  }
  int32_t key = db != 0 ? host_->KeyField(db) : -1;
  std::string text;
  if (key <= 0 || !host_->GetFieldText(db, key, &text)) {
    ReportError(kCategory, 8142, false, 1);
    return;
  }
  // A record used in several cells is listed once, because Register ignores a key it already has
  // for this database.
  footnotes_.Register(text, db);
}

bool CSubstituentDatabase::SelectFootnoteRecord(int32_t i) {
  const FootnoteEntry* entry = footnotes_.Entry(i);
  if (!entry || !host_) return false;
  int32_t db = entry->db;
  bool ran = false;
  // A key that reads as a number in a local database is looked up by ID; the other cases need a
  // query on the key field.
  if (host_->IsDbLocal(db) && IsDecimal(entry->key)) {
    ran = host_->ExecuteIDQuery(db, entry->key);
  } else {
    // Keys are database content: a text key goes in quotes with its quotes
    // doubled, an integer key only when it is a number.
    int32_t key = host_->KeyField(db);
    if (key <= 0) return false;
    std::string query = host_->FieldPathName(db, key) + " = ";
    if (host_->FieldType(db, key) == kTypeInteger) {
      if (!IsDecimal(entry->key)) return false;
      query += entry->key;
    } else {
      query += QuotedQueryValue(entry->key);
    }
    ran = host_->ExecuteQuery(db, query);
  }
  if (!ran) return false;
  host_->SetCursorContext(db, 0);
  // A query may succeed without hits; setting the cursor then fails, and found_ keeps its former
  // value.
  if (!host_->SetCursorIndex(db, 1)) return false;
  found_ = db;
  return true;
}

bool CSubstituentDatabase::FootnoteAbbreviation(std::string* text) {
  text->clear();
  // Reads whichever record found_ and its cursor denote, so SelectFootnoteRecord has to succeed
  // first.
  if (!host_ || found_ == 0) return false;
  int32_t field = host_->FieldFromPathName(found_, "Abbreviation");
  return field >= 0 && host_->GetFieldText(found_, field, text);
}

void CSubstituentDatabase::ForgetGeneratedAbbreviation(int32_t i) {
  if (!SelectFootnoteRecord(i)) return;
  std::string abbreviation;
  // The record's present abbreviation must be one that this export generated for this database; a
  // value that has been changed since is left alone.
  if (!FootnoteAbbreviation(&abbreviation) || !footnotes_.WasGenerated(abbreviation, found_)) return;
  // Rule 2 deletes the whole record, 0 (the default) removes only its abbreviation, and any other
  // number keeps both.
  int32_t rule = GetProfileNumber(kSection1, "SubstWithGeneratedAbbreviations", 0);
  if (rule == 2) {
    if (!host_->DeleteRecord(found_)) ReportError(kCategory, 8136, false, 2);
    host_->EndDbUpdate(found_);
  } else if (rule == 0) {
    int32_t field = host_->FieldFromPathName(found_, "Abbreviation");
    if (field >= 0) {
      host_->SetCursorContext(found_, field);
      host_->BeginDbUpdate(found_);
      host_->DeleteFieldData(found_, field);
    }
    host_->EndDbUpdate(found_);
  }
}

bool CSubstituentDatabase::IsTaken(int32_t db, const std::string& candidate, bool* error) {
  // A failed query also returns false, which looks like a free name, so callers have to test
  // *error before they use the candidate.
  if (!host_->ExecuteQuery(db, AbbreviationQuery(candidate))) {
    ReportError(kCategory, 8106, false, 1);
    *error = true;
    return false;
  }
  host_->SetCursorContext(db, 0);
  // Standing on a first hit means the name is taken. This moves the cursor off the substituent's
  // record, which is why GenerateAbbreviation needs refind before it stores anything.
  return host_->SetCursorIndex(db, 1);
}

bool CSubstituentDatabase::GenerateAbbreviation(std::string* text, const std::function<int32_t()>& refind) {
  if (!host_ || working_ == 0) return false;
  std::string templateText = GetProfileText(kSection2, "GeneratedAbbreviationTemplate", "AB%li");
  bool stored = false, error = false;
  while (nextNumber_ < INT32_MAX && !stored && !error) {
    std::string candidate = GeneratedAbbreviationText(templateText, nextNumber_);
    // A name has to be free in both databases. With AB1 in the working database and AB2 in the
    // substituent database, AB3 is stored and the next call starts at 4.
    if (IsTaken(working_, candidate, &error) ||
        (!error && db_ != 0 && db_ != working_ && IsTaken(db_, candidate, &error))) {
      ++nextNumber_;
      continue;
    }
    if (error) break;
    // Both fields are checked before anything is stored, so a database lacking one does not end up
    // with half of the pair.
    if (host_->FieldFromPathName(working_, "Abbreviation") < 0 || host_->FieldFromPathName(working_, "Footnote") < 0) {
      ReportError(kCategory, 8143, false, 1);
      error = true;
      break;
    }
    // Stored like any value: a record of the user's database is copied into
    // a separate working database first, so the user's records keep theirs.
    int32_t target = refind ? refind() : 0;
    // Field numbers are handed on as those of the open substituent database, or of the found one
    // when none is open.
    int32_t home = db_ != 0 ? db_ : target;
    if (target == 0) {
      ReportError(kCategory, 8132, false, 1);
      error = true;
      break;
    }
    found_ = target;
    if (!StoreSubstituentValue(host_->FieldFromPathName(home, "Abbreviation"), candidate, refind) ||
        !StoreSubstituentValue(host_->FieldFromPathName(home, "Footnote"), "Y", refind)) {
      error = true;
      break;
    }
    // Storing may have moved the record to another database, so found_ is read again. The mark has
    // to name that database, or WasGenerated would not match it later.
    target = found_;
    footnotes_.MarkGenerated(candidate, target);
    newAdded_ = true;
    found_ = target;
    *text = candidate;
    stored = true;
  }
  // Reached without an error only when the numbers have run out; the other failures have been
  // dealt with where they arose.
  if (!stored && !error) ReportError(kCategory, 8131, false, 1);
  ++nextNumber_;
  return stored;
}

}  // namespace quadrel
