// The add-in's calls of host intrinsics: one wrapper per number, each with
// the result preset that stands for failure when the host leaves the result
// alone, and the database selection that comes before every database call.
// Numbers the add-in's libraries call too are made by the shared wrappers
// (host_intrinsics.h) through the callback of the running intrinsic call.
// Every call builds its own call record (HostCall), so a host call that runs
// PL code calling back into the add-in cannot spoil the record of the call
// around it.
#pragma once

#include "addins/common/xil_addin_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"

#include <cstdint>
#include <string>

namespace quadrel {


class CQuadrelHost : public CXILAddInApp {
 public:
  CQuadrelHost(const char* appName, const char* profileName, uint16_t firstCallIndex)
      : CXILAddInApp(appName, profileName, firstCallIndex) {}

  // The host's active database at the start of the running intrinsic call,
  // and the one the add-in made active for its own calls.
  int32_t homeDb = 0;
  int32_t currentDb = 0;

  // Database selection.
  int32_t RefreshActiveDbId();
  bool SelectDb(int32_t db);
  void RestoreDb();
  bool SwitchToDb(int32_t db);

  // Calls by number with no database selection (-2 .. 8000s).
  int32_t CallInt(int32_t number, HostCall& call);
  bool CallBool(int32_t number, HostCall& call);

  // ---- Run time and host services
  // The address of a PL buffer's bytes (null when unknown) and its size.
  const uint8_t* GetPLBufferData(int32_t buffer, int32_t* size);
  bool QELUserInterrupt();
  int32_t CreateBuffer(int32_t size);
  void DeleteBuffer(int32_t buffer);
  int32_t FileSize(const char* file);

  // ---- Sketches, molecules, units
  void DeleteSketch(int32_t sketch);
  bool WriteSketchFile(const char* file, int32_t sketch);
  int32_t WriteSystemMetafileToBuffer(int32_t sketch, int32_t* size);
  void GetSketchBoundingBox(int32_t sketch, double* left, double* top, double* right,
                            double* bottom);
  void SetUnits(int32_t mode);
  int32_t GetUnits();
  std::string GetVOKADirectoryPath(int32_t code);
  void DeleteMol(int32_t mol);
  bool GetMolChiral(int32_t mol);
  void SetMolChiral(int32_t mol, bool chiral);
  int32_t GetAtomTypeFromSymbol(const char* symbol);
  void LayoutMol(int32_t mol, double bondLength);
  void SetDefaultMolFont(const char* face, int32_t size, int32_t style);

  // Runs a routine of a loaded PL module with a text argument of at most
  // 255 characters that the routine may rewrite.
  bool CallPLRoutine(const char* module, const char* routine, std::string* argument);

  // ---- Databases (no selection)
  int32_t OpenDb(const char* path);
  int32_t GetIdFromDbName(const char* name);
  std::string GetActiveDbName();
  bool PushDb(int32_t db);
  void PopDb();
  void CloseDb(int32_t db);

  // ---- Database calls: made for db after SelectDb; when the selection
  // fails the call is not made and gives its preset.
  bool IsDbLocal(int32_t db);
  bool GetFieldInfo(int32_t db, int32_t field, std::string* name, int32_t* type, int32_t* width,
                    int32_t* parent);
  std::string GetFieldName(int32_t db, int32_t field);
  int32_t GetFieldType(int32_t db, int32_t field);
  int32_t GetFieldLevel(int32_t db, int32_t field);
  int32_t GetFieldParent(int32_t db, int32_t field);
  int32_t GetFieldSibling(int32_t db, int32_t field);
  int32_t GetFirstChild(int32_t db, int32_t field);
  std::string GetFieldPathName(int32_t db, int32_t field);
  int32_t GetFieldFromPathName(int32_t db, const char* path);
  bool SetCursorContext(int32_t db, int32_t field);
  int32_t GetCursorContext(int32_t db);
  bool SetCursorIndex(int32_t db, int32_t index);
  int32_t GetCursorIndex(int32_t db);
  int32_t GetCursorMaxIndex(int32_t db);
  bool GetFieldBuffer(int32_t db, int32_t field, int32_t* buffer, int32_t* size);
  bool GetFieldText(int32_t db, int32_t field, std::string* text);
  bool GetFieldInteger(int32_t db, int32_t field, int32_t* value);
  bool GetFieldReal(int32_t db, int32_t field, double* value);
  bool GetFieldRange(int32_t db, int32_t field, double* low, double* high);
  bool GetFieldMol(int32_t db, int32_t field, int32_t* mol);
  bool GetFieldRxn(int32_t db, int32_t field, int32_t* rxn);
  bool GetFieldSketch(int32_t db, int32_t field, int32_t* sketch);
  bool SetFieldMark(int32_t db, int32_t field, bool mark);
  // User data kept with a database.
  int32_t GetUserDataCount(int32_t db);
  bool GetUserDataInfo(int32_t db, int32_t index, int32_t* size, int32_t* type,
                       std::string* name);
  bool GetUserData(int32_t db, int32_t index, int32_t size, std::string* data);
  bool AddUserData(int32_t db, int32_t type, const char* name, const char* data, int32_t size,
                   const char* description);
  void DeleteUserData(int32_t db, int32_t index);

  // How many databases the add-in has pushed and not popped (at most one).
  int32_t PushedCount() const { return pushed_; }

 private:
  int32_t pushed_ = 0;
};

}  // namespace quadrel
