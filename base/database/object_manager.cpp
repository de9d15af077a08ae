// The Object Manager dialog. Changes go to the database at once (the object
// directory is written after each delete or modify); what concerns the
// window (its form's name, the attached sort) is noted and applied when
// the dialog closes, so the window never shows a half-done change.
#include "base/database/object_manager.h"

#include "base/browse/status_line.h"
#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/search/list_commands.h"
#include "base/search/sort_objects.h"
#include "base/forms/form_record.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_windows.h"
#include "base/triggers/database_trust.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/list_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/locale/date_time.h"
#include "core/memory/global_handle.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The type values are handed to the ds layer as they are, so they must match what the database
// stores. The type buttons must keep consecutive ids from 22 to 27, because the dialog procedure
// accepts them as a range and turns an id into an index by subtraction.
enum : int32_t {
  kManagerDialog = 4524,
  kObjectList = 15,
  kDescriptionText = 16,
  kDeleteButton = 20,
  kModifyButton = 21,
  kFirstTypeButton = 22,
  kLastTypeButton = 27,
  kDateText = 28,
  kTimeText = 29,
  kLockText = 30,
  kStateText = 31,
  kStructureType = -1,
  kListObjType = -2,
  kFormType = -3,
  kQueryType = -4,
  kSortType = -6,
  kProgramType = -8,
  kStartupFlag = 0x10,
  kMsgReadOnly = 5626,
  kMsgNameUsed = 5681,
  kMsgSaveBeforeReadOnly = 5634,
  kMoveGroup = 23,
  kCopyGroup = 27,
};

// Indexed by button id minus kFirstTypeButton, so the order here is the order of the buttons: id
// 24 gives index 2, the form type. A new button needs its entry at the same place.
constexpr int32_t kTypeOfButton[] = {kStructureType, kListObjType, kFormType, kQueryType, kSortType, kProgramType};

// State of one run of the dialog, shared at file level because the dialog procedure is given only
// the event. In formObject and sortObject, -1 means that there is no stored object to follow.
struct ManagerRun {
  int32_t type = kStructureType;
  bool readOnlyFile = false;
  int32_t formObject = -1;
  int32_t sortObject = -1;
  QELWindowRecord* window = nullptr;
  FormWindowRecord* record = nullptr;
  // Object number for each row of the list box. Both are filled in the same step, so row i of the
  // box is objects[i]; adding to or sorting one alone would make the buttons act on the wrong
  // object.
  std::vector<int32_t> objects;
  // Set by delete and modify, read by ObjectManager once the dialog has closed.
  bool formDeleted = false, formRenamed = false, sortDeleted = false, sortRenamed = false;
  std::string newFormName, newSortName, newSortDescription;
};
ManagerRun g_run;

// Bit 0 of flags marks a temporary object; for PL programs kStartupFlag marks one that is executed
// on startup.
struct ObjectInfo {
  int32_t flags = 0;
  int32_t type = 0;
  std::string name;
};

// False when the layer has no information for the number. The name is then left as it was, so
// callers must not use info after a failure.
bool ReadInfo(int32_t number, ObjectInfo* info) {
  char name[kDBObjectNameMax + 4] = "";
  if (!DSGetObjInfo(number, &info->flags, &info->type, name, sizeof name)) return false;
  info->name = name;
  return true;
}

// The list button stands for two stored types: with kListObjType chosen, automatic lists are shown
// beside the ordinary ones. All other buttons show exactly their own type.
bool ShownType(int32_t type) {
  return type == g_run.type || (g_run.type == kListObjType && type == kAutoListType);
}

// Takes over the handle: the text is copied while locked, then the handle is freed, so the caller
// must not use it again. A zero handle gives an empty string.
std::string TextOf(QELGlobalHandle text) {
  if (!text) return "";
  std::string out = static_cast<const char*>(QELGlobalLock(text));
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  return out;
}

// The trust record of a database's programs is a digest that covers their
// names: renaming or deleting a stored PL program changes it although no
// program text changes here. A database whose programs were trusted stays
// trusted, so its next opening does not ask about the user's own change.
class KeepProgramTrust {
 public:
  // The state is read here, before the change, and renewed in the destructor, after it. The object
  // must therefore be created before the first change to the database and live until the last one.
  // For types other than programs it does nothing.
  explicit KeepProgramTrust(int32_t type) : trusted_(type == kProgramType && IsDatabasePLTrusted() != 0) {}
  ~KeepProgramTrust() {
    if (trusted_) TrustCurrentDatabasePL();
  }
  // A copy would renew the record a second time, possibly before the change is complete.
  KeepProgramTrust(const KeepProgramTrust&) = delete;
  KeepProgramTrust& operator=(const KeepProgramTrust&) = delete;

