// Form window, trigger context and settings built-ins: the databases open
// in form windows, the current form window's mode, mode buttons and
// toolbar, the values of the running trigger, queued PL calls and the
// program settings. They act on the current window: the one of the PL
// request being run, else the current form window, else the active one.
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/plbuiltins/current_form_window.h"

#include "base/browse/cell_entry.h"
#include "base/database/open_database.h"
#include "base/forms/table_screen.h"
#include "base/settings/access_setting.h"
#include "base/settings/apply_settings.h"
#include "base/settings/settings_files.h"
#include "base/settings/settings_store.h"
#include "base/settings/window_settings.h"
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/program_entry.h"
#include "base/triggers/object_triggers.h"
#include "base/triggers/pl_work_queue.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/file_dialogs.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_utils.h"
#include "core/printing/printing.h"
#include "pl/host/pl_status_callback.h"
#include "platform/platform.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Each built-in reaches ServeWindowBuiltin as a number and an argument block, and its answer goes
// back into the same block. Helpers that need a window construct a CurrentFormWindow and test its
// record first, so a missing window gives a default or no action. Closing a window, changing its
// mode and calling PL back are queued through DeferPLChange instead of being done inside the call.
// Integer settings pass through RuleOf, which decides whether an id is open to PL and how its
// number is translated before AccessSetting reads or stores it.
constexpr int32_t kMaxOpenDatabases = 6;
// Added on the way out and subtracted on the way in, so internal id 3 is 5558 to a PL program.
// Every id taken from or given to PL must cross this offset exactly once.
constexpr int32_t kPLDatabaseIdOffset = 5555;
constexpr size_t kFileNameMax = 255;
constexpr int32_t kMsgMaxWindows = 5070;
constexpr int32_t kOriginalSettingsFile = 5674;
constexpr int32_t kSettingsExtension = 47;
constexpr int32_t kDocumentDir = 91;
constexpr int32_t kNameMax = 255;

// Counts entries from 0 up to the first negative database id, so the open entries must be
// contiguous. The bound of 12 ends the scan even if no negative id turns up.
int32_t OpenDatabaseCount() {
  int32_t n = 0;
  while (n < kMaxOpenDatabases * 2 && GetFormWindowEntryDB(n) >= 0) ++n;
  return n;
}

// The limit is tested before the name, so with six databases open even an empty name brings up the
// message. Built-in 7000 passes 1 for checkEmbeddedPL and 7032 passes 0.
void OpenDbFile(const BuiltinArgs& a, int32_t checkEmbeddedPL) {
  if (OpenDatabaseCount() >= kMaxOpenDatabases) {
    QELErrorWindow(QELGetActiveWindow(), kMsgMaxWindows, nullptr, nullptr);
    return;
  }
  std::string name = a.Str(0);
  // The cut comes before the extension is added, so a bare name of 300 characters ends up 258
  // long.
  if (name.size() > kFileNameMax) name.resize(kFileNameMax);
  if (name.empty()) return;
  // A bare name gets the extension of database files.
  size_t slash = name.find_last_of("/\\");
  size_t dot = name.find_last_of('.');
  // A dot counts as an extension only after the last slash. In C:\my.dir\rows the dot is at 5 and
  // the slash at 9, so .db is added, while rows.old stays as it is.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".db";
  OpenDatabaseFile(name.c_str(), checkEmbeddedPL);
}

void UpdateFormWindow() {
  // No screen update is forced while a print job is running.
  if (QELIsPrintingOn()) return;
  QELWindowRecord* w = GetTargetFormWindow();
  if (w != nullptr) QELUpdateWindow(w);
}

// The form is named by its PL id, but the mode it is drawn in comes from the current window, or is
// 1 when there is none.
void CopyFormToClipboard(const BuiltinArgs& a) {
  QELGlobalHandle form = PLFormHandleOf(a.Int(0));
  if (form == 0) return;
  int32_t mode = 1;
  {
    // The inner block ends the life of w before the metafile is made; only the mode number is
    // carried out of it.
    CurrentFormWindow w;
    if (w.record() != nullptr) mode = w.record()->mode;
  }
  CopyFormAsMetafile(form, mode);
}

// Answers 1 without a window, the same default that CopyFormToClipboard uses.
int32_t FormWindowMode() {
  CurrentFormWindow w;
  return w.record() != nullptr ? w.record()->mode : 1;
}

