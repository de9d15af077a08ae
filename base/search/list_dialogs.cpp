// The dialogs of the list commands.
#include "base/search/list_dialogs.h"

#include "base/database/object_dialogs.h"
#include "base/search/list_commands.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Asks for the name and properties of a list to save, for the existing list that an item is moved
// or copied to, or for a new list to hold it. Each entry function sets the file's static state,
// runs its dialog and reports 1 only for an accepted answer. The save and new-list procedures
// write their results through a pointer to the caller's choice, while the target dialog hands its
// result to SetMoveTarget. Names are checked and questions asked before an object is deleted, so a
// refusal leaves the stored objects alone. Some ids repeat, such as 5 and 23, and have their
// meaning only within their own dialog.
enum : int32_t {
  kSaveListDialog = 4551,
  kMoveItemDialog = 4559,
  kCopyItemDialog = 4592,
  kNewListMoveDialog = 4560,
  kNewListCopyDialog = 4589,
  kNameEdit = 20,
  kDescriptionEdit = 21,
  kSaveQueryCheck = 22,
  kSaveListPermanent = 23,
  kSaveListReadOnly = 24,
  kTargetList = 6,
  kTargetDescription = 5,
  kTargetState = 23,
  kNewListPermanent = 5,
  kQueryType = -4,
  kAutoListType = -7,
};

// g_save and g_new point at the caller's struct and are set only while the dialog is running; the
// OK handlers write through them without a null test.
SaveListChoice* g_save = nullptr;
NewListChoice* g_new = nullptr;
int32_t g_move = 1;
// The names in the order they were added to the target list box: a row number is used directly as
// an index here, so the box must keep that order.
std::vector<std::string> g_targets;

// Strips spaces and tabs at both ends and keeps those inside. For "  ab " first is 2 and the last
// kept position 3, so 3 - 2 + 1 = 2 characters are taken; a text of blanks gives an empty string.
std::string Trimmed(const char* text) {
  std::string s(text);
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Checks only when the text changes. The limits 12 and 40 fit the 13 and 41 byte buffers of the OK
// handlers, with a byte left for the terminating zero.
int32_t LengthCheck(QELWindowRecord* d, int32_t id, int32_t code) {
  if (code != EN_CHANGE) return 0;
  if (id == kNameEdit) return QELCheckItemLength(d, id, 12);
  if (id == kDescriptionEdit) return QELCheckItemLength(d, id, 40);
  return 0;
}

// Returns 0 and leaves the dialog open when the name is refused or the user says no, so the entry
// can be corrected. The choice is filled in only after the last check has passed.
int32_t SaveListOk(QELWindowRecord* d) {
  char name[13] = "", description[41] = "";
  QELGetDlgItemText(d, kNameEdit, name, 12);
  QELGetDlgItemText(d, kDescriptionEdit, description, 40);
  std::string trimmed = Trimmed(name);
  if (!IsUserObjectName(trimmed.c_str())) {
    QELErrorWindow(d, 5298, trimmed.c_str(), nullptr);
    return 0;
  }
  int32_t saveQuery = QELIsCheckBoxChecked(d, kSaveQueryCheck);
  int32_t list = DSGetObjNumberFromName(kListType, trimmed.c_str());
  int32_t query = DSGetObjNumberFromName(kQueryType, trimmed.c_str());
  if (list >= 0 && DSGetObjLock(list)) {
    QELErrorWindow(d, 5630, trimmed.c_str(), nullptr);
    return 0;
  }
  // The query saved with the list would replace a read-only one of that
  // name: refused as Save Query refuses it.
  if (saveQuery && query >= 0 && DSGetObjLock(query)) {
    QELErrorWindow(d, 5631, trimmed.c_str(), nullptr);
    return 0;
  }
  int32_t question = 0;
  // One question covers what will be replaced: 5246 for list and query, 5247 for the list, 5248
  // for the query. A query of the same name matters only if one is to be saved; otherwise it is
  // neither asked about nor deleted.
  if (list >= 0 && query >= 0 && saveQuery) {
    question = 5246;
  } else if (list >= 0) {
    question = 5247;
  } else if (query >= 0 && saveQuery) {
    question = 5248;
  }
  if (question && !QELYesNo(d, question, trimmed.c_str(), nullptr)) return 0;
  if (list >= 0) DSDeleteObj(list);
  // Looked up again because deleting the list may have changed object numbers; the number found
  // earlier could now belong to another object.
  query = DSGetObjNumberFromName(kQueryType, trimmed.c_str());
  if (saveQuery && query >= 0) DSDeleteObj(query);
  std::snprintf(g_save->name, sizeof g_save->name, "%s", trimmed.c_str());
  std::snprintf(g_save->description, sizeof g_save->description, "%s", description);
  g_save->saveQuery = saveQuery;
  g_save->permanent = QELIsCheckBoxChecked(d, kSaveListPermanent);
  g_save->readOnly = QELIsCheckBoxChecked(d, kSaveListReadOnly);
  QELEndDialog(d, 1);
  return 1;
}

int32_t SaveListDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    QELCheckBox(d, kSaveQueryCheck, 0);
    // Permanent is preset when the local file can be written; otherwise the box is cleared and
    // disabled, which leaves a temporary list.
    QELCheckBox(d, kSaveListPermanent, DSLocalFileIsWriteable() ? 1 : 0);
    if (!DSLocalFileIsWriteable()) QELDisableControl(d, kSaveListPermanent);
    QELCheckBox(d, kSaveListReadOnly, 0);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  if (id == kNameEdit || id == kDescriptionEdit) return LengthCheck(d, id, code);
  // Covers the three check boxes 22 to 24, so their ids must stay consecutive. The click is turned
  // into a new state here.
  if (id >= kSaveQueryCheck && id <= kSaveListReadOnly) {
    QELCheckBox(d, id, !QELIsCheckBoxChecked(d, id));
  } else if (id == IDOK) {
    SaveListOk(d);
  } else if (id == IDCANCEL) {
    QELEndDialog(d, 0);
  } else {
    return 0;
  }
  return 1;
}