 private:
  bool trusted_;
};

// Lists of a remote database cannot be modified from this dialog; their Modify button stays
// disabled whatever their lock says.
bool ModifyAllowedForType() { return !(g_run.type == kListObjType && DSRemote()); }

void ShowObjectDetails(QELWindowRecord* d, int32_t number) {
  ObjectInfo info;
  if (!ReadInfo(number, &info)) return;
  char description[kDBObjectDescriptionMax + 1] = "";
  int32_t date = 0, time = 0;
  DSGetObjDesc(number, &date, &time, description, sizeof description);
  QELSetDlgItemText2(d, kDescriptionText, description);
  QELSetDlgItemText2(d, kDateText, TextOf(QELDateString(date)).c_str());
  QELSetDlgItemText2(d, kTimeText, TextOf(QELTimeString(time)).c_str());
  bool temporary = (info.flags & 1) != 0;
  bool locked = DSGetObjLock(number) != 0;
  // In a read-only file only temporary objects can still be changed.
  bool writeable = !g_run.readOnlyFile || temporary;
  QELSetDlgItemText2(d, kLockText, locked ? "Read-Only" : "Read-Write");
  QELToggleControl(d, kDeleteButton, !locked && writeable);
  // Unlike Delete, Modify does not look at the lock itself but at whether the lock may be changed.
  // A Read-Only object can thus be opened here and unlocked, after which Delete becomes available.
  bool modify = DSGetObjLockChangeable(number) && writeable && ModifyAllowedForType();
  QELToggleControl(d, kModifyButton, modify);
  // The same text field serves two purposes: programs show their startup state in it, all other
  // types their permanence.
  if (info.type == kProgramType) {
    QELSetDlgItemText2(d, kStateText, (info.flags & kStartupFlag) ? "Executed on startup" : "Not executed on startup");
  } else {
    QELSetDlgItemText2(d, kStateText, temporary ? "Temporary" : "Permanent");
  }
}

// Rebuilds the box from the highest object number down and returns the row of the object find, or
// 0 when it is not among those shown. With objects 1 and 3 of the chosen type, row 0 is 3 and row
// 1 is 1, so find 1 returns 1.
int32_t FillObjectList(QELWindowRecord* d, int32_t find) {
  for (int32_t id : {kDescriptionText, kDateText, kTimeText, kLockText, kStateText}) QELSetDlgItemText2(d, id, "");
  QELLBoxClearList(d, kObjectList);
  g_run.objects.clear();
  int32_t found = 0;
  for (int32_t n = DSGetMaxObjs() - 1; n >= 0; --n) {
    ObjectInfo info;
    if (!ReadInfo(n, &info)) break;
    if (!ShownType(info.type)) continue;
    // The size before the push is the row this object is about to get.
    if (n == find) found = static_cast<int32_t>(g_run.objects.size());
    if (g_run.objects.empty()) ShowObjectDetails(d, n);
    g_run.objects.push_back(n);
    QELLBoxAddString(d, kObjectList, info.name.c_str());
  }
  bool any = !g_run.objects.empty();
  QELToggleControl(d, kObjectList, any);
  if (any) QELLBoxSetCurrent(d, kObjectList, 0);
  // These lines only disable. With a filled list the buttons keep the state that ShowObjectDetails
  // gave them for the first row.
  if (!any || !ModifyAllowedForType()) QELDisableControl(d, kModifyButton);
  if (!any) QELDisableControl(d, kDeleteButton);
  return found;
}

// Gives -1 when no row is selected; callers test for a negative number before using it.
int32_t GetSelectedObject(QELWindowRecord* d) {
  int32_t index = QELLBoxGetCurrent(d, kObjectList);
  if (index < 0 || index >= static_cast<int32_t>(g_run.objects.size())) return -1;
  return g_run.objects[static_cast<size_t>(index)];
}

