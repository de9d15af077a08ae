// The host calls of the add-in's libraries: each fills its own call record
// and goes through the host callback, the result preset to the value that
// means failure. The application's services and database calls go to what
// the add-in installs (SetAddInServices); without it, the headless defaults
// named in the header.
#include "addins/quadrel/structure/host_calls_seam.h"

#include "addins/common/xil_addin_app.h"
#include "addins/quadrel/structure/host_intrinsics.h"

#include "platform/profile.h"

#include <cstring>

namespace quadrel {
namespace {

// While this is null, Call does nothing and the wrappers built on it return their presets.
XILCallbackProc g_callback = nullptr;
// Each member is tested on its own at the call, so an add-in may install some services and leave
// the others to the defaults below.
AddInServices g_services;
// The last error as kept when the add-in installs no error services. It starts as 0/0, whereas
// ResetLastError leaves category 1 with id 0.
int16_t g_lastCategory = 0;
int32_t g_lastId = 0;

// One call: `args` are the addresses the slots take, `result` the preset
// result cell.
void Call(int32_t number, std::initializer_list<void*> args, void* result) {
  // The record is zeroed so that slots beyond the given arguments are null.
  XILArgs record{};
  int i = 0;
  // The order of the list is the order of the host's slots, and the list must be no longer than
  // the record's args array. The addresses mostly point at the wrappers' own parameters, so they
  // hold only until the call returns.
  for (void* p : args) record.args[i++] = p;
  record.result = result;
  // Without a callback the result cell keeps its preset, so the caller sees a failed call.
  if (g_callback) g_callback(&record, number);
}

// The preset depends on the call number, so a wrapper added for a call that fails with 0 also
// needs its number in HostIntPreset; otherwise its failure reads as -1.
int32_t IntCall(int32_t number, std::initializer_list<void*> args) {
  int32_t result = HostIntPreset(number);
  Call(number, args, &result);
  return result;
}
// The result cell is a single byte, which is also what the tests' LocalDbHost writes. False covers
// both a host that said no and a host that did not answer; the two cannot be told apart.
bool BoolCall(int32_t number, std::initializer_list<void*> args) {
  uint8_t result = 0;
  Call(number, args, &result);
  return result != 0;
}
// The host writes a double, so failure reads as 0.0 and looks the same as a real zero.
double RealCall(int32_t number, std::initializer_list<void*> args) {
  double result = 0.0;
  Call(number, args, &result);
  return result;
}
// The record still gets a valid cell, so a host that writes an integer result for such a call does
// not write through a null pointer.
void NoCall(int32_t number, std::initializer_list<void*> args) {
  int32_t unused = 0;
  Call(number, args, &unused);
}
// The buffer starts empty, so an unanswered call gives "". The last byte is forced to zero because
// a host that fills the whole buffer might leave no terminator; such a text loses its last
// character.
std::string StrCall(int32_t number, std::initializer_list<void*> args) {
  char text[pl::kStringResultSize] = "";
  Call(number, args, text);
  text[sizeof text - 1] = 0;
  return text;
}

}  // namespace

// Calls that make or look up an object mostly fail with 0, for example CreateMol (5006) and
// GetBondId (5020), but GetAtomId (5018) fails with -1. Counts such as GetTotalAtoms (5017) also
// give -1, so a loop running while i is below the count does nothing. Check the number here before
// testing a result for failure.
int32_t HostIntPreset(int32_t number) {
  switch (number) {
    case 49: case 64: case 2000: case 2002: case 2025: case 2057: case 4074: case 5000:
    case 5006: case 5009: case 5013: case 5015: case 5020: case 5029: case 5076: case 5077:
    case 5097: case 5099: case 5114: case 8074: case 8154: case 9000: case 9062:
      return 0;
    case 9033:
      return -2;
    default:
      return -1;
  }
}

// One callback serves the whole library, so a new one takes effect for the very next call. The
// tests put LocalDbHost in front of the normal host this way.
void SetPendingHostCallback(XILCallbackProc callback) { g_callback = callback; }
XILCallbackProc PendingHostCallback() { return g_callback; }
// Replaces the whole set by a copy: a member left empty in the new one falls back to its default
// even if it was installed before.
void SetAddInServices(const AddInServices& services) { g_services = services; }

// A result of 0 means that no sketch was made.
int32_t CreateSketch() { return IntCall(2000, {}); }
int32_t PasteMolInSketch(int32_t m, int32_t s) { return IntCall(5009, {&m, &s}); }
void DeleteSketch(int32_t s) { host::DeleteSketch(g_callback, s); }
int32_t GetTotalSkObjs(int32_t s) { return IntCall(2026, {&s}); }
int32_t GetSkObjId(int32_t s, int32_t i) { return IntCall(2027, {&s, &i}); }
void DeleteSkObj(int32_t o) { NoCall(2028, {&o}); }
void SelectAllSkObj(int32_t s) { NoCall(2035, {&s}); }
void DeselectAllSkObj(int32_t s) { NoCall(2037, {&s}); }
int32_t CopySelectedSkObj(int32_t s) { return IntCall(2047, {&s}); }
int32_t GetTotalSkObjsInCollection(int32_t s, int32_t c) { return IntCall(2056, {&s, &c}); }
// Fails with 0, while the count of the same collection fails with -1.
int32_t GetSkObjFromSkCollection(int32_t s, int32_t c, int32_t i) { return IntCall(2057, {&s, &c, &i}); }
void CollectSkObj(int32_t o, int32_t c) { NoCall(2058, {&o, &c}); }
void CopySkCollectionToSelected(int32_t s, int32_t c) { NoCall(2061, {&s, &c}); }
void CopySelectedToSkCollection(int32_t s, int32_t c) { NoCall(2062, {&s, &c}); }
void SetSketchMode(int32_t s, int32_t m) { NoCall(2064, {&s, &m}); }
int32_t WriteSystemMetafileToBuffer(int32_t s, int32_t* size) {
  return host::WriteSystemMetafileToBuffer(g_callback, s, size);
}
void GetSketchBoundingBox(int32_t s, double* l, double* t, double* r, double* b) {
  host::GetSketchBoundingBox(g_callback, s, l, t, r, b);
}
int32_t GetSkObjType(int32_t o) { return IntCall(3000, {&o}); }
void GetSkObjBox(int32_t o, double* l, double* t, double* r, double* b) {
  *l = *t = *r = *b = 0.0;
  // The four addresses are the caller's own, so the host writes straight into them. The zeros set
  // above remain as an empty box when it does not answer.
  NoCall(3002, {&o, l, t, r, b});
}
void SetSkObjPenWidth(int32_t o, int32_t w) { NoCall(3003, {&o, &w}); }
void SetSkObjPenColor(int32_t o, int32_t r, int32_t g, int32_t b) { NoCall(3005, {&o, &r, &g, &b}); }

void SetUnits(int32_t m) { host::SetUnits(g_callback, m); }
int32_t GetUnits() { return host::GetUnits(g_callback); }
void SetHostCursorMode(int32_t m) { CXILAddInApp::SetHostCursorMode(g_callback, m); }
bool QELUserInterrupt() { return host::QELUserInterrupt(g_callback); }
void DeleteBuffer(int32_t b) { host::DeleteBuffer(g_callback, b); }
const uint8_t* GetPLBufferData(int32_t buffer, int32_t* size) {
  return host::GetPLBufferData(g_callback, buffer, size);
}

void DeleteMol(int32_t m) { host::DeleteMol(g_callback, m); }
int32_t GetMolIdOfSkObj(int32_t o) { return IntCall(5008, {&o}); }
void SetMolChiral(int32_t m, bool c) { host::SetMolChiral(g_callback, m, c); }
void DeleteAtom(int32_t a) { NoCall(5014, {&a}); }
int32_t GetTotalAtoms(int32_t m) { return IntCall(5017, {&m}); }
int32_t GetAtomId(int32_t m, int32_t i) { return IntCall(5018, {&m, &i}); }
int32_t GetTotalBonds(int32_t m) { return IntCall(5019, {&m}); }
// Fails with 0, unlike GetAtomId, which fails with -1.
int32_t GetBondId(int32_t m, int32_t i) { return IntCall(5020, {&m, &i}); }
int32_t GetBondType(int32_t b) { return IntCall(5021, {&b}); }
// The caller's variables are not preset here: if the host does not answer they keep what they
// held, so callers should initialise them.
void GetBondAtomIds(int32_t b, int32_t* first, int32_t* second) { NoCall(5023, {&b, first, second}); }
int32_t GetBondTopology(int32_t b) { return IntCall(5024, {&b}); }
void SetBondTopology(int32_t b, int32_t t) { NoCall(5025, {&b, &t}); }
int32_t GetAtomType(int32_t a) { return IntCall(5026, {&a}); }
void SetAtomType(int32_t a, int32_t t) { NoCall(5027, {&a, &t}); }
std::string GetAtomSymbolFromType(int32_t t) { return StrCall(5028, {&t}); }
int32_t GetAtomTypeFromSymbol(const char* s) { return host::GetAtomTypeFromSymbol(g_callback, s); }
int32_t GetAtomTotalBonds(int32_t a) { return IntCall(5030, {&a}); }
int32_t GetAtomBondIds(int32_t a, int32_t i) { return IntCall(5031, {&a, &i}); }
double GetAtomRealMass(int32_t a) { return RealCall(5032, {&a}); }
void SetAtomMass(int32_t a, int32_t m) { NoCall(5034, {&a, &m}); }
int32_t GetAtomCharge(int32_t a) { return IntCall(5035, {&a}); }
void SetAtomCharge(int32_t a, int32_t c) { NoCall(5036, {&a, &c}); }
int32_t GetAtomRadical(int32_t a) { return IntCall(5037, {&a}); }
void SetAtomRadical(int32_t a, int32_t r) { NoCall(5038, {&a, &r}); }
int32_t GetAtomValence(int32_t a) { return IntCall(5041, {&a}); }
void SetAtomValence(int32_t a, int32_t v) { NoCall(5042, {&a, &v}); }
int32_t GetAtomRBCount(int32_t a) { return IntCall(5047, {&a}); }
void SetAtomRBCount(int32_t a, int32_t c) { NoCall(5048, {&a, &c}); }
// The buffer's size travels in the slot before the buffer. An alias that the host reports but that
// is empty counts as none: the result is false and alias is "". When the host says no, whatever is
// in the buffer is ignored.
bool GetAtomAlias(int32_t atom, std::string* alias) {
  char text[pl::kStringResultSize] = "";
  int32_t size = sizeof text;
  bool has = BoolCall(5051, {&atom, &size, text});
  text[sizeof text - 1] = 0;
  *alias = has ? text : "";
  return has && text[0] != 0;
}
// The slots are plain void pointers, so the const has to be cast away; the text is passed as input
// only.
void SetAtomAlias(int32_t a, const char* alias) { NoCall(5052, {&a, const_cast<char*>(alias)}); }
AtomDisplay GetAtomDisplayProperties(int32_t a) {
  // The host fills one byte per flag here, while SetAtomDisplayProperties hands over four-byte
  // integers for the same flags. The two widths must not be made alike. The order hydrogen,
  // number, valence, value, charge has to match in both.
  uint8_t f[5] = {0, 0, 0, 0, 0};
  NoCall(5053, {&a, &f[0], &f[1], &f[2], &f[3], &f[4]});
  return AtomDisplay{f[0] != 0, f[1] != 0, f[2] != 0, f[3] != 0, f[4] != 0};
}
void SetAtomDisplayProperties(int32_t a, const AtomDisplay& d) {
  int32_t f[5] = {d.hydrogen, d.number, d.valence, d.value, d.charge};
  NoCall(5054, {&a, &f[0], &f[1], &f[2], &f[3], &f[4]});
}
// Only the repeat count goes back, 0 when the host does not answer. The two other values are
// received because the call has slots for them, and are then dropped.
int32_t GetAtomLinkAtom(int32_t a) {
  int32_t repeats = 0, first = 0, second = 0;
  NoCall(5061, {&a, &repeats, &first, &second});
  return repeats;
}

void CopyMolCollection(int32_t m, int32_t f, int32_t t) { NoCall(5065, {&m, &f, &t}); }
void AndMolCollections(int32_t m, int32_t a, int32_t b, int32_t t) { NoCall(5066, {&m, &a, &b, &t}); }
void XorMolCollections(int32_t m, int32_t a, int32_t b, int32_t t) { NoCall(5068, {&m, &a, &b, &t}); }
void ClearMolCollection(int32_t m, int32_t c) { NoCall(5070, {&m, &c}); }
void ClearAllMolCollections(int32_t m) { NoCall(5071, {&m}); }
int32_t GetTotalAtomsInMolCollection(int32_t m, int32_t c) { return IntCall(5074, {&m, &c}); }
int32_t GetTotalBondsInMolCollection(int32_t m, int32_t c) { return IntCall(5075, {&m, &c}); }
int32_t GetAtomFromMolCollection(int32_t m, int32_t c, int32_t i) { return IntCall(5076, {&m, &c, &i}); }
int32_t GetBondFromMolCollection(int32_t m, int32_t c, int32_t i) { return IntCall(5077, {&m, &c, &i}); }
void AddAtomToMolCollection(int32_t a, int32_t c) { NoCall(5078, {&a, &c}); }
void ClearPrototypeAtom() { NoCall(5082, {}); }
void ApplyPrototypeAtom(int32_t m, int32_t c) { NoCall(5088, {&m, &c}); }
int32_t CreateMol() { return IntCall(5006, {}); }
int32_t CreateAtom(int32_t m, double x, double y, double z) { return IntCall(5013, {&m, &x, &y, &z}); }
int32_t CreateBond(int32_t a, int32_t b) { return IntCall(5015, {&a, &b}); }
void CollectAtomsMatchingPrototype(int32_t m, int32_t c, bool add) {
  // Flags go to the host as four-byte integers of 0 or 1, although boolean results come back as
  // one byte.
  int32_t v = add ? 1 : 0;
  NoCall(5084, {&m, &c, &v});
}
void CollectAlpha(int32_t m, int32_t c, bool atoms, bool bonds) {
  int32_t a = atoms ? 1 : 0, b = bonds ? 1 : 0;
  NoCall(5086, {&m, &c, &a, &b});
}
void SelectChemGroup(int32_t atom, int32_t bond) { NoCall(5123, {&atom, &bond}); }

void LayoutMol(int32_t m, double length) { host::LayoutMol(g_callback, m, length); }
void LayoutRxn(int32_t r, bool standard, double length, double left, double top, double right, double bottom) {
  host::LayoutRxn(g_callback, r, standard, length, left, top, right, bottom);
}
void SetSketchDisplayHydrogens(int32_t s, int32_t m) { NoCall(5147, {&s, &m}); }
void SetDefaultMolFont(const char* face, int32_t size, int32_t style) {
  host::SetDefaultMolFont(g_callback, face, size, style);
}

void DeleteRGroup(int32_t g) { NoCall(5098, {&g}); }
int32_t GetTotalRGroups(int32_t s) { return IntCall(5100, {&s}); }
int32_t GetRGroupIDFromRNumber(int32_t s, int32_t n) { return IntCall(5101, {&s, &n}); }
int32_t GetRGroupIDFromIndex(int32_t s, int32_t i) { return IntCall(5102, {&s, &i}); }
int32_t GetRGroupNumber(int32_t g) { return IntCall(5103, {&g}); }
int32_t GetRGroupMemberTotal(int32_t g) { return IntCall(5104, {&g}); }
int32_t GetRGroupMemberSkObjID(int32_t g, int32_t i) { return IntCall(5105, {&g, &i}); }
int32_t GetRGroupLabelTotal(int32_t a) { return IntCall(5106, {&a}); }
int32_t GetRGroupFromLabel(int32_t a, int32_t i) { return IntCall(5107, {&a, &i}); }
void AddRGroupToLabel(int32_t a, int32_t n) { NoCall(5108, {&a, &n}); }
void RemoveRGroupFromLabel(int32_t a, int32_t n) { NoCall(5109, {&a, &n}); }
bool RemoveRgroupLogic(int32_t s, int32_t n) { return BoolCall(5238, {&s, &n}); }
int32_t CreateRGroup(int32_t s, int32_t n) { return IntCall(5097, {&s, &n}); }
int32_t AddRGroupMember(int32_t g, int32_t m) { return IntCall(5099, {&g, &m}); }
std::string GetRGroupOccurrence(int32_t g) { return StrCall(5110, {&g}); }
void SetRGroupOccurrence(int32_t g, const char* t) { NoCall(5111, {&g, const_cast<char*>(t)}); }
bool GetRGroupRestH(int32_t g) { return BoolCall(5112, {&g}); }
void SetRGroupRestH(int32_t g, bool on) {
  // Widened to four bytes for the host, in contrast to GetRGroupRestH, which reads a single byte
  // back.
  int32_t v = on ? 1 : 0;
  NoCall(5113, {&g, &v});
}
// A failed call gives 0 here, not the -1 of GetRGroupNumber.
int32_t GetRGroupDependency(int32_t g) { return IntCall(5114, {&g}); }
void SetRGroupDependency(int32_t g, int32_t n) { NoCall(5115, {&g, &n}); }
void SetAtomSubstCount(int32_t a, int32_t n) { NoCall(5046, {&a, &n}); }
// As with GetBondAtomIds, the coordinates keep the caller's values when the host does not answer.
void GetAtomCoords(int32_t a, double* x, double* y, double* z) { NoCall(5039, {&a, x, y, z}); }

bool MapMolToMol(int32_t mode, int32_t hit, int32_t query) { return BoolCall(8102, {&mode, &hit, &query}); }
void SetSSSMarkColor(int32_t r, int32_t g, int32_t b) { NoCall(8103, {&r, &g, &b}); }
void SetSSSMarkCollection(int32_t c) { NoCall(8104, {&c}); }
std::string GetMolFormula(int32_t m) { return StrCall(8105, {&m}); }
double GetMolWeight(int32_t m) { return RealCall(8106, {&m}); }
bool AreMoleculesEqual(int32_t a, int32_t b) { return BoolCall(8151, {&a, &b}); }
void AddMolMultipleQueryInfo(int32_t h, int32_t q, int32_t f) { NoCall(8152, {&h, &q, &f}); }
void RemoveMolMultipleQueryInfo(int32_t h) { NoCall(8153, {&h}); }
int32_t GetCorrespondingAtomId(int32_t h, int32_t q, int32_t a) { return IntCall(8154, {&h, &q, &a}); }

int32_t RefreshActiveDbId() {
  if (g_services.refreshActiveDbId) return g_services.refreshActiveDbId();
  // The default asks the host for the active database's name and then for the id of that name;
  // nothing is cached, so the answer follows a switch made elsewhere.
  std::string name = host::GetActiveDbName(g_callback);
  return host::GetIdFromDbName(g_callback, name.c_str());
}
bool SwitchToDb(int32_t db) {
  if (g_services.switchToDb) return g_services.switchToDb(db);
  // The default pushes only when the database really changes: with 3 active, a switch to 3
  // succeeds without a push and a switch to 4 pushes 4.
  if (db == RefreshActiveDbId()) return true;
  return host::PushDb(g_callback, db);
}
int32_t GetFieldFromPathName(const char* path) {
  if (g_services.getFieldFromPathName) return g_services.getFieldFromPathName(path);
  return host::GetFieldFromPathName(g_callback, path);
}
bool IsDbLocal() {
  if (g_services.isDbLocal) return g_services.isDbLocal();
  return host::IsDbLocal(g_callback);
}
int32_t OpenDb(const char* path) {
  if (g_services.openDb) return g_services.openDb(path);
  return host::OpenDb(g_callback, path);
}
void CloseDb(int32_t db) {
  // The return ends the function after the service has run, so the database is not closed a second
  // time by the host call below.
  if (g_services.closeDb) return g_services.closeDb(db);
  host::CloseDb(g_callback, db);
}
bool CallPLRoutine(const char* module, const char* routine, std::string* argument) {
  if (g_services.callPLRoutine) return g_services.callPLRoutine(module, routine, argument);
  return host::CallPLRoutine(g_callback, module, routine, argument);
}

void ReportError(int16_t category, int32_t id, bool withHelp, int32_t severity) {
  // The default shows nothing: it only remembers category and id for GetLastError, and the help
  // flag and the severity are dropped.
  if (g_services.reportError) return g_services.reportError(category, id, withHelp, severity);
  g_lastCategory = category;
  g_lastId = id;
}
void ReportErrorText(int16_t category, int32_t id, const char* text, bool withHelp, int32_t severity) {
  // As in ReportError, but here the default loses the text as well, so only the category and id
  // can be asked for later.
  if (g_services.reportErrorText) return g_services.reportErrorText(category, id, text, withHelp, severity);
  g_lastCategory = category;
  g_lastId = id;
}
void GetLastError(int16_t* category, int32_t* id) {
  // Reporting, reading and resetting belong together: an add-in that installs just reportError
  // would leave the values read here untouched by its reports.
  if (g_services.getLastError) return g_services.getLastError(category, id);
  *category = g_lastCategory;
  *id = g_lastId;
}
void ResetLastError() {
  if (g_services.resetLastError) return g_services.resetLastError();
  // Id 0 is what both the start and a reset have in common; the category differs between them.
  g_lastCategory = 1;
  g_lastId = 0;
}
std::string FormatStringId(int32_t id, const char* arg) {
  if (g_services.formatStringId) return g_services.formatStringId(id, arg);
  return std::to_string(id) + " " + (arg ? arg : "");
}
bool ExportInterrupted() {
  if (g_services.exportInterrupted) return g_services.exportInterrupted();
  // Without the add-in's own check the host is asked whether the user has interrupted.
  return QELUserInterrupt();
}
void SetStatusLineId(int32_t line, int32_t id) {
  // There is no default: without the service the status line stays as it is.
  if (g_services.setStatusLineId) g_services.setStatusLineId(line, id);
}
void SetStatusLine(int32_t line, const char* text) {
  if (g_services.setStatusLine) g_services.setStatusLine(line, text);
}
std::string GetProfileText(const char* section, const char* key, const char* fallback) {
  if (g_services.getProfileText) return g_services.getProfileText(section, key, fallback);
  // The default holds at most 255 characters and the terminator; a longer value is cut off. An
  // installed service has no such limit here.
  char text[256] = "";
  GetPrivateProfileString(section, key, fallback, text, sizeof text, "VOKASAR.INI");
  return text;
}
int32_t GetProfileNumber(const char* section, const char* key, int32_t fallback) {
  if (g_services.getProfileNumber) return g_services.getProfileNumber(section, key, fallback);
  // The profile function returns an unsigned number, so the cast brings a negative setting back:
  // -3 arrives as 4294967293 and becomes -3 again.
  return static_cast<int32_t>(GetPrivateProfileInt(section, key, fallback, "VOKASAR.INI"));
}
void MessageBoxId(int32_t id) {
  // Without the service no box appears and the caller simply goes on, so a headless run is not
  // held up by a message.
  if (g_services.messageBoxId) g_services.messageBoxId(id);
}

}  // namespace quadrel
