// What the add-in's chemistry, worksheet and R-group libraries need of the
// add-in application: its host calls (one wrapper per host intrinsic, each
// returning its preset when the host does not answer), its error reports,
// status lines and settings file. Host intrinsics go through the callback
// that SetPendingHostCallback names (host_call_layer.cpp); the application's
// own services and its database calls, which must run with the add-in's
// database selected, through what it installs with SetAddInServices.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>
#include <string>

namespace quadrel {

// The preset of an integer host call's result, the value it keeps when the
// host does not serve the call: 0 for ids that are created or opened, -2
// for the record count, -1 for everything looked up. Both the libraries'
// wrappers and the application's calls take it from here.
int32_t HostIntPreset(int32_t number);

// ---- Host intrinsics (sketches, objects, collections) ----------------------
int32_t CreateSketch();
void DeleteSketch(int32_t sketch);
// A copy of the molecule or sketch as one molecule object of the sketch.
int32_t PasteMolInSketch(int32_t mol, int32_t sketch);
int32_t GetTotalSkObjs(int32_t sketch);
int32_t GetSkObjId(int32_t sketch, int32_t index);
void DeleteSkObj(int32_t object);
void SelectAllSkObj(int32_t sketch);
void DeselectAllSkObj(int32_t sketch);
int32_t CopySelectedSkObj(int32_t sketch);
int32_t GetTotalSkObjsInCollection(int32_t sketch, int32_t collection);
int32_t GetSkObjFromSkCollection(int32_t sketch, int32_t collection, int32_t index);
void CollectSkObj(int32_t object, int32_t collection);
void CopySkCollectionToSelected(int32_t sketch, int32_t collection);
void CopySelectedToSkCollection(int32_t sketch, int32_t collection);
void SetSketchMode(int32_t sketch, int32_t mode);
// A new PL buffer with the 16-byte picture header and the metafile bits;
// *size is the whole byte count. -1 when none was made.
int32_t WriteSystemMetafileToBuffer(int32_t sketch, int32_t* size);
void GetSketchBoundingBox(int32_t sketch, double* left, double* top, double* right, double* bottom);
int32_t GetSkObjType(int32_t object);
// The box of one object of a sketch; all zeros when the host does not answer.
void GetSkObjBox(int32_t object, double* left, double* top, double* right, double* bottom);
void SetSkObjPenWidth(int32_t object, int32_t width);
void SetSkObjPenColor(int32_t object, int32_t red, int32_t green, int32_t blue);

// ---- Units, cursor, interrupts, PL buffers --------------------------------
void SetUnits(int32_t mode);
int32_t GetUnits();
void SetHostCursorMode(int32_t mode);
bool QELUserInterrupt();
void DeleteBuffer(int32_t buffer);
// The bytes of a PL buffer in place and their count; null when none.
const uint8_t* GetPLBufferData(int32_t buffer, int32_t* size);

// ---- Molecules, atoms and bonds -------------------------------------------
void DeleteMol(int32_t mol);
int32_t GetMolIdOfSkObj(int32_t object);
void SetMolChiral(int32_t mol, bool chiral);
void DeleteAtom(int32_t atom);
int32_t GetTotalAtoms(int32_t mol);
int32_t GetAtomId(int32_t mol, int32_t index);
int32_t GetTotalBonds(int32_t mol);
int32_t GetBondId(int32_t mol, int32_t index);
int32_t GetBondType(int32_t bond);
void GetBondAtomIds(int32_t bond, int32_t* first, int32_t* second);
int32_t GetBondTopology(int32_t bond);
void SetBondTopology(int32_t bond, int32_t topology);
int32_t GetAtomType(int32_t atom);
void SetAtomType(int32_t atom, int32_t type);
std::string GetAtomSymbolFromType(int32_t type);
int32_t GetAtomTypeFromSymbol(const char* symbol);
int32_t GetAtomTotalBonds(int32_t atom);
int32_t GetAtomBondIds(int32_t atom, int32_t index);
double GetAtomRealMass(int32_t atom);
void SetAtomMass(int32_t atom, int32_t mass);
int32_t GetAtomCharge(int32_t atom);
void SetAtomCharge(int32_t atom, int32_t charge);
int32_t GetAtomRadical(int32_t atom);
void SetAtomRadical(int32_t atom, int32_t radical);
int32_t GetAtomValence(int32_t atom);
void SetAtomValence(int32_t atom, int32_t valence);
int32_t GetAtomRBCount(int32_t atom);
void SetAtomRBCount(int32_t atom, int32_t count);
// The alias text of the atom; false when it has none.
bool GetAtomAlias(int32_t atom, std::string* alias);
void SetAtomAlias(int32_t atom, const char* alias);
struct AtomDisplay {
  bool hydrogen = false, number = false, valence = false, value = false, charge = false;
};
AtomDisplay GetAtomDisplayProperties(int32_t atom);
void SetAtomDisplayProperties(int32_t atom, const AtomDisplay& display);
// The repeat count of a link atom (0 for an ordinary atom).
int32_t GetAtomLinkAtom(int32_t atom);

// ---- Molecule collections and the prototype atom ----------------------------
void CopyMolCollection(int32_t mol, int32_t from, int32_t to);
void AndMolCollections(int32_t mol, int32_t a, int32_t b, int32_t to);
void XorMolCollections(int32_t mol, int32_t a, int32_t b, int32_t to);
void ClearMolCollection(int32_t mol, int32_t collection);
void ClearAllMolCollections(int32_t mol);
int32_t GetTotalAtomsInMolCollection(int32_t mol, int32_t collection);
int32_t GetTotalBondsInMolCollection(int32_t mol, int32_t collection);
int32_t GetAtomFromMolCollection(int32_t mol, int32_t collection, int32_t index);
int32_t GetBondFromMolCollection(int32_t mol, int32_t collection, int32_t index);
void AddAtomToMolCollection(int32_t atom, int32_t collection);
void ClearPrototypeAtom();
void ApplyPrototypeAtom(int32_t mol, int32_t collection);
int32_t CreateMol();
int32_t CreateAtom(int32_t mol, double x, double y, double z);
int32_t CreateBond(int32_t first, int32_t second);
void CollectAtomsMatchingPrototype(int32_t mol, int32_t collection, bool add);
void CollectAlpha(int32_t mol, int32_t collection, bool atoms, bool bonds);
void SelectChemGroup(int32_t atom, int32_t bond);

// ---- Layout and display ----------------------------------------------------
void LayoutMol(int32_t mol, double bondLength);
void LayoutRxn(int32_t rxn, bool standardBonds, double bondLength, double left, double top, double right,
               double bottom);
void SetSketchDisplayHydrogens(int32_t sketch, int32_t mode);
void SetDefaultMolFont(const char* face, int32_t size, int32_t style);

// ---- R-groups --------------------------------------------------------------
void DeleteRGroup(int32_t rgroup);
int32_t GetTotalRGroups(int32_t sketch);
int32_t GetRGroupIDFromRNumber(int32_t sketch, int32_t number);
int32_t GetRGroupIDFromIndex(int32_t sketch, int32_t index);
int32_t GetRGroupNumber(int32_t rgroup);
int32_t GetRGroupMemberTotal(int32_t rgroup);
int32_t GetRGroupMemberSkObjID(int32_t rgroup, int32_t index);
int32_t GetRGroupLabelTotal(int32_t atom);
int32_t GetRGroupFromLabel(int32_t atom, int32_t index);
void AddRGroupToLabel(int32_t atom, int32_t number);
void RemoveRGroupFromLabel(int32_t atom, int32_t number);
bool RemoveRgroupLogic(int32_t sketch, int32_t number);
// A new R-group definition of that number in the sketch (0 on failure),
// its members, R-logic occurrence text, RestH and dependency.
int32_t CreateRGroup(int32_t sketch, int32_t number);
int32_t AddRGroupMember(int32_t rgroup, int32_t mol);
std::string GetRGroupOccurrence(int32_t rgroup);
void SetRGroupOccurrence(int32_t rgroup, const char* text);
bool GetRGroupRestH(int32_t rgroup);
void SetRGroupRestH(int32_t rgroup, bool on);
int32_t GetRGroupDependency(int32_t rgroup);
void SetRGroupDependency(int32_t rgroup, int32_t number);
void SetAtomSubstCount(int32_t atom, int32_t count);
void GetAtomCoords(int32_t atom, double* x, double* y, double* z);

// ---- Mapping and whole-molecule facts --------------------------------------
bool MapMolToMol(int32_t mode, int32_t hit, int32_t query);
void SetSSSMarkColor(int32_t red, int32_t green, int32_t blue);
void SetSSSMarkCollection(int32_t collection);
std::string GetMolFormula(int32_t mol);
double GetMolWeight(int32_t mol);
bool AreMoleculesEqual(int32_t a, int32_t b);
void AddMolMultipleQueryInfo(int32_t hit, int32_t query, int32_t flags);
void RemoveMolMultipleQueryInfo(int32_t hit);
int32_t GetCorrespondingAtomId(int32_t hit, int32_t query, int32_t queryAtom);

// ---- Databases and PL routines --------------------------------------------
int32_t RefreshActiveDbId();
bool SwitchToDb(int32_t db);
// The field of the active database with that path name; -1 when none.
int32_t GetFieldFromPathName(const char* path);
// Whether the active database is a local one.
bool IsDbLocal();
int32_t OpenDb(const char* path);
void CloseDb(int32_t db);
// Runs a routine of a loaded PL module with a text argument of at most 255
// characters that the routine may rewrite.
bool CallPLRoutine(const char* module, const char* routine, std::string* argument);

// ---- The application's own services ---------------------------------------
// Error reports: category, string id, help, severity (1 stop, 2 exclamation,
// 3 information); the text form shows `text` in place of the string.
void ReportError(int16_t category, int32_t id, bool withHelp, int32_t severity);
void ReportErrorText(int16_t category, int32_t id, const char* text, bool withHelp, int32_t severity);
// The category and string id of the last error reported.
void GetLastError(int16_t* category, int32_t* id);
void ResetLastError();
// A string of the add-in's table with "%1" replaced by `arg`.
std::string FormatStringId(int32_t id, const char* arg);
void SetStatusLineId(int32_t line, int32_t id);
// Whether the user interrupted the export (Esc, host intrinsic 43): one
// flag for the whole export, which a request once seen keeps set until the
// export ends. Headless, each call asks the host afresh.
bool ExportInterrupted();
void SetStatusLine(int32_t line, const char* text);
// The add-in's settings file.
std::string GetProfileText(const char* section, const char* key, const char* fallback);
int32_t GetProfileNumber(const char* section, const char* key, int32_t fallback);
// Shows a message of the add-in's string table with OK only.
void MessageBoxId(int32_t id);

// The host callback the pending wrappers call through (tests and the add-in's
// dispatcher set it).
void SetPendingHostCallback(XILCallbackProc callback);
XILCallbackProc PendingHostCallback();

// The application's services and database calls as the add-in installs
// them at start. A null member keeps the headless default: errors are only
// recorded (GetLastError), status lines and message boxes show nothing,
// strings are "<id> <arg>", settings come from VOKASAR.INI, and database
// calls go to the host through the callback without a database selection.
struct AddInServices {
  void (*reportError)(int16_t category, int32_t id, bool withHelp, int32_t severity) = nullptr;
  void (*reportErrorText)(int16_t category, int32_t id, const char* text, bool withHelp, int32_t severity) = nullptr;
  void (*getLastError)(int16_t* category, int32_t* id) = nullptr;
  void (*resetLastError)() = nullptr;
  std::string (*formatStringId)(int32_t id, const char* arg) = nullptr;
  void (*setStatusLine)(int32_t line, const char* text) = nullptr;
  void (*setStatusLineId)(int32_t line, int32_t id) = nullptr;
  bool (*exportInterrupted)() = nullptr;
  void (*messageBoxId)(int32_t id) = nullptr;
  std::string (*getProfileText)(const char* section, const char* key, const char* fallback) = nullptr;
  int32_t (*getProfileNumber)(const char* section, const char* key, int32_t fallback) = nullptr;
  int32_t (*refreshActiveDbId)() = nullptr;
  bool (*switchToDb)(int32_t db) = nullptr;
  bool (*isDbLocal)() = nullptr;
  int32_t (*openDb)(const char* path) = nullptr;
  void (*closeDb)(int32_t db) = nullptr;
  int32_t (*getFieldFromPathName)(const char* path) = nullptr;
  bool (*callPLRoutine)(const char* module, const char* routine, std::string* argument) = nullptr;
};
void SetAddInServices(const AddInServices& services);

}  // namespace quadrel