// Fills the list anew, since a change may have altered names and numbers. Details are taken from
// the row really selected, which is the first one when the number is not shown.
void SelectObject(QELWindowRecord* d, int32_t number) {
  int32_t at = FillObjectList(d, number);
  if (g_run.objects.empty()) return;
  QELLBoxSetCurrent(d, kObjectList, at);
  ShowObjectDetails(d, g_run.objects[static_cast<size_t>(at)]);
}

int32_t DeleteQuestion(int32_t type) {
  switch (type) {
    case kFormType: return 5781;
    case kListObjType:
    case kAutoListType: return 5776;
    case kStructureType: return 5777;
    case kQueryType: return 5778;
    case kSortType: return 5779;
    default: return 5780;
  }
}

// Object numbers are positions that shift on each deletion, so whatever depends on the old number
// is worked out before the first DSDeleteObj.
void DeleteSelected(QELWindowRecord* d) {
  int32_t number = GetSelectedObject(d);
  ObjectInfo info;
  if (number < 0 || !ReadInfo(number, &info)) return;
  if (!QELYesNo(d, DeleteQuestion(info.type), info.name.c_str(), nullptr)) return;
  KeepProgramTrust keep(info.type);
  bool isSort = info.type == kSortType && number == g_run.sortObject;
  bool isForm = info.type == kFormType && number == g_run.formObject;
  // Must come before the deletion, because the name is read through the object's number.
  if (info.type == kFormType) ClearDefaultFormIfNamed(number);
  if (info.type == kAutoListType) {
    // The automatic list's query goes with it.
    char query[kDBObjectNameMax + 1] = "";
    QELstrncpy(query, info.name.c_str(), kDBObjectNameMax);
    TempListToQueryName(query);
    int32_t twin = DSGetObjNumberFromName(kQueryType, query);
    if (twin >= 0 && twin != number) {
      DSDeleteObj(twin);
      // With the list at 7 and its query at 4, deleting the query moves the list to 6.
      if (twin < number) --number;
    }
  }
  DSDeleteObj(number);
  // Later objects moved down one number.
  auto follow = [&](int32_t& object) {
    // With 5 deleted, 8 becomes 7 while 3 and -1 stay. An object equal to number is left alone
    // here and set to -1 below.
    if (object > number) --object;
  };
  follow(g_run.formObject);
  follow(g_run.sortObject);
  if (isSort) {
    g_run.sortDeleted = true;
    g_run.sortObject = -1;
  }
  if (isForm) {
    g_run.formDeleted = true;
    g_run.formObject = -1;
  }
  DSSaveDBObjs(0);
  FillObjectList(d, -1);
}

// Ordinary and automatic lists share one set of names, so either type blocks a name for the other.
// The object itself, self, does not count, which lets it keep its own name.
bool NameUsedByOther(int32_t type, const std::string& name, int32_t self) {
  auto bears = [&](int32_t t) {
    int32_t n = DSGetObjNumberFromName(t, name.c_str());
    if (n < 0 || n == self) return false;
    ObjectInfo info;
    // A hit counts only when the name read back is equal letter for letter.
    return ReadInfo(n, &info) && info.name == name;
  };
  if (type == kListObjType || type == kAutoListType) return bears(kListObjType) || bears(kAutoListType);
  return bears(type);
}

