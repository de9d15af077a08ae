/*
 * Switches add-ins on and off by calling named routines in their own programs and turning the
 * numeric answers into result codes. Requests come by id: the id's record supplies the program
 * name, the callbacks in services_ do the host's part, and programs_ keeps the running, disabled
 * and lock marks. Disabling changes marks only when the program has not refused, while enabling
 * clears them before the program starts.
 */
#include "addins/vokaaim/addin_enabling.h"

#include "addins/vokaaim/install_engine.h"

#include <cstdlib>
#include <utility>

namespace vokaaim {

namespace {

// A program that never lets go of its last use must not hang the host.
constexpr int kMaxUnloadCalls = 1000;

}  // namespace

AddInProgramControl::AddInProgramControl(AddInPrograms* programs, AddInHostServices services)
    : programs_(programs), services_(std::move(services)) {}

// The text is argument and then answer, so a copy is taken; an answer without a leading number
// counts as 0.
bool AddInProgramControl::CallRoutine(const std::string& program, const std::string& routine, std::string text,
                                      long* answer) {
  if (!services_.callRoutine || !services_.callRoutine(program, routine, &text)) return false;
  *answer = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

long AddInProgramControl::UnloadProgram(const std::string& program) {
  long answer = 0;
  // 0 means one use was released, so the call is repeated; without a terminate callback the -1
  // ends the loop at once.
  for (int i = 0; i < kMaxUnloadCalls && answer == 0; ++i) answer = services_.terminate ? services_.terminate(program) : -1;
  return answer;
}

std::string AddInProgramControl::FindProgramFile(const std::string& program) {
  std::string file = program + ".EPL";
  std::vector<std::string> places;
  if (services_.startupDirectory) places.push_back(services_.startupDirectory());
  if (services_.addInDirectories) {
    std::vector<std::string> more = services_.addInDirectories();
    places.insert(places.end(), more.begin(), more.end());
  }
  for (const std::string& directory : places) {
    // An empty directory would leave a bare file name, to be looked up in the current directory.
    if (!directory.empty() && FileExists(directory + file)) return directory + file;
  }
  return std::string();
}

std::string AddInProgramControl::GetAddInProgramPath(const std::string& id) {
  AddInRecord record;
  if (!programs_->ReadRecord(id, &record) || record.program.empty()) return std::string();
  std::string path = FindProgramFile(record.program);
  // Strips the program name and ".EPL": for program ABC, "C:\PL\ABC.EPL" has 13 characters, and 13
  // - 3 - 4 = 6 leaves "C:\PL\" as the result. With an empty path the unsigned subtraction wraps
  // to a huge length, and substr returns an empty string.
  return path.substr(0, path.size() - record.program.size() - 4);
}

long AddInProgramControl::DisableAddIn(const std::string& id, bool lock, const std::string& lockText, bool byUser) {
  if (!programs_->Initialised()) return kAddInNoProgram;
  AddInRecord record;
  if (!programs_->ReadRecord(id, &record)) return kAddInNotRegistered;
  if (record.program.empty()) return kAddInNoProgram;
  long answer = 0;
  if (!CallRoutine(record.program, id + "Disable", byUser ? "TRUE" : "FALSE", &answer)) return kAddInNoProgram;
  if (answer == kAddInRefused) return kAddInRefused;
  // From here on the add-in counts as stopped and disabled, even if unloading its program fails
  // below.
  programs_->DropRunningMark(id);
  programs_->MarkDisabled(id);
  long result = kAddInNoProgram;
  if (answer == kAddInKeepLoaded) {
    result = kAddInKeepLoaded;
  } else if (answer == kAddInUnloadMe) {
    result = UnloadProgram(record.program) == 1 ? kAddInOk : kAddInNotUnloaded;
  }
  if (lock && (result == kAddInOk || result == kAddInKeepLoaded) && !lockText.empty())
    programs_->SetLockText(id, lockText);
  return result;
}

std::vector<std::string> AddInProgramControl::RegisteredIds() {
  std::vector<std::string> ids;
  for (std::string id = programs_->GetFirstAddIn(); !id.empty(); id = programs_->GetNextAddIn())
    ids.push_back(id.substr(0, kAddInIdMax));
  return ids;
}

bool AddInProgramControl::DisableAllAddIns() {
  bool ok = true;
  for (const std::string& id : RegisteredIds()) {
    if (!programs_->IsAddInRunning(id)) continue;
    long code = DisableAddIn(id, false, std::string());
    // kAddInNotUnloaded is no failure here: the add-in is disabled although its program stays in
    // memory.
    if (code == kAddInRefused || code == kAddInNoProgram) ok = false;
  }
  return ok;
}

long AddInProgramControl::EnableAddIn(const std::string& id, bool unlock) {
  if (!programs_->Initialised()) return kAddInNoProgram;
  if (programs_->IsAddInRunning(id)) return kAddInAlreadyRunning;
  if (unlock) {
    programs_->ClearLock(id);
  } else {
    std::string text = programs_->LockText(id);
    if (!text.empty()) {
      if (services_.warn) services_.warn(text);
      return kAddInLocked;
    }
  }
  // SetAddInRunning turns down an id that still carries this mark, so it goes before the program
  // starts.
  programs_->ClearDisabled(id);
  AddInRecord record;
  if (!programs_->ReadRecord(id, &record) || record.program.empty()) return kAddInNoProgram;
  // A loaded program with several members is asked to enable this one and is not reloaded under
  // the others.
  if (programs_->IsAddInInSet(id) && services_.isLoaded && services_.isLoaded(record.program)) {
    long answer = 0;
    if (!CallRoutine(record.program, id + "Enable", std::string(), &answer)) return kAddInNoProgram;
    return answer == kAddInEnabledByRoutine ? kAddInOk : kAddInNotStarted;
  }
  UnloadProgram(record.program);
  std::string path = FindProgramFile(record.program);
  if (path.empty() || !services_.run) return kAddInNotStarted;
  return services_.run(path) != 0 ? kAddInOk : kAddInNotStarted;
}

bool AddInProgramControl::EnableAllAddIns() {
  bool ok = true;
  for (const std::string& id : RegisteredIds()) {
    long code = EnableAddIn(id, true);
    if (code == kAddInNotStarted || code == kAddInNoProgram) ok = false;
  }
  return ok;
}

long AddInProgramControl::DeinstallAddIn(const std::string& id) {
  if (!programs_->Initialised()) return kAddInNoProgram;
  AddInRecord record;
  if (!programs_->ReadRecord(id, &record)) return kAddInNotRegistered;
  if (record.program.empty()) return kAddInNoProgram;
  long answer = 0;
  if (!CallRoutine(record.program, "DeinstallAddInProgram", std::string(), &answer)) return kAddInNoProgram;
  if (answer == kAddInRefused || answer == kAddInRoutineStopped) return answer;
  long last = UnloadProgram(record.program);
  long count = programs_->GetAddInSetMemberCount(record.title);
  // Unloading takes the whole set down, so each member's running mark is cleared, not just that of
  // id.
  for (long i = count; i >= 1; --i) {
    std::string member = programs_->GetAddInSetMember(record.title, i).substr(0, kAddInIdMax);
    if (!member.empty()) programs_->ClearAddInRunning(member);
  }
  return last == 1 ? kAddInOk : kAddInNotUnloaded;
}

}  // namespace vokaaim