void ShowTargetListInfo(QELWindowRecord* d, const char* name) {
  // A name is looked for among the stored lists first and then among the automatic ones; the OK
  // handler of the target dialog uses the same order, so both settle on the same object.
  int32_t number = DSGetObjNumberFromName(kListType, name);
  if (number < 0) number = DSGetObjNumberFromName(kAutoListType, name);
  char description[41] = "";
  int32_t flags = 0;
  DSGetObjDesc(number, nullptr, nullptr, description, sizeof description);
  DSGetObjInfo(number, &flags, nullptr, nullptr, 0);
  QELSetDlgItemText2(d, kTargetDescription, description);
  QELSetDlgItemText2(d, kTargetState, (flags & 1) ? "Temporary" : "Permanent");
  // Showing a list is also what makes OK available.
  QELEnableControl(d, IDOK);
}

int32_t MoveItemDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    QELSetDlgItemText2(d, kTargetDescription, "");
    g_targets.clear();
    int32_t target = GetMoveTarget();
    int32_t selected = -1;
    // Goes from the highest object number down, so the highest numbered list becomes row 0.
    for (int32_t n = DSGetMaxObjs() - 1; n >= 0; --n) {
      int32_t type = 0;
      char name[64] = "";
      if (!DSGetObjInfo(n, nullptr, &type, name, 13) || (type != kListType && type != kAutoListType)) continue;
      // Taken before the name is added: with two names already in g_targets, the current target
      // gets row 2.
      if (n == target) selected = static_cast<int32_t>(g_targets.size());
      g_targets.push_back(name);
      QELLBoxAddString(d, kTargetList, name);
    }
    SetDlgItemTextA(d->window, IDOK, g_move ? "&Move" : "&Copy");
    SetWindowTextA(d->window, g_move ? "Move Item" : "Copy Item");
    if (selected >= 0) {
      QELLBoxSetCurrent(d, kTargetList, selected);
      ShowTargetListInfo(d, g_targets[static_cast<size_t>(selected)].c_str());
    } else {
      QELLBoxSetCurrent(d, kTargetList, 0);
      // OK is disabled first and enabled again by ShowTargetListInfo, so it stays disabled only
      // when there is no list to choose.
      QELDisableControl(d, IDOK);
      if (!g_targets.empty()) ShowTargetListInfo(d, g_targets[0].c_str());
    }
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  int32_t index = QELLBoxGetCurrent(d, kTargetList);
  // Guards the index into g_targets when no row is selected or the box is empty.
  bool valid = index >= 0 && index < static_cast<int32_t>(g_targets.size());
  if ((id == kTargetList && code == LBN_DBLCLK) || id == IDOK) {
    if (valid) {
      const std::string& name = g_targets[static_cast<size_t>(index)];
      int32_t number = DSGetObjNumberFromName(kListType, name.c_str());
      if (number < 0) number = DSGetObjNumberFromName(kAutoListType, name.c_str());
      // Stores the choice as an object number, together with the group that tells a move from a
      // copy; the dialog itself returns only 1 or 0.
      SetMoveTarget(number, g_move ? kMoveItemGroup : kCopyItemGroup);
    }
    QELEndDialog(d, 1);
  } else if (id == kTargetList && code == LBN_SELCHANGE) {
    if (valid) ShowTargetListInfo(d, g_targets[static_cast<size_t>(index)].c_str());
  } else if (id == IDCANCEL) {
    QELEndDialog(d, 0);
  } else {
    return 0;
  }
  return 1;
}