// Works in two stages: the loop asks until the entries are acceptable or the user cancels, and
// only then is the object changed. The old name is kept throughout, since the dialog overwrites
// the name buffer.
void ModifySelected(QELWindowRecord* d) {
  int32_t number = GetSelectedObject(d);
  ObjectInfo info;
  if (number < 0 || !ReadInfo(number, &info)) return;
  int32_t type = info.type;
  if (type == kListObjType && ListIsAutoList(info.name.c_str())) type = kAutoListType;
  char oldDescription[kDBObjectDescriptionMax + 1] = "";
  DSGetObjDesc(number, nullptr, nullptr, oldDescription, sizeof oldDescription);
  bool isSort = type == kSortType && number == g_run.sortObject;
  bool isForm = type == kFormType && number == g_run.formObject;
  bool wasPermanent = !(info.flags & 1);
  bool wasLocked = DSGetObjLock(number) != 0;
  const std::string oldName = info.name;

  char name[kDBObjectNameMax + 1] = "";
  char description[kDBObjectDescriptionMax + 1] = "";
  QELstrncpy(name, oldName.c_str(), kDBObjectNameMax);
  QELstrncpy(description, oldDescription, kDBObjectDescriptionMax);
  int32_t readOnly = wasLocked, permanent = wasPermanent;
  for (;;) {
    // The check boxes start from the stored state in each round, while the typed name and
    // description stay in their buffers for correction.
    readOnly = wasLocked;
    permanent = wasPermanent;
    if (!ObjectNameDialog(d, type, name, description, 0, &readOnly, &permanent, kModifyObjectTitle)) return;
    bool renamed = oldName != name;
    // Taking the lock off in the same dialog permits the other changes at once; only an object
    // that was locked and is to stay locked refuses them.
    bool stillLocked = wasLocked && readOnly;
    if (stillLocked && !renamed &&
        (std::strcmp(description, oldDescription) != 0 || (permanent != 0) != wasPermanent)) {
      QELErrorWindow(d, kMsgReadOnly, oldName.c_str(), nullptr);
      continue;
    }
    if (renamed && NameUsedByOther(type, name, number)) {
      QELErrorWindow(d, kMsgNameUsed, name, nullptr);
      continue;
    }
    // Tested after the name check, so a locked object given a used name reports the used name
    // first. The old name is put back before asking again.
    if (renamed && stillLocked) {
      QELErrorWindow(d, kMsgReadOnly, oldName.c_str(), nullptr);
      QELstrncpy(name, oldName.c_str(), kDBObjectNameMax);
      continue;
    }
    break;
  }
  KeepProgramTrust keep(type);
  // Only a newly set lock asks, because unsaved changes to the object could not be stored once it
  // is Read-Only.
  if (!wasLocked && readOnly) {
    int32_t go = ConfirmReadOnlyChange(d, number);
    // Saving the form may have moved the object: find it again.
    number = DSGetObjNumberFromName(type, oldName.c_str());
    // The type may have been set to automatic because of the name alone, so the object is then
    // looked for among the ordinary lists.
    if (number < 0 && type == kAutoListType) number = DSGetObjNumberFromName(kListObjType, oldName.c_str());
    if (!go || number < 0) return;
  }
  bool renamed = oldName != name;
  // The default form is recorded by name, not by number, so it has to follow the rename. The
  // comparison ignores case.
  if (type == kFormType) {
    char defaultForm[40] = "";
    if (DSGetDefaultFormName(defaultForm) && strcasecmp(defaultForm, oldName.c_str()) == 0)
      DSSetDefaultFormName(name);
  }
  // Noted before the steps below can give the list another number; the target is then set again
  // from the new one.
  bool wasTarget = (type == kListObjType || type == kAutoListType) && DSGetCurMoveObjN() == number;
  if (type == kAutoListType && renamed) {
    // The automatic list becomes an ordinary list of the new name: its
    // entries are saved under that name and the automatic list goes, so
    // the Object Manager does not show both.
    int32_t made = DSSaveAutoListAsList(name, description, oldName.c_str());
    if (made >= 0) {
      int32_t automatic = DSGetObjNumberFromName(kAutoListType, oldName.c_str());
      if (automatic >= 0) DSDeleteObj(automatic);
      // Deleting renumbers the objects after it.
      number = DSGetObjNumberFromName(kListObjType, name);
    }
    type = kListObjType;
  } else {
    DSRenameObj(number, name, description);
  }
  // Changing the permanence may store the object anew under another number. The lock comes
  // afterwards so that it is set on the resulting object and does not stand in the way of storing
  // it.
  number = ChangeObjectPermanence(number, permanent);
  DSSetObjLock(number, readOnly);
  // Noted after each accepted change, even when only the description differs. The number is
  // refreshed so that a further change in the same run still recognises the window's form.
  if (isForm) {
    g_run.formRenamed = true;
    g_run.newFormName = name;
    g_run.formObject = number;
  }
  if (isSort) {
    g_run.sortRenamed = true;
    g_run.newSortName = name;
    g_run.newSortDescription = description;
    g_run.sortObject = number;
  }
  if (type == kListObjType || type == kAutoListType) {
    char domain[40] = "";
    // The search domain also refers to its list by name, so a rename must be carried over to it
    // and to its display.
    if (renamed && DSDomainIsSet() && DSDomainListName(domain) && oldName == domain) {
      DSSetDomainListName(name);
      ShowSearchDomain();
    }
    if (wasTarget) SetMoveTarget(number, DSIsMoveToListActive() ? kMoveGroup : kCopyGroup);
  }
  if (g_run.type == kAutoListType) g_run.type = kListObjType;
  DSSaveDBObjs(0);
  SelectObject(d, number);
}

