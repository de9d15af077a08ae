// What the substituent database needs of the host: database calls made for
// a given database, the PL routines that make working databases, and the
// questions and file boxes of the end of an export. The add-in installs its
// implementation over its host calls; tests install an in-memory one.
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

class CSubstituentHost {
 public:
  virtual ~CSubstituentHost() = default;

  // Files and databases.
  virtual bool FileExists(const std::string& path) = 0;
  virtual int32_t OpenDb(const std::string& path) = 0;  // 0 on failure
  virtual void CloseDb(int32_t db) = 0;
  // The view name the host knows for a remote-access file; false when none.
  virtual bool ViewNameOf(const std::string& path, std::string* view) = 0;
  virtual bool IsDbLocal(int32_t db) = 0;
  // The database active when the running intrinsic call began.
  virtual int32_t HomeDb() = 0;
  virtual bool SwitchToDb(int32_t db) = 0;

  // Fields (-1 where there is none).
  virtual int32_t FieldFromPathName(int32_t db, const std::string& path) = 0;
  virtual int32_t FieldType(int32_t db, int32_t field) = 0;
  virtual int32_t FieldLevel(int32_t db, int32_t field) = 0;
  virtual int32_t FieldSibling(int32_t db, int32_t field) = 0;
  virtual std::string FieldName(int32_t db, int32_t field) = 0;
  virtual std::string FieldPathName(int32_t db, int32_t field) = 0;
  // The host's display width of the field (characters).
  virtual int32_t FieldWidth(int32_t db, int32_t field) = 0;
  virtual int32_t KeyField(int32_t db) = 0;

  // Queries, the cursor and the current record.
  virtual bool ExecuteQuery(int32_t db, const std::string& query) = 0;
  virtual bool ExecuteIDQuery(int32_t db, const std::string& ids) = 0;
  virtual bool SetCursorContext(int32_t db, int32_t field) = 0;
  virtual bool SetCursorIndex(int32_t db, int32_t index) = 0;
  virtual bool GetFieldText(int32_t db, int32_t field, std::string* text) = 0;
  virtual bool SetFieldText(int32_t db, int32_t field, const std::string& text) = 0;
  virtual bool DeleteFieldData(int32_t db, int32_t field) = 0;
  virtual bool BeginDbUpdate(int32_t db) = 0;
  virtual bool EndDbUpdate(int32_t db) = 0;
  virtual bool DeleteRecord(int32_t db) = 0;
  virtual int32_t NewRecordWithIndex(int32_t db) = 0;  // -1 on failure

  // Structures: a search of the structure field (type 10 finds the same
  // substituent with its X atom at the attachment point), a sketch written
  // into the current record, and the sketch a new substituent record stores:
  // for a hydrogen a new sketch of an X atom bonded to H, otherwise the
  // given sketch with every atom alias removed (the X labels the
  // decomposition put on attachment atoms); 0 on failure.
  virtual bool ExecuteMolSearch(int32_t db, int32_t sketch, int32_t field, int32_t searchType) = 0;
  virtual bool SetFieldSketch(int32_t db, int32_t field, int32_t sketch) = 0;
  // A new sketch of the picture a structure, reaction or sketch field of
  // the current record holds; false when it holds none.
  virtual bool GetFieldSketch(int32_t db, int32_t field, int32_t* sketch) = 0;
  virtual int32_t RegistrationSketch(int32_t sketch, bool hydrogen) = 0;
  virtual void DeleteSketch(int32_t sketch) = 0;

  // Values by type, and the copy of a record between databases: the fields
  // marked travel when the search's records are written to an SD file,
  // which another database reads as new records.
  virtual bool SetFieldInteger(int32_t db, int32_t field, int32_t value) = 0;
  virtual bool SetFieldReal(int32_t db, int32_t field, double value) = 0;
  virtual bool SetFieldRange(int32_t db, int32_t field, double low, double high) = 0;
  virtual bool SetFieldMark(int32_t db, int32_t field, bool mark) = 0;
  virtual bool WriteSDFile(int32_t db, const std::string& path) = 0;
  virtual bool ReadSDFile(int32_t db, const std::string& path) = 0;

  // Runs a routine of the PL module "QUADREL" with a text argument the
  // routine may rewrite; its answer.
  virtual bool CallPLRoutine(const char* routine, std::string* argument) = 0;

  // The open file box for a substituent database that is not where its
  // path says (fileName names it); false when cancelled.
  virtual bool OpenFileBox(const std::string& fileName, std::string* path) = 0;
  // The end of an export: the question whether to save the temporary
  // substituent database (true for Yes), the save file box (false when
  // cancelled; *path gets the chosen file), and the message of a failed
  // copy (its string id with the file name).
  virtual bool AskSaveTemporary() = 0;
  virtual bool SaveFileBox(std::string* path) = 0;
  virtual void ReportCopyFailure(int32_t id, const std::string& path) = 0;
};

}  // namespace quadrel