int32_t NewListDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    QELCheckBox(d, kNewListPermanent, DSLocalFileIsWriteable() ? 1 : 0);
    if (!DSLocalFileIsWriteable()) QELDisableControl(d, kNewListPermanent);
    SetDlgItemTextA(d->window, IDOK, g_move ? "&Move" : "&Copy");
    SetWindowTextA(d->window, g_move ? "Move Item to a New List" : "Copy Item to a New List");
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  if (id == kNameEdit || id == kDescriptionEdit) return LengthCheck(d, id, code);
  if (id == kNewListPermanent) {
    QELCheckBox(d, id, !QELIsCheckBoxChecked(d, id));
  } else if (id == IDOK) {
    char name[13] = "", description[41] = "";
    QELGetDlgItemText(d, kNameEdit, name, 12);
    QELGetDlgItemText(d, kDescriptionEdit, description, 40);
    std::string trimmed = Trimmed(name);
    // A blank name keeps the dialog open without a message.
    if (trimmed.empty()) return 1;
    // The program's own names stay the program's.
    if (!IsUserObjectName(trimmed.c_str())) {
      QELErrorWindow(d, 5298, trimmed.c_str(), nullptr);
      return 1;
    }
    int32_t existing = DSGetObjNumberFromName(kListType, trimmed.c_str());
    // A read-only list is not replaced, whatever the answer would be.
    if (existing >= 0 && DSGetObjLock(existing)) {
      QELErrorWindow(d, 5630, trimmed.c_str(), nullptr);
      return 1;
    }
    if (existing >= 0) {
      // Answering no returns to the dialog with the old list still in place.
      if (!QELYesNo(d, 5247, trimmed.c_str(), nullptr)) return 1;
      DSDeleteObj(existing);
    }
    std::snprintf(g_new->name, sizeof g_new->name, "%s", trimmed.c_str());
    std::snprintf(g_new->description, sizeof g_new->description, "%s", description);
    // The box asks for permanent while the struct holds temporary, hence the negation.
    g_new->temporary = !QELIsCheckBoxChecked(d, kNewListPermanent);
    QELEndDialog(d, 1);
  } else if (id == IDCANCEL) {
    QELEndDialog(d, 0);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace

int32_t SaveListDialog(QELWindowRecord* window, SaveListChoice* choice) {
  *choice = SaveListChoice{};
  // Has to be set before the dialog starts and is cleared afterwards, so that no pointer to the
  // caller's struct is left behind. After a cancel the choice holds its defaults.
  g_save = choice;
  int32_t answer = QELDialogBox(window, kSaveListDialog, SaveListDlgProc);
  g_save = nullptr;
  return answer == 1 ? 1 : 0;
}

int32_t MoveItemDialog(QELWindowRecord* window, int32_t move) {
  // Selects the title, the button text and the group of the target, and must be set before the
  // dialog is initialised.
  g_move = move;
  int32_t answer = QELDialogBox(window, move ? kMoveItemDialog : kCopyItemDialog, MoveItemDlgProc);
  g_targets.clear();
  return answer == 1 ? 1 : 0;
}

int32_t NewListDialog(QELWindowRecord* window, int32_t move, NewListChoice* choice) {
  *choice = NewListChoice{};
  g_new = choice;
  g_move = move;
  // Move and copy have separate dialogs but share the procedure, which tells them apart by g_move.
  int32_t answer = QELDialogBox(window, move ? kNewListMoveDialog : kNewListCopyDialog, NewListDlgProc);
  g_new = nullptr;
  return answer == 1 ? 1 : 0;
}