void InitManager(QELWindowRecord* d) {
  g_run.type = kStructureType;
  QELRadioButton(d, kFirstTypeButton, kLastTypeButton, kFirstTypeButton);
  FillObjectList(d, -1);
  // The list has already been filled with readOnlyFile still false, so the buttons are disabled
  // directly here. Later selections take the flag into account in ShowObjectDetails.
  if (!DSLocalFileIsWriteable()) {
    g_run.readOnlyFile = true;
    QELDisableControl(d, kDeleteButton);
    QELDisableControl(d, kModifyButton);
  }
}

// Returns 1 for what it has handled and 0 to leave the message to the dialog engine.
int32_t ObjectManagerDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    InitManager(d);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  if (id >= kFirstTypeButton && id <= kLastTypeButton) {
    g_run.type = kTypeOfButton[id - kFirstTypeButton];
    QELRadioButton(d, kFirstTypeButton, kLastTypeButton, id);
    FillObjectList(d, -1);
    int32_t selected = GetSelectedObject(d);
    if (selected >= 0) ShowObjectDetails(d, selected);
    return 1;
  }
  switch (id) {
    case kObjectList: {
      int32_t selected = GetSelectedObject(d);
      if (selected >= 0 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) ShowObjectDetails(d, selected);
      // A double-click only shows the details; the focus goes back to the list.
      if (code == LBN_DBLCLK) SetFocus(GetDlgItem(d->window, kObjectList));
      return 1;
    }
    case kDeleteButton:
      DeleteSelected(d);
      return 1;
    case kModifyButton:
      ModifySelected(d);
      return 1;
    // Both buttons merely close the dialog. Deletions and modifications are already in the
    // database, so Cancel takes nothing back.
    case IDOK:
    case IDCANCEL:
      QELEndDialog(d, id);
      return 1;
    default:
      return 0;
  }
}

// Writes the object again under its own name with the asked permanence. Lists go through their own
// reading and writing calls; other types are copied as raw bytes with adjusted flags. False means
// nothing was stored, and the caller then keeps the old number.
bool StoreAgain(int32_t number, int32_t type, const std::string& name, int32_t permanent) {
  char description[kDBObjectDescriptionMax + 1] = "";
  DSGetObjDesc(number, nullptr, nullptr, description, sizeof description);
  if (type == kListObjType) {
    QELGlobalHandle list = DSReadListFromDB(name.c_str());
    if (!list) return false;
    bool ok = DSWriteListToDB(name.c_str(), list, description, permanent) != 0;
    qelGlobalFree(list);
    return ok;
  }
  int32_t size = 0;
  QELGlobalHandle bytes = DSGetObjHandle(number, &size);
  if (!bytes) return false;
  int32_t flags = 0;
  DSGetObjInfo(number, &flags, nullptr, nullptr, 0);
  // Only bit 0 changes, and it is the reverse of permanent: 0x11 made permanent becomes 0x10, and
  // 0x10 made temporary becomes 0x11.
  flags = (flags & ~1) | (permanent ? 0 : 1);
  const void* data = QELGlobalLock(bytes);
  int32_t stored = DSPutObj(type, name.c_str(), flags, data, size, description);
  QELGlobalUnlock(bytes);
  qelGlobalFree(bytes);
  return stored >= 0;
}

}  // namespace

// A null or empty name gives 0 without a lookup.
int32_t ListIsAutoList(const char* name) {
  return name && *name && DSGetObjNumberFromName(kAutoListType, name) >= 0 ? 1 : 0;
}

// An object that does not exist counts as not locked.
int32_t IsObjectLocked(const char* name, int32_t type) {
  int32_t number = DSGetObjNumberFromName(type, name);
  return number >= 0 ? DSGetObjLock(number) : 0;
}

// Compares names only and does not check the type, so the caller must pass the number of a form.
// The comparison ignores case.
void ClearDefaultFormIfNamed(int32_t number) {
  ObjectInfo info;
  char defaultForm[40] = "";
  if (!ReadInfo(number, &info) || !DSGetDefaultFormName(defaultForm)) return;
  if (strcasecmp(defaultForm, info.name.c_str()) == 0) DSSetDefaultFormName("");
}