void GetTriggerCell(const BuiltinArgs& a) {
  int32_t row = 0, column = 0;
  GetTriggerRowColumn(&row, &column);
  // Rows and columns count from 0 inside and from 1 in PL, so the first cell (0, 0) is reported as
  // (1, 1).
  a.SetIntRef(0, row + 1);
  a.SetIntRef(1, column + 1);
}

bool GetTriggerMousePoint(const BuiltinArgs& a) {
  // Both outputs are cleared first, so a trigger without a mouse point leaves 0.0 in each beside
  // the false answer.
  a.SetRealRef(0, 0.0);
  a.SetRealRef(1, 0.0);
  const POINT* p = GetTriggerPoint();
  if (p == nullptr) return false;
  a.SetRealRef(0, DeciPointsToPLUnits(p->x));
  a.SetRealRef(1, DeciPointsToPLUnits(p->y));
  return true;
}

void SetModeButtonLabels(const BuiltinArgs& a) {
  CurrentFormWindow w;
  // RelabelModeButtons takes no window argument, so w has to stay alive until it has returned.
  if (w.record() == nullptr) return;
  const char* labels[4] = {a.Str(0), a.Str(1), a.Str(2), a.Str(3)};
  RelabelModeButtons(labels);
}

void EnableModeButtons(const BuiltinArgs& a) {
  CurrentFormWindow w;
  if (w.record() == nullptr) return;
  SetModeButtonStates(a.Bool(0), a.Bool(1), a.Bool(2), a.Bool(3));
}

// A negative height only asks: nothing is set and the present height is answered. Without a window
// the answer is 0.
int32_t ChangeToolbarHeight(const BuiltinArgs& a) {
  CurrentFormWindow w;
  if (w.record() == nullptr) return 0;
  int32_t height = a.Int(0);
  if (height >= 0) SetToolbarHeight(height);
  // Read after the change, so PL gets the height the record now holds, not simply the one it asked
  // for.
  return w.record()->toolbarHeight;
}

// Unlike FormWindowMode, a missing window raises a built-in error here as well as answering 0,
// which is neither of the two unit numbers.
int32_t FormUnits() {
  CurrentFormWindow w;
  if (w.record() == nullptr) {
    BuiltinError(kBuiltinErrNoWindow);
    return 0;
  }
  // PL counts 1 inches and 2 centimetres, the ruler the other way round.
  return w.record()->rulers.units == 1 ? 2 : 1;
}

void FormWindowName(const BuiltinArgs& a) {
  char name[kNameMax + 1] = "";
  GetCurFormName(name, sizeof name);
  a.SetStr(name);
}

void EndFormTextEdit() {
  CurrentFormWindow w;
  if (w.record() != nullptr) FinishTextEdit(w.record()->form, w.record()->mode);
}

// The open databases by their PL ids (internal id + 5555) and 1-based
// positions.
int32_t OpenDbId(int32_t index) {
  // PL positions run from 1 to the count; 0 or anything past the end answers -1. Position 1 reads
  // entry 0, and if that holds internal id 2 the answer is 5557.
  if (index < 1 || index > OpenDatabaseCount()) return -1;
  int32_t id = GetFormWindowEntryDB(index - 1);
  return id >= 0 ? id + kPLDatabaseIdOffset : -1;
}

// The inverse of OpenDbId: 5557 becomes internal id 2, and if that is found at entry 0 the answer
// is 1. As positions start at 1, 0 is free to mean not open.
int32_t OpenDbIndex(int32_t plId) {
  int32_t index = FindFormWindowEntry(plId - kPLDatabaseIdOffset);
  return index >= 0 ? index + 1 : 0;
}

// Settings by id. Boolean ids read and store 0 or 1; the atom-map ids
// apply the current window's display again afterwards; 405 exchanges 1
// and 2; 406 only takes a number of menu 37 (the store checks it).
enum class SettingRule { kNone, kBoolean, kBooleanMap, kValueMap, kValue, kExchanged, kMenuNumber };

// This list is the gate for GetProgramSetting and SetProgramSetting: an id not named here is kNone
// and both refuse it. The real-valued ids 308 and 309 are left out because RealSetting serves
// them. A new id needs a case here before PL can reach it.
SettingRule RuleOf(int32_t id) {
  switch (id) {
    case 101: case 102: case 104: case 105: case 106: case 107: case 108: case 109:
    case 301: case 302: case 303: case 304: case 306: case 307: case 310: case 401: case 402:
      return SettingRule::kBoolean;
    case 201: case 203: case 204: case 206: case 207: case 209:
      return SettingRule::kBooleanMap;
    case 202: case 205: case 208:
      return SettingRule::kValueMap;
    case 305: return SettingRule::kValue;
    case 405: return SettingRule::kExchanged;
    case 406: return SettingRule::kMenuNumber;
    default: return SettingRule::kNone;
  }
}

