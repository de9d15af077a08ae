// The Object Name and object selection dialogs. Names beginning with an
// underscore belong to the program's own objects: the user cannot take one.
#include "base/database/object_dialogs.h"

#include "base/shell/form_store.h"
#include "base/shell/form_windows.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs two modal dialogs: one asks for an object's name and attributes, the other picks a stored
// object from a list. Dialog procedures receive only an event, so each entry point fills a static
// record (g_name or g_select), runs the dialog, takes the result and resets the record. Because of
// these single records neither dialog can be nested in itself. Results reach the caller only when
// the dialog ended with 1, except the domain choice, which is reported either way.
enum : int32_t {
  kNameDialog = 4525,
  kModifyDialog = 4590,
  kOpenFormDialog = 4511,
  kOpenListDialog = 4598,
  kSelectDialog = 4526,
  kNameEdit = 20,
  kDescriptionEdit = 16,
  kReadOnlyCheck = 21,
  kPermanentCheck = 22,
  kObjectList = 15,
  kDefaultFormText = 17,
  kSetDefaultButton = 101,
  kDomainList = 102,
  kDomainEntire = 103,
  kListState = 30,
  kFormType = -3,
  kListObjType = -2,
  kAutoListType = -7,
  kOtherListType = -5,
  kProgramType = -8,
};

// The pointers refer to the caller's own buffers and are valid only while the dialog runs.
// givenName is a separate copy, because the checks compare against the name the dialog was opened
// with.
struct NameRun {
  int32_t type = 0;
  char* name = nullptr;
  char* description = nullptr;
  int32_t askOverwrite = 0;
  int32_t titleId = 0;
  int32_t* readOnly = nullptr;
  int32_t* permanent = nullptr;
  std::string givenName;
  int32_t initialLock = 0;
  int32_t initialPermanent = 0;
};
NameRun g_name;

// Row i of the list box stands for objects[i], so the list must keep the order in which rows were
// added.
struct SelectRun {
  int32_t type = 0;
  std::vector<int32_t> objects;
  std::string chosen;
  int32_t domain = 0;
};
SelectRun g_select;

