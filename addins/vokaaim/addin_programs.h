// The add-in lists of VOKAAIM.INI per host kind: registration, the running
// and disabled marks, the counters, add-in sets and the readers of the
// program record. What needs the host's PL (disabling through the add-in's
// routines, enabling, deinstalling) builds on this.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "addins/vokaaim/enumeration_buffer.h"

namespace vokaaim {

enum : long {
  kAddInOk = 0,
  kAddInWriteFailed = -1,
  kAddInAlreadyRunning = -3,
  kAddInNotRunning = -4,
  kAddInNotRegistered = -5,
  kAddInDisabled = -6,
  kAddInNoProgram = -7,
  kAddInSetMemberFailed = -16,
};

// The longest add-in id that registers; the walks over all add-ins and
// over a set's members take ids up to this length whole.
constexpr size_t kAddInIdMax = 24;

// Disables a running add-in through its program (DisableAddIn with no
// lock); its result code.
using DisableRunningAddIn = std::function<long(const std::string& id)>;

enum EnumerationKindAddIns : int {
  kEnumDrawAddIns = 1,
  kEnumBaseAddIns = 2,
  kEnumDrawSets = 5,
  kEnumBaseSets = 6,
};

struct AddInRecord {
  std::string program;
  long number = 0;
  bool flag1 = false, flag2 = false, flag3 = false;
  std::string title;
};

class AddInPrograms {
 public:
  AddInPrograms(std::string profile, EnumerationBuffer* enumeration);

  // The host kind of the calls that follow (GetVOKAApplication: 1 the
  // drawing program, 0 the database program).
  void SetHost(bool drawHost) { drawHost_ = drawHost; }
  // How a running member is disabled when its set is removed without a
  // caller's own way (re-registration replaces a whole set): the program
  // installs its add-in program control here at start.
  void SetRunningAddInDisabler(DisableRunningAddIn disable) { disabler_ = std::move(disable); }
  bool Initialised() const { return drawHost_ ? drawInit_ : baseInit_; }

  long InitAddInManager(long mode);                                    // 12155
  bool RegisterAddInProgram(const std::string& id, const std::string& name, const std::string& program,
                            bool flag1, bool flag2, bool flag3, long number, std::string title);  // 12001
  long SetAddInRunning(const std::string& id);                         // 12002
  long ClearAddInRunning(const std::string& id);                       // 12003
  long GetInstalledAddInCount() const;                                 // 12004
  long GetRunningAddInCount() const;                                   // 12005
  std::string GetFirstAddIn();                                         // 12006
  std::string GetNextAddIn();                                          // 12007
  std::string FindAddInByName(const std::string& name) const;          // 12008
  std::string GetAddInName(const std::string& id) const;               // 12009
  bool ReadRecord(const std::string& id, AddInRecord* record) const;   // 12010, 12012-12014
  bool IsAddInInstalled(const std::string& id) const;                  // 12015
  bool IsAddInRunning(const std::string& id) const;                    // 12016
  bool IsAddInInSet(const std::string& id) const;                      // 12017
  long GetAddInSetMemberCount(const std::string& title) const;         // 12022
  std::string GetAddInSetMember(const std::string& title, long n) const;  // 12023
  std::string GetFirstAddInSet();                                      // 12024
  std::string GetNextAddInSet();                                       // 12025
  std::string GetAddInSetMembers(const std::string& program) const;    // 12095
  // 12156: removes every member of the add-in's set (lock texts stay).
  // Running members are disabled through disable, else through the
  // installed disabler; without either their running mark is taken off.
  long RemoveAddInSet(const std::string& id, const DisableRunningAddIn& disable = nullptr);

  // Takes the running mark off (a no-op for an add-in that is not
  // running), so "Executing Add-ins" counts running add-ins only.
  bool DropRunningMark(const std::string& id);

  // The disabled mark ("PT") and the lock text of an add-in.
  bool MarkDisabled(const std::string& id) const;
  bool ClearDisabled(const std::string& id) const;
  std::string LockText(const std::string& id) const;
  bool SetLockText(const std::string& id, const std::string& text) const;
  bool ClearLock(const std::string& id) const;

  // The section names of the calling host kind.
  std::string Section(const char* what) const;

 private:
  std::string Get(const std::string& section, const std::string& key) const;
  bool Put(const std::string& section, const std::string& key, const char* value) const;
  long GetCount(const char* key) const;
  bool AddToCount(const char* key, long delta) const;
  std::string MembersOfTitle(const std::string& title) const;
  std::string First(const std::string& section, int kind);
  std::string Next(int kind, int otherHostKind);

  std::string profile_;
  EnumerationBuffer* enumeration_;
  bool drawHost_ = true;
  bool drawInit_ = false;
  bool baseInit_ = false;
  DisableRunningAddIn disabler_;
};

}  // namespace vokaaim