bool ReadSetting(int32_t id, int32_t* out) {
  int32_t flag = 0, value = 0;
  // Both outputs start at 0 and the nonzero one wins, with the flag first, so the caller need not
  // know which of the two AccessSetting fills for an id.
  if (!AccessSetting(0, id, &flag, &value, nullptr, nullptr, nullptr, nullptr, nullptr)) return false;
  *out = flag != 0 ? flag : value;
  return true;
}

bool GetProgramSetting(const BuiltinArgs& a) {
  // Cleared before any test, so a refused or unreadable id leaves 0 in the output beside the false
  // answer.
  a.SetIntRef(1, 0);
  SettingRule rule = RuleOf(a.Int(0));
  int32_t v = 0;
  if (rule == SettingRule::kNone || !ReadSetting(a.Int(0), &v)) return false;
  if (rule == SettingRule::kBoolean || rule == SettingRule::kBooleanMap) v = v != 0 ? 1 : 0;
  // Swaps 1 and 2 and passes other stored numbers through. SetProgramSetting makes the same swap,
  // so a value PL writes reads back unchanged: 1 is stored as 2 and read as 1.
  if (rule == SettingRule::kExchanged) v = v == 1 ? 2 : (v == 2 ? 1 : v);
  a.SetIntRef(1, v);
  return true;
}

void ApplyCurrentAtomMaps() {
  CurrentFormWindow w;
  // Without a window there is nothing to redraw; the setting has been stored all the same.
  if (w.record() != nullptr) ApplyAtomMapSettings(w.record());
}

// Turns the number into its stored form first, then stores it, and only after a successful store
// refreshes the display. A refused id or number changes nothing.
bool SetProgramSetting(const BuiltinArgs& a) {
  int32_t id = a.Int(0);
  int32_t v = a.Int(1);
  SettingRule rule = RuleOf(id);
  switch (rule) {
    case SettingRule::kNone: return false;
    case SettingRule::kBoolean:
    case SettingRule::kBooleanMap: v = v != 0 ? 1 : 0; break;
    case SettingRule::kExchanged:
      // Checked before the swap, which would otherwise turn every number but 1 into 1.
      if (v != 1 && v != 2) return false;
      v = v == 1 ? 2 : 1;
      break;
    default: break;
  }
  // The same number goes in through both pointers, so it does not matter which of them the store
  // reads for this id.
  int32_t flag = v, value = v;
  if (!AccessSetting(1, id, &flag, &value, nullptr, nullptr, nullptr, nullptr, nullptr)) return false;
  if (rule == SettingRule::kBooleanMap || rule == SettingRule::kValueMap) ApplyCurrentAtomMaps();
  return true;
}

// Serves both directions for ids 308 and 309 alone. A read of another id puts 0.0 in the output,
// while a refused write leaves its argument untouched.
bool RealSetting(const BuiltinArgs& a, bool set) {
  int32_t id = a.Int(0);
  if (id != 308 && id != 309) {
    if (!set) a.SetRealRef(1, 0.0);
    return false;
  }
  double value = set ? a.Real(1) : 0.0;
  if (!AccessSetting(set ? 1 : 0, id, nullptr, nullptr, &value, nullptr, nullptr, nullptr, nullptr)) return false;
  if (!set) a.SetRealRef(1, value);
  return true;
}

// A given name saves under that name and makes it current; an empty one saves to the current file
// in its own directory.
bool SaveSettingsFile(const BuiltinArgs& a) {
  ProgramSettings* settings = GetSessionSettings();
  if (settings == nullptr) return false;
  const char* name = a.Str(0);
  if (name[0] != '\0') {
    // The file becomes the current one only once it holds the settings: a
    // name that cannot be written leaves later saves going where they went.
    if (!WriteSettingsFile(settings, name, kDocumentDir)) return false;
    SetCurrentSettingsFile(name, kDocumentDir);
    return true;
  }
  char original[64] = "";
  QELLoadString(kOriginalSettingsFile, original, sizeof original);
  // The file the program came with is never overwritten unasked.
  if (std::strcmp(GetCurrentSettingsFileName(), original) == 0) return false;
  return WriteSettingsFile(settings, GetCurrentSettingsFileName(), GetCurrentSettingsFileDir()) != 0;
}