std::string Trim(const std::string& s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool DatabaseWriteable() { return DSLocalFileIsWriteable() != 0; }

int32_t ObjectOfName(int32_t type, const std::string& name) { return DSGetObjNumberFromName(type, name.c_str()); }

bool ObjectPermanent(int32_t object) {
  int32_t flags = 0;
  // Bit 0 of the flags marks a temporary object. An object that cannot be looked up counts as not
  // permanent.
  return DSGetObjInfo(object, &flags, nullptr, nullptr, 0) && !(flags & 1);
}

void InitNameDialog(QELWindowRecord* d) {
  // Forms and programs are not offered the choice of being permanent.
  if (g_name.type == kFormType || g_name.type == kProgramType) QELHideControl(d, kPermanentCheck);
  if (g_name.titleId) {
    char title[128] = "";
    if (QELLoadString(g_name.titleId, title, sizeof title)) SetWindowTextA(d->window, title);
  }
  QELSetDlgItemText2(d, kNameEdit, g_name.name);
  QELSetDlgItemText2(d, kDescriptionEdit, g_name.description);
  int32_t existing = ObjectOfName(g_name.type, g_name.name);
  int32_t permanent = 0, lock = 0;
  if (existing >= 0) {
    permanent = ObjectPermanent(existing);
    lock = DSGetObjLock(existing);
  } else {
    // A new name starts unlocked, and permanent if the file can be written.
    permanent = DatabaseWriteable();
  }
  // A file the program may not write keeps no permanent object.
  if (!DatabaseWriteable()) {
    permanent = 0;
    QELDisableControl(d, kPermanentCheck);
  }
  QELCheckBox(d, kPermanentCheck, permanent);
  QELCheckBox(d, kReadOnlyCheck, lock);
  // Recorded after the read-only override above, so that NameDialogOk compares with what the boxes
  // actually showed.
  g_name.initialLock = lock;
  g_name.initialPermanent = permanent;
  SetFocus(GetDlgItem(d->window, kNameEdit));
}

// Checks the typed name and hands the results to the caller. Returns 0 with the dialog still open
// when the name is refused or the user declines to overwrite; the caller's buffers are untouched
// until the last check has passed.
int32_t NameDialogOk(QELWindowRecord* d) {
  // Holds one character more than a name may have; the excess is cut off below.
  char typed[kDBObjectNameMax + 2] = "";
  char description[kDBObjectDescriptionMax + 1] = "";
  QELGetDlgItemText(d, kNameEdit, typed, kDBObjectNameMax + 1);
  QELGetDlgItemText(d, kDescriptionEdit, description, kDBObjectDescriptionMax + 1);
  int32_t lock = QELIsCheckBoxChecked(d, kReadOnlyCheck);
  int32_t permanent = QELIsCheckBoxChecked(d, kPermanentCheck);
  std::string name = typed;
  if (name.size() > kDBObjectNameMax) name.resize(kDBObjectNameMax);
  if (!name.empty() && name[0] == '_') {
    // A program-owned name passes only as a plain confirmation, with the name and both boxes left
    // as they were.
    bool unchanged = name == g_name.givenName && lock == g_name.initialLock && permanent == g_name.initialPermanent;
    if (!unchanged) {
      QELErrorWindow(d, 5298, name.c_str(), nullptr);
      return 0;
    }
  }
  // The name is looked up exactly as typed first, so an object whose name has outer blanks can
  // still be reached. Only when nothing matches is it trimmed.
  int32_t existing = ObjectOfName(g_name.type, name);
  if (existing >= 0) {
    // A locked object under its own name is refused while its box stays ticked; clearing the box
    // lets the change through. Another object's lock cannot be lifted from here.
    bool stillLocked = g_name.initialLock && lock && name == g_name.givenName;
    bool lockedOther = DSGetObjLock(existing) && name != g_name.givenName;
    if (stillLocked || lockedOther) {
      QELErrorWindow(d, 5626, name.c_str(), nullptr);
      return 0;
    }
    if (g_name.askOverwrite && !QELYesNo(d, 5145, name.c_str(), nullptr)) return 0;
  } else {
    name = Trim(name);
    if (name.empty()) return 0;
    // Tested again because trimming can bring the underscore to the front, as in a blank followed
    // by "_x".
    if (name[0] == '_' && name != g_name.givenName) {
      QELErrorWindow(d, 5298, name.c_str(), nullptr);
      return 0;
    }
    if (ObjectOfName(g_name.type, name) >= 0 && g_name.askOverwrite &&
        !QELYesNo(d, 5145, name.c_str(), nullptr)) {
      return 0;
    }
  }
  // The caller's buffers need room for the maximum length plus the terminator.
  std::snprintf(g_name.name, kDBObjectNameMax + 1, "%s", name.c_str());
  std::snprintf(g_name.description, kDBObjectDescriptionMax + 1, "%s", description);
  if (g_name.readOnly) *g_name.readOnly = lock;
  if (g_name.permanent) *g_name.permanent = permanent;
  QELEndDialog(d, 1);
  return 1;
}

int32_t ObjectNameDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    InitNameDialog(d);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  switch (id) {
    case kNameEdit:
      return code == EN_CHANGE ? QELCheckItemLength(d, kNameEdit, kDBObjectNameMax) : 0;
    case kDescriptionEdit:
      return code == EN_CHANGE ? QELCheckItemLength(d, kDescriptionEdit, kDBObjectDescriptionMax) : 0;
    case kReadOnlyCheck:
    case kPermanentCheck:
      QELCheckBox(d, id, !QELIsCheckBoxChecked(d, id));
      return 1;
    case IDOK:
      // The command counts as handled even if the name was refused; in that case the dialog just
      // stays open.
      NameDialogOk(d);
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

bool TypeListed(int32_t wanted, int32_t type) {
  // Asking for -2 or -5 lists objects of types -2 and -7; another type lists only itself.
  if (wanted == kListObjType || wanted == kOtherListType) return type == kListObjType || type == kAutoListType;
  return type == wanted;
}

std::string ObjectName(int32_t object) {
  // Preset to empty, so a failed lookup yields an empty name, which SelectObjectDialog treats as
  // no choice.
  char name[64] = "";
  DSGetObjInfo(object, nullptr, nullptr, name, sizeof name);
  return name;
}

void ShowSelected(QELWindowRecord* d) {
  int32_t index = QELLBoxGetCurrent(d, kObjectList);
  // Covers the case of no selection as well, where the index is negative.
  if (index < 0 || index >= static_cast<int32_t>(g_select.objects.size())) return;
  int32_t object = g_select.objects[static_cast<size_t>(index)];
  char description[81] = "";
  DSGetObjDesc(object, nullptr, nullptr, description, sizeof description);
  QELSetDlgItemText2(d, kDescriptionEdit, description);
  if (g_select.type == kListObjType) {
    int32_t flags = 0;
    DSGetObjInfo(object, &flags, nullptr, nullptr, 0);
    QELSetDlgItemText2(d, kListState, (flags & 1) ? "Temporary" : "Permanent");
  }
}

void InitSelectDialog(QELWindowRecord* d) {
  char current[64] = "";
  if (g_select.type == kFormType) GetCurFormName(current, sizeof current);
  int32_t selected = 0;
  // Runs from the highest number down, so higher-numbered objects come first. Numbers without an
  // object fail the lookup and are passed over.
  for (int32_t n = DSGetMaxObjs() - 1; n >= 0; --n) {
    int32_t flags = 0, type = 0;
    char name[64] = "";
    if (!DSGetObjInfo(n, &flags, &type, name, sizeof name) || !TypeListed(g_select.type, type)) continue;
    if (g_select.type == kFormType && std::strcmp(name, current) == 0) {
      // The size before the push is the row this form is about to get.
      selected = static_cast<int32_t>(g_select.objects.size());
    }
    // The vector and the list box must grow together, or rows and objects no longer match.
    g_select.objects.push_back(n);
    QELLBoxAddString(d, kObjectList, name);
  }
  bool any = !g_select.objects.empty();
  QELToggleControl(d, kObjectList, any ? 1 : 0);
  if (any) {
    QELLBoxSetCurrent(d, kObjectList, selected);
    ShowSelected(d);
  }
  if (g_select.type == kFormType) {
    char defaultForm[32] = "";
    if (DSGetDefaultFormName(defaultForm)) QELSetDlgItemText2(d, kDefaultFormText, defaultForm);
    QELToggleControl(d, kDefaultFormText, any ? 1 : 0);
    if (!DatabaseWriteable()) QELDisableControl(d, kSetDefaultButton);
  }
  // The whole domain is the preset, matching the 0 that g_select.domain starts with.
  QELCheckBox(d, kDomainEntire, 1);
}

int32_t SelectObjectDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    InitSelectDialog(d);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  int32_t index = QELLBoxGetCurrent(d, kObjectList);
  bool valid = index >= 0 && index < static_cast<int32_t>(g_select.objects.size());
  switch (id) {
    case kObjectList:
      // A double click on a row does the same as selecting it and pressing OK.
      if (code == LBN_DBLCLK && valid) {
        g_select.chosen = ObjectName(g_select.objects[static_cast<size_t>(index)]);
        QELEndDialog(d, 1);
      } else if (code == LBN_SELCHANGE) {
        ShowSelected(d);
      }
      return 1;
    case kSetDefaultButton:
      if (valid) {
        std::string name = ObjectName(g_select.objects[static_cast<size_t>(index)]);
        // Takes effect at once; a later Cancel does not undo it.
        DSSetDefaultFormName(name.c_str());
        QELSetDlgItemText2(d, kDefaultFormText, name.c_str());
      }
      return 1;
    case kDomainList:
    case kDomainEntire:
      QELRadioButton(d, kDomainList, kDomainEntire, id);
      // 1 restricts to the current list, 0 takes the whole domain.
      g_select.domain = id == kDomainList;
      return 1;
    case IDOK:
      if (valid) g_select.chosen = ObjectName(g_select.objects[static_cast<size_t>(index)]);
      // OK without a selection ends like Cancel.
      QELEndDialog(d, valid ? 1 : 0);
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// A null or empty name gives 0, as does one with a leading underscore.
int32_t IsUserObjectName(const char* name) { return name && name[0] && name[0] != '_'; }

int32_t ObjectNameDialog(QELWindowRecord* window, int32_t type, char* name, char* description,
                         int32_t askOverwrite, int32_t* readOnly, int32_t* permanent, int32_t titleId) {
  g_name = NameRun{};
  g_name.type = type;
  g_name.name = name;
  g_name.description = description;
  g_name.askOverwrite = askOverwrite;
  g_name.titleId = titleId;
  g_name.readOnly = readOnly;
  g_name.permanent = permanent;
  g_name.givenName = name ? name : "";
  int32_t answer = QELDialogBox(window, titleId == kModifyObjectTitle ? kModifyDialog : kNameDialog, ObjectNameDlgProc);
  // Drops the pointers to the caller's buffers, which may be gone once this returns.
  g_name = NameRun{};
  return answer == 1 && name && name[0] ? 1 : 0;
}

int32_t SelectObjectDialog(QELWindowRecord* window, int32_t type, char* name, int32_t size, int32_t* domain) {
  g_select = SelectRun{};
  g_select.type = type;
  int32_t template_id = type == kFormType ? kOpenFormDialog : type == kListObjType ? kOpenListDialog : kSelectDialog;
  int32_t answer = QELDialogBox(window, template_id, SelectObjectDlgProc);
  bool chosen = answer == 1 && !g_select.chosen.empty();
  // The name is cut to the caller's size, and on Cancel the buffer is left alone.
  if (chosen) std::snprintf(name, static_cast<size_t>(size), "%s", g_select.chosen.c_str());
  if (domain) *domain = g_select.domain;
  g_select = SelectRun{};
  return chosen ? 1 : 0;
}

QELGlobalHandle SelectFormToOpen(QELWindowRecord* window, char* name) {
  char chosen[kDBObjectNameMax + 1] = "";
  if (!SelectObjectDialog(window, kFormType, chosen, sizeof chosen)) return 0;
  // The buffer must hold kDBObjectNameMax + 1 characters; chosen is never longer, as
  // SelectObjectDialog was given its size.
  if (name) std::strcpy(name, chosen);
  return LoadFormByName(chosen);
}