// Callers must go on with the returned number, as storing again can move the object. The old
// number comes back when nothing had to change, the type is left alone or storing failed.
int32_t ChangeObjectPermanence(int32_t number, int32_t permanent) {
  ObjectInfo info;
  if (!ReadInfo(number, &info)) return number;
  if (info.type == kAutoListType || info.type == kFormType || info.type == kProgramType) return number;
  // A clear bit 0 means permanent: flags 0x10 with permanent 1 makes both sides true, and nothing
  // is stored.
  if (((info.flags & 1) == 0) == (permanent != 0)) return number;
  if (info.type == kStructureType || info.type == kQueryType || info.type == kSortType || info.type == kListObjType) {
    if (!StoreAgain(number, info.type, info.name, permanent)) return number;
    int32_t again = DSGetObjNumberFromName(info.type, info.name.c_str());
    return again >= 0 ? again : number;
  }
  return number;
}

// Relies on the numbers and the record in g_run, so the form test can succeed only while the
// Object Manager is running; otherwise record is null.
int32_t IsObjectInUse(int32_t number) {
  ObjectInfo info;
  if (!ReadInfo(number, &info)) return 0;
  if (info.type == kFormType && number == g_run.formObject && g_run.record && g_run.record->form &&
      IsFormModified(g_run.record->form))
    return 1;
  if (info.type == kSortType && number == g_run.sortObject && IsAttachedSortModified(info.name.c_str())) return 1;
  return 0;
}

int32_t ConfirmReadOnlyChange(QELWindowRecord* dialog, int32_t number) {
  if (!IsObjectInUse(number)) return 1;
  // No and Cancel both give 0, which makes ModifySelected give up before it renames or locks
  // anything.
  if (QELYesNoCancel(dialog, kMsgSaveBeforeReadOnly, nullptr, nullptr) != IDYES) return 0;
  ObjectInfo info;
  ReadInfo(number, &info);
  if (info.type == kSortType) {
    // The sort's own instructions are what its object keeps.
    return SaveSortObject(dialog, SrtGetAttached(), 0) ? 1 : 0;
  }
  int32_t stored = -1;
  // An object in use that is not a sort is the window's form, and IsObjectInUse has already found
  // record and its form to be set.
  return StoreFormByName(info.name.c_str(), g_run.record->form, &stored, 1) ? 1 : 0;
}

// Finds the numbers of the window's form and the attached sort, runs the dialog until it is
// closed, then carries the noted changes over to the window and the sort. A null record leaves out
// the form part.
void ObjectManager(QELWindowRecord* window, FormWindowRecord* record) {
  g_run = ManagerRun{};
  g_run.window = window;
  g_run.record = record;
  char formName[kDBObjectNameMax + 1] = "";
  if (record) QELstrncpy(formName, record->formName, kDBObjectNameMax);
  if (formName[0]) g_run.formObject = DSGetObjNumberFromName(kFormType, formName);
  // The copy supplies the name and, after the dialog, tells that a sort was attached at the start.
  // It belongs to this function and is freed below.
  QELGlobalHandle sort = SrtCopyObj(SrtGetAttached());
  if (sort) {
    const char* sortName = SrtObjName(sort);
    if (sortName && *sortName) g_run.sortObject = DSGetObjNumberFromName(kSortType, sortName);
  }
  QELDialogBox(window, kManagerDialog, ObjectManagerDlgProc);
  if (record && (g_run.formRenamed || g_run.formDeleted)) {
    if (g_run.formRenamed) {
      QELstrncpy(record->formName, g_run.newFormName.c_str(), kFormNameMax);
    } else {
      record->formName[0] = 0;
    }
    SetFormWindowTitle(window, record);
  }
  if (sort) {
    // Deletion is tested first, so a sort renamed and then deleted in the same run loses its name.
    if (g_run.sortDeleted) ClearAttachedSortName();
    else if (g_run.sortRenamed) SetAttachedSortName(g_run.newSortName.c_str(), g_run.newSortDescription.c_str());
    SrtDeleteObj(sort);
  }
  // Drops the window and record pointers, which IsObjectInUse would otherwise still follow after
  // the run.
  g_run = ManagerRun{};
}
