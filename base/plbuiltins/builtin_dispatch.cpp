// The two group dispatchers of the database program's built-ins and their
// installation over the groups the drawing program shares.
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/plbuiltins/gui_builtins.h"

#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/host/draw_program_intrinsics.h"
#include "vokalib/builtins/core_builtins.h"


namespace {

constexpr int kWindowGroupFirst = 7000;
constexpr int kWindowGroupCount = 52;
constexpr int kSpecificGroupFirst = 8000;
constexpr int kSpecificGroupCount = 214;
// The host kind the add-in libraries ask for (GetVOKAApplication): 0 is the
// database program.
constexpr int kHostKindNumber = 8184;
constexpr int kBaseHostKind = 0;

// Indices of group 8000 that belong to the library's own built-ins.
bool IsLibraryIndex(int index) {
  static const int kRanges[][2] = {{67, 67},   {74, 108},  {114, 129}, {136, 137}, {145, 145},
                                   {151, 159}, {161, 162}, {165, 167}, {178, 179}, {182, 184},
                                   {192, 192}, {205, 207}};
  for (const auto& r : kRanges)
    if (index >= r[0] && index <= r[1]) return true;
  return false;
}

// The structure built-ins that the drawing program's group serves for both
// programs (mapping, marking, formula, weight, equality, query info).
bool IsSharedStructureNumber(int number) {
  return (number >= 8102 && number <= 8106) || (number >= 8151 && number <= 8154);
}

// Serves the number inside a lock state of its own: a built-in of an outer
// call (whose trigger runs this program) keeps its form locked meanwhile,
// and whatever lock this built-in left behind is released.
void Serve(int number, XILArgs* args) {
  PLFormObjLock outer = TakePLFormObjLock();
  (void)(ServeFormBuiltin(number, args) || ServeAttributeBuiltin(number, args) ||
         ServeTableBuiltin(number, args) || ServeDataBuiltin(number, args) ||
         ServeDatabaseBuiltin(number, args) || ServeWindowBuiltin(number, args) ||
         ServePrintBuiltin(number, args));
  UnlockPLFormObject();
  RestorePLFormObjLock(outer);
}

}  // namespace

bool IsBaseBuiltinNumber(int number) {
  if (number >= kWindowGroupFirst && number < kWindowGroupFirst + kWindowGroupCount)
    return number != 7028;  // SetDataFilterPref does nothing
  if (number >= kSpecificGroupFirst && number < kSpecificGroupFirst + kSpecificGroupCount)
    return !IsLibraryIndex(number - kSpecificGroupFirst);
  return false;
}

void BaseWindowDispatcher(XILArgs* args, int index) {
  if (args == nullptr || index < 0 || index >= kWindowGroupCount) return;
  int number = kWindowGroupFirst + index;
  if (!IsBaseBuiltinNumber(number)) return;
  Serve(number, args);
}

void BaseSpecificDispatcher(XILArgs* args, int index) {
  if (args == nullptr || index < 0 || index >= kSpecificGroupCount) return;
  int number = kSpecificGroupFirst + index;
  if (IsSharedStructureNumber(number)) {
    pl::PLDispatchGroup8000(args, index);
    return;
  }
  if (number == kHostKindNumber) {
    ArgsOf(args).SetInt(kBaseHostKind);
    return;
  }
  // The database core's own numbers of this group (fonts, structures of a
  // field, databases opened with full information, remote configuration)
  // are served by the core the program is built on, as for the add-ins.
  if (IsLibraryIndex(index)) {
    vokalib_builtins::ServeCoreBuiltin(number, args);
    return;
  }
  if (!IsBaseBuiltinNumber(number)) return;
  Serve(number, args);
}

void InstallBasePLGroups() {
  pl::PLSetHostProgram(pl::kPLBaseProgram);
  pl::SetPLBaseWindowDispatcherCallback(BaseWindowDispatcher);
  pl::SetPLBaseSpecificDispatcherCallback(BaseSpecificDispatcher);
  // The program's own cursor, title, toolbar and menu-item built-ins over
  // the host's group 4000.
  InstallBaseGuiBuiltins();
  // The database core's user-data services: the add-ins a program loads
  // keep their entries in the open database through them. (The core's
  // group is registered when the interpreter starts.)
  vokalib_builtins::InstallCoreHostServices();
}
