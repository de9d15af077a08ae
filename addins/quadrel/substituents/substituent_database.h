// The substituent database of R-group tables: opening and checking it, the
// working database of an export (the substituent database itself, or a
// temporary copy the user may save at the end), the footnote list and the
// abbreviations an export generates.
#pragma once

#include "addins/quadrel/substituents/footnote_list.h"
#include "addins/quadrel/substituents/substituent_host.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quadrel {

// The export options a table definition gives.
struct SubstituentExportOptions {
  uint16_t ifNoAbbreviation = 0;  // 0 prompt, 1 generate, 2 structure, 3 formula
  bool promptForValues = true;
  bool addNewSubstituents = true;
  // The definition names a substituent database (its path is not empty).
  bool namesDatabase = false;
  // The R-group core is prepared and the table linked to a structure field.
  bool hasCore = false;
};

class CSubstituentDatabase {
 public:
  // The host the database calls go to; none leaves every database closed.
  void SetHost(CSubstituentHost* host) { host_ = host; }
  CSubstituentHost* Host() const { return host_; }

  // Opens and checks the database of the path: 1, or a message id (8000,
  // 8113, 8141, 8149, 8150, 8154). The path becomes the file opened, or
  // empty on failure.
  int32_t Open(std::string* path, bool prompt);
  void Close();
  bool IsOpen() const { return db_ != 0; }
  int32_t Db() const { return db_; }
  const std::string& Path() const { return path_; }
  // Whether new substituents may be written into the database itself.
  bool IsWritable();

  // The export bracket. Begin is false when the export must not start
  // (8129, 8130 reported).
  void SetExportOptions(const SubstituentExportOptions& options) { options_ = options; }
  const SubstituentExportOptions& ExportOptions() const { return options_; }
  bool BeginExport();
  void EndExport();
  int32_t WorkingDb() const { return working_; }
  const std::string& TemporaryPath() const { return temporaryPath_; }
  void NoteNewSubstituentForTest() { newAdded_ = true; }

  // The found database: the one whose current record is the substituent of
  // the last lookup (0 none).
  int32_t FoundDb() const { return found_; }
  void SetFoundDb(int32_t db) { found_ = db; }

  // Footnotes. RegisterFootnote: forced always registers; otherwise only a
  // record whose "Footnote" text begins with Y or y.
  void RegisterFootnote(int32_t db, bool forced);
  int32_t FootnoteCount() const { return footnotes_.Count(); }
  bool SelectFootnoteRecord(int32_t i);
  // The "Abbreviation" text of the found database's current record.
  bool FootnoteAbbreviation(std::string* text);
  // Applies "SubstWithGeneratedAbbreviations" to footnote i's record, only
  // when this export generated its abbreviation (records a user made keep
  // theirs whatever they look like).
  void ForgetGeneratedAbbreviation(int32_t i);
  CFootnoteList& Footnotes() { return footnotes_; }

  // A new generated abbreviation stored into the substituent's record
  // ("Abbreviation", and "Y" into "Footnote"); false when none could be
  // made or stored. The queries for free numbers move the cursor: refind
  // makes the substituent's record current again and answers its database
  // (0 when it is not found).
  bool GenerateAbbreviation(std::string* text, const std::function<int32_t()>& refind);
  void ResetAbbreviationNumber() { nextNumber_ = 1; }

  // Lookups. The found database of an empty position (no substituent).
  static constexpr int32_t kNoSubstituent = -1;
  // Makes the substituent's record current in db; registers its footnote
  // when its "Footnote" flag says so. False when it is not there.
  bool FindSubstituent(int32_t db, int32_t sketch, bool hydrogen);
  // Finds substituent k of R-group r in the working database, then in the
  // substituent database, else registers it in the working database. The
  // substituent asks for a copy of its sketch (this takes it) and its
  // hydrogen flag; it answers false for an empty position. A lookup of the
  // last r, k and mapping answers at once until the cache is cleared.
  using SubstituentSource = std::function<bool(int32_t* sketch, bool* hydrogen)>;
  int32_t LocateSubstituent(uint16_t r, int32_t k, int32_t mapping, const SubstituentSource& substituent);
  bool NoSubstituent() const { return found_ == kNoSubstituent; }
  void ClearLookupCache() { cacheValid_ = false; }
  // The R-group and index of the last lookup.
  uint16_t LastRgroup() const { return lastR_; }
  int32_t LastIndex() const { return lastK_; }

  // Writes text into the substituent database's field dbField of the found
  // record, converted by the field's type. A record of the user's database
  // is first copied into a separate working database (refind makes the
  // copy current there, answering its database). False after 8132.
  bool StoreSubstituentValue(int32_t dbField, const std::string& text, const std::function<int32_t()>& refind);

  // The structure field of a database: "Substituent", else "_substituent".
  int32_t StructureField(int32_t db);

 private:
  bool CreateWorkingDatabase();
  void SaveTemporaryDatabase();
  bool IsTaken(int32_t db, const std::string& candidate, bool* error);
  bool Register(int32_t sketch, bool hydrogen);

  CSubstituentHost* host_ = nullptr;
  int32_t db_ = 0;
  std::string path_;
  std::string testedPath_;
  bool writable_ = false;
  SubstituentExportOptions options_;
  int32_t working_ = 0;
  std::string temporaryPath_;
  int32_t found_ = 0;
  bool newAdded_ = false;
  int64_t nextNumber_ = 1;
  CFootnoteList footnotes_;
  bool cacheValid_ = false;
  uint16_t lastR_ = 0;
  int32_t lastK_ = 0;
  int32_t lastMapping_ = 0;
};

// The add-in's one substituent database.
CSubstituentDatabase& SubstituentDatabase();

}  // namespace quadrel