bool LoadSettingsFile(const BuiltinArgs& a) {
  ProgramSettings* settings = GetSessionSettings();
  if (settings == nullptr) return false;
  char chosen[261] = "";
  // An empty name asks the user with the file dialog, and cancelling it answers false before
  // anything has changed.
  if (a.Str(0)[0] == '\0') {
    if (!QELGetFile(GetTargetFormWindow(), kSettingsExtension, kDocumentDir, chosen, 0, -1, nullptr)) return false;
  } else {
    // At most 260 characters are copied into the zeroed 261-byte buffer, so the last byte stays as
    // the terminator.
    std::strncpy(chosen, a.Str(0), sizeof chosen - 1);
  }
  // The file is read into a separate record, so a failed read leaves the session settings and the
  // current file name as they were.
  auto fresh = std::make_unique<ProgramSettings>();
  if (!ReadSettingsFile(fresh.get(), chosen, kDocumentDir)) return false;
  *settings = *fresh;
  // Runs after the copy because it applies the session record itself.
  ApplyProgramSettings(settings);
  SetCurrentSettingsFile(chosen, kDocumentDir);
  return true;
}

}  // namespace

// The return value tells only whether the number belongs here: 1 means served, even if the
// built-in itself failed, and 0 means it is none of these. Success or failure reaches PL through
// the result stored in a. A case with a result must set it before returning.
int ServeWindowBuiltin(int number, XILArgs* args) {
  BuiltinArgs a = ArgsOf(args);
  switch (number) {
    case 7000: OpenDbFile(a, 1); return 1;
    case 7032: OpenDbFile(a, 0); return 1;
    // Queued, since the PL program making the call may still be working with this window.
    case 7001: DeferPLChange(kQueueCloseFormWindow, 0, 0, nullptr); return 1;
    case 7002: UpdateFormWindow(); return 1;
    case 7007: CopyFormToClipboard(a); return 1;
    case 7010: DeferPLChange(kQueueChangeMode, 0, a.Int(0), nullptr); return 1;
    case 7011: a.SetInt(FormWindowMode()); return 1;
    case 7012: EnableModeButtons(a); return 1;
    case 7013: a.SetInt(GetTriggerObjectRef()); return 1;
    case 7014: GetTriggerCell(a); return 1;
    case 7017: SetModeButtonLabels(a); return 1;
    case 7018: pl::SetStatusTriggerStrByStatusId(a.Str(0)); return 1;
    case 7020: a.SetInt(FormUnits()); return 1;
    case 7026: a.SetInt(ChangeToolbarHeight(a)); return 1;
    case 7027: SetShowHostErrorsSetting(a.Bool(0) ? 1 : 0); return 1;
    case 7040: a.SetInt(OpenDatabaseCount()); return 1;
    case 7041: a.SetInt(OpenDbId(a.Int(0))); return 1;
    case 7042: a.SetInt(OpenDbIndex(a.Int(0))); return 1;
    // The PL id is brought back to the internal one here, as the window functions know nothing of
    // the offset.
    case 7043: a.SetBool(ShowFormWindowOfDB(a.Int(0) - kPLDatabaseIdOffset, a.Bool(1) ? 1 : 0) != 0); return 1;
    case 7044: a.SetBool(ActivateFormWindowOfDB(a.Int(0) - kPLDatabaseIdOffset) != 0); return 1;
    case 7045: EndFormTextEdit(); return 1;
    case 7046: a.SetInt(GetToolbarHeight()); return 1;
    case 7051: a.SetBool(GetTriggerMousePoint(a)); return 1;
    case 8133: DeferPLChange(kQueuePLTriggerCallback, 0, 0, a.Str(0)); return 1;
    // Without a window: the active one is used when the call runs.
    case 8208: DeferPLChange(-kQueuePLTriggerCallback, 0, 0, a.Str(0)); return 1;
    case 8149: FormWindowName(a); return 1;
    case 8199: a.SetBool(GetProgramSetting(a)); return 1;
    case 8200: a.SetBool(SetProgramSetting(a)); return 1;
    case 8201: a.SetBool(RealSetting(a, false)); return 1;
    case 8202: a.SetBool(RealSetting(a, true)); return 1;
    case 8203: a.SetBool(SaveSettingsFile(a)); return 1;
    case 8204: a.SetBool(LoadSettingsFile(a)); return 1;
    default: return 0;
  }
}
