/*
 * Keeps the register of add-ins in a profile file: names and records by id, programs by set title,
 * member lists by program, the running, disabled and lock marks, and counters beside them. Nothing
 * is cached, so each query reads the file again, and a change has to write the entries and the
 * matching counter together. Registration, enumeration and removal do nothing useful until
 * InitAddInManager has run for the current host. Walking a list uses one shared enumeration
 * buffer, so a caller has to finish one walk before starting another. Members of a set share one
 * program and are removed together.
 */
#include "addins/vokaaim/addin_programs.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>
#include <utility>

#include "platform/profile.h"

namespace vokaaim {
namespace {

const char kManager[] = "Add-in Manager";
const char kInstalled[] = "Installed Add-ins";
const char kExecuting[] = "Executing Add-ins";
const char kSets[] = "Add-in sets";
// IsAddInRunning compares the whole value with this text, so an entry with other contents counts
// as not running.
const char kRunningMark[] = "IMOSP";
const char kDisabledMark[] = "PT";

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Cut(std::string s) {
  if (s.size() > 255) s.resize(255);
  return s;
}

}  // namespace

AddInPrograms::AddInPrograms(std::string profile, EnumerationBuffer* enumeration)
    : profile_(std::move(profile)), enumeration_(enumeration) {}

// The prefix keeps the lists of the two hosts apart in one profile: "NmInfo" becomes "VOKA/Draw
// NmInfo" or "VOKA/Base NmInfo".
std::string AddInPrograms::Section(const char* what) const {
  return std::string(drawHost_ ? "VOKA/Draw " : "VOKA/Base ") + what;
}

// A missing key and an empty value both come back as an empty string, so callers take empty to
// mean absent. The profile call also strips one pair of quotes around the value, which ReadRecord
// counts on.
std::string AddInPrograms::Get(const std::string& section, const std::string& key) const {
  char buf[2048] = {};
  GetPrivateProfileString(section.c_str(), key.c_str(), "", buf, sizeof buf, profile_.c_str());
  return buf;
}

// A null value deletes the key; the methods that clear marks rely on this.
bool AddInPrograms::Put(const std::string& section, const std::string& key, const char* value) const {
  return WritePrivateProfileString(section.c_str(), key.c_str(), value, profile_.c_str()) != FALSE;
}

long AddInPrograms::GetCount(const char* key) const {
  return static_cast<int>(GetPrivateProfileInt(Section(kManager).c_str(), key, 0, profile_.c_str()));
}

bool AddInPrograms::AddToCount(const char* key, long delta) const {
  return Put(Section(kManager), key, std::to_string(GetCount(key) + delta).c_str());
}

// A null key deletes the whole section, and with it the running marks of the last session. The
// counter is set to 0 in the same call, as it has to agree with the marks.
long AddInPrograms::InitAddInManager(long mode) {
  if (mode != 0 && mode != 1) return -1;
  // Nothing runs when a host starts.
  bool ok = WritePrivateProfileString(Section("Add-ins").c_str(), nullptr, nullptr, profile_.c_str()) != FALSE;
  ok = Put(Section(kManager), kExecuting, "0") && ok;
  (drawHost_ ? drawInit_ : baseInit_) = true;
  return ok ? 0 : -1;
}

bool AddInPrograms::RegisterAddInProgram(const std::string& idGiven, const std::string& name,
                                         const std::string& programGiven, bool flag1, bool flag2, bool flag3,
                                         long number, std::string title) {
  if (!Initialised() || idGiven.size() > kAddInIdMax || name.size() > 63 || title.size() > 63) return false;
  if (title.empty()) title = name;
  std::string id = Upper(idGiven);
  std::string program = Upper(programGiven);
  // An id, a name or a title that the profile could not give back as
  // written would corrupt the lists.
  for (const std::string* s : {&id, &program, &title}) {
    if (s->find_first_of("=\r\n") != std::string::npos || (!s->empty() && ((*s)[0] == '[' || (*s)[0] == ';')))
      return false;
  }
  // The name is only ever a value, never a key, so line breaks are all that is refused in it.
  if (name.find_first_of("\r\n") != std::string::npos || id.empty() || program.empty()) return false;
  // Re-registering replaces the add-in's whole set.
  if (!Get(Section("NmInfo"), idGiven).empty()) RemoveAddInSet(idGiven);
  // Read after the removal above, which deletes the old set's title entry. A title still mapped to
  // another program is refused, since one title leads to one program.
  std::string mapped = Get(Section("Add-in sets"), title);
  if (!mapped.empty() && strcasecmp(mapped.c_str(), program.c_str()) != 0) return false;
  bool newSet = mapped.empty();
  bool result = Put(Section("NmInfo"), id, name.c_str());
  // Program ABC, number 5, flags 1, 0, 1 and title Tools are written as ""ABC",5,1,0,1,"Tools"
  // with a doubled first quote. Reading strips the outer pair and leaves "ABC",5,1,0,1,"Tools for
  // ReadRecord.
  std::string record = "\"\"" + program + "\"," + std::to_string(number) + "," + (flag1 ? "1" : "0") + "," +
                       (flag2 ? "1" : "0") + "," + (flag3 ? "1" : "0") + ",\"" + title + "\"";
  if (!Put(Section("ProgInfo"), id, record.c_str())) result = false;
  std::string members = Get(Section("Add-in set members"), program);
  // Appending keeps the order of registration: "A,B" and a new C give "A,B,C".
  members += (members.empty() ? "" : ",") + id;
  if (!Put(Section("Add-in set members"), program, members.c_str())) result = false;
  if (!Put(Section("Add-in sets"), title, program.c_str())) result = false;
  if (!AddToCount(kInstalled, 1)) result = false;
  if (newSet && !AddToCount(kSets, 1)) result = false;
  if (!result) {
    // Without its name entry the id no longer counts as installed.
    Put(Section("ProgInfo"), id, nullptr);
    Put(Section("NmInfo"), id, nullptr);
  }
  return result;
}

// The order of the checks decides the answer: a running add-in is reported as such before anything
// else, and either a disabled mark or a lock text blocks an installed one.
long AddInPrograms::SetAddInRunning(const std::string& id) {
  if (!Initialised()) return -1;
  if (IsAddInRunning(id)) return kAddInAlreadyRunning;
  if (!IsAddInInstalled(id)) return kAddInNotRegistered;
  if (Get(Section("Disabled Add-ins"), id) == kDisabledMark || !Get(Section("Locked Add-ins"), id).empty())
    return kAddInDisabled;
  bool ok = Put(Section("Add-ins"), id, kRunningMark);
  ok = AddToCount(kExecuting, 1) && ok;
  return ok ? kAddInOk : kAddInWriteFailed;
}

bool AddInPrograms::DropRunningMark(const std::string& id) {
  // Returning early without a mark keeps the counter from being lowered twice for one add-in.
  if (!IsAddInRunning(id)) return true;
  bool ok = Put(Section("Add-ins"), id, nullptr);
  long count = GetCount(kExecuting);
  return Put(Section(kManager), kExecuting, std::to_string(count > 0 ? count - 1 : 0).c_str()) && ok;
}

bool AddInPrograms::MarkDisabled(const std::string& id) const {
  return Put(Section("Disabled Add-ins"), id, kDisabledMark);
}

bool AddInPrograms::ClearDisabled(const std::string& id) const { return Put(Section("Disabled Add-ins"), id, nullptr); }

std::string AddInPrograms::LockText(const std::string& id) const { return Get(Section("Locked Add-ins"), id); }

bool AddInPrograms::SetLockText(const std::string& id, const std::string& text) const {
  // A text that would split into other lines of the profile is refused.
  if (text.find_first_of("\r\n") != std::string::npos) return false;
  return Put(Section("Locked Add-ins"), id, text.c_str());
}

bool AddInPrograms::ClearLock(const std::string& id) const { return Put(Section("Locked Add-ins"), id, nullptr); }

// Unlike DropRunningMark, this tells the caller when the add-in was not running or is not
// installed.
long AddInPrograms::ClearAddInRunning(const std::string& id) {
  if (!Initialised()) return -1;
  if (!IsAddInRunning(id)) return kAddInNotRunning;
  if (!IsAddInInstalled(id)) return kAddInNotRegistered;
  return DropRunningMark(id) ? kAddInOk : kAddInWriteFailed;
}

long AddInPrograms::GetInstalledAddInCount() const { return Initialised() ? GetCount(kInstalled) : -1; }

long AddInPrograms::GetRunningAddInCount() const { return Initialised() ? GetCount(kExecuting) : -1; }

// Reads all keys of the section at once and hands them to the shared buffer, so entries added
// later are not seen by the walk.
std::string AddInPrograms::First(const std::string& section, int kind) {
  char keys[kEnumerationBufferSize] = {};
  ReadSectionKeys(section.c_str(), profile_.c_str(), keys);
  enumeration_->Start(kind, keys);
  return Cut(enumeration_->Next(kind));
}

std::string AddInPrograms::Next(int kind, int otherHostKind) {
  // The other host's enumeration of the same list stops this one; one of
  // another list is read on as it stands.
  if (enumeration_->kind == otherHostKind) return std::string();
  // An enumeration under way keeps its own kind: GetNextAddIn called after GetFirstAddInSet goes
  // on through the set titles.
  return Cut(enumeration_->Next(enumeration_->kind == kEnumNone ? kind : enumeration_->kind));
}

std::string AddInPrograms::GetFirstAddIn() {
  if (!Initialised()) return std::string();
  return First(Section("NmInfo"), drawHost_ ? kEnumDrawAddIns : kEnumBaseAddIns);
}

std::string AddInPrograms::GetNextAddIn() {
  if (!Initialised()) return std::string();
  return Next(drawHost_ ? kEnumDrawAddIns : kEnumBaseAddIns, drawHost_ ? kEnumBaseAddIns : kEnumDrawAddIns);
}

std::string AddInPrograms::GetFirstAddInSet() {
  if (!Initialised()) return std::string();
  return First(Section("Add-in sets"), drawHost_ ? kEnumDrawSets : kEnumBaseSets);
}

std::string AddInPrograms::GetNextAddInSet() {
  if (!Initialised()) return std::string();
  return Next(drawHost_ ? kEnumDrawSets : kEnumBaseSets, drawHost_ ? kEnumBaseSets : kEnumDrawSets);
}

std::string AddInPrograms::FindAddInByName(const std::string& name) const {
  if (!Initialised()) return std::string();
  char keys[kEnumerationBufferSize] = {};
  ReadSectionKeys(Section("NmInfo").c_str(), profile_.c_str(), keys);
  // The keys lie one after another, each ended by a zero, with an empty string at the end; size +
  // 1 steps over a key and its zero. The comparison ignores case and the first match wins, so of
  // two add-ins with the same name only the first is found.
  for (const char* k = keys; *k != '\0'; k += std::string(k).size() + 1) {
    std::string value = Get(Section("NmInfo"), k);
    if (!value.empty() && strcasecmp(value.c_str(), name.c_str()) == 0) return Cut(k);
  }
  return std::string();
}

std::string AddInPrograms::GetAddInName(const std::string& id) const {
  return Initialised() ? Cut(Get(Section("NmInfo"), id)) : std::string();
}

// True means only that an entry exists. A record with too few commas keeps the default number,
// flags and title, so callers also test program for being empty.
bool AddInPrograms::ReadRecord(const std::string& id, AddInRecord* record) const {
  *record = AddInRecord();
  if (!Initialised()) return false;
  // Read back without its outer quotes: "PROG",N,B1,B2,B3,"TITLE
  std::string v = Get(Section("ProgInfo"), id);
  if (v.empty()) return false;
  size_t q1 = v.find('"');
  size_t q2 = q1 == std::string::npos ? std::string::npos : v.find('"', q1 + 1);
  if (q2 != std::string::npos) record->program = v.substr(q1 + 1, q2 - q1 - 1);
  size_t c[5];
  size_t pos = 0;
  // In "ABC",5,1,0,1,"Tools the commas are at 5, 7, 9, 11 and 13; the number starts at 6, the
  // flags at 8, 10 and 12, the title at 14. Only five commas are looked for, so a title may
  // contain commas of its own.
  for (size_t& at : c) {
    at = v.find(',', pos);
    if (at == std::string::npos) return true;
    pos = at + 1;
  }
  record->number = std::atol(v.c_str() + c[0] + 1);
  record->flag1 = std::atol(v.c_str() + c[1] + 1) != 0;
  record->flag2 = std::atol(v.c_str() + c[2] + 1) != 0;
  record->flag3 = std::atol(v.c_str() + c[3] + 1) != 0;
  std::string title = v.substr(c[4] + 1);
  // The closing quote went with the outer pair, so only the opening one is left to remove.
  if (!title.empty() && title[0] == '"') title.erase(0, 1);
  record->title = Cut(title);
  return true;
}

bool AddInPrograms::IsAddInInstalled(const std::string& id) const {
  return Initialised() && !Get(Section("NmInfo"), id).empty();
}

bool AddInPrograms::IsAddInRunning(const std::string& id) const {
  return Initialised() && Get(Section("Add-ins"), id) == kRunningMark;
}

bool AddInPrograms::IsAddInInSet(const std::string& id) const {
  AddInRecord r;
  if (!ReadRecord(id, &r) || r.program.empty()) return false;
  // A comma means at least two members; an add-in alone in its set gives false.
  return Get(Section("Add-in set members"), r.program).find(',') != std::string::npos;
}

std::string AddInPrograms::MembersOfTitle(const std::string& title) const {
  std::string program = Get(Section("Add-in sets"), title);
  return program.empty() ? std::string() : Get(Section("Add-in set members"), program);
}

// One more than the commas: "A,B,C" has two and gives 3. An unknown title gives 0 and an
// uninitialised host -1, and a loop counting down to 1 then does not run.
long AddInPrograms::GetAddInSetMemberCount(const std::string& title) const {
  if (!Initialised()) return -1;
  std::string program = Get(Section("Add-in sets"), title);
  if (program.empty()) return 0;
  std::string members = Get(Section("Add-in set members"), program);
  long commas = 0;
  for (char ch : members) commas += ch == ',';
  return commas + 1;
}

// Members count from 1: for n = 2 in "AA,BB,CC" the search finds the comma at 2, starts at 3, ends
// at 5 and returns "BB". The list is read only up to 255 characters while the count covers all of
// it, so a high n can give an empty string, which callers skip.
std::string AddInPrograms::GetAddInSetMember(const std::string& title, long n) const {
  if (!Initialised() || n < 1) return std::string();
  std::string members = MembersOfTitle(title).substr(0, 255);
  size_t pos = 0;
  for (long i = 1; i < n; ++i) {
    pos = members.find(',', pos);
    if (pos == std::string::npos) return std::string();
    ++pos;
  }
  if (pos > members.size()) return std::string();
  size_t end = members.find(',', pos);
  return members.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

std::string AddInPrograms::GetAddInSetMembers(const std::string& program) const {
  return Initialised() ? Get(Section("Add-in set members"), Upper(program)) : std::string();
}

long AddInPrograms::RemoveAddInSet(const std::string& id, const DisableRunningAddIn& disable) {
  if (!Initialised()) return -1;
  AddInRecord r;
  // The result can be ignored because ReadRecord resets r first; the empty fields tell of a
  // missing record.
  ReadRecord(id, &r);
  if (r.program.empty() || r.title.empty()) return kAddInNotRegistered;
  std::string members = MembersOfTitle(r.title);
  bool failed = false;
  while (true) {
    // Takes members off the end: "A,B,C" yields C, is cut to "A,B", then yields B and A. The
    // missing comma marks the last round.
    size_t comma = members.rfind(',');
    std::string member = comma == std::string::npos ? members : members.substr(comma + 1);
    if (member.empty()) {
      if (comma == std::string::npos && members.empty()) break;
      return kAddInNotRegistered;
    }
    if (IsAddInRunning(member)) {
      // The caller's function goes before the stored disabler_; with neither, the member is just
      // unmarked.
      const DisableRunningAddIn& through = disable ? disable : disabler_;
      long code = through ? through(member) : kAddInOk;
      // A member that refuses, with -12, or has no program is still removed; the failure only
      // shows in the final code.
      if (code == kAddInNoProgram || code == -12) failed = true;
      // Has to come before the entries are deleted, since without the mark the running counter
      // would not be lowered. If disabling has already dropped the mark, this does nothing.
      DropRunningMark(member);
    }
    for (const char* what : {"NmInfo", "ProgInfo", "Disabled Add-ins", "Add-ins"}) Put(Section(what), member, nullptr);
    AddToCount(kInstalled, -1);
    if (comma == std::string::npos) break;
    members.resize(comma);
  }
  Put(Section("Add-in set members"), r.program, nullptr);
  Put(Section("Add-in sets"), r.title, nullptr);
  // The set counter goes down once, while the installed counter went down for each member.
  AddToCount(kSets, -1);
  return failed ? kAddInSetMemberFailed : kAddInOk;
}

}  // namespace vokaaim
