// List Logic: the dialog keeps the hit list it opened with and puts it back
// when the user cancels after applying. A remote database's host keeps that
// list while the dialog is open; the dialog's own copy serves a local
// database and a host that could not keep it.
#include "base/search/list_logic.h"

#include "base/database/auto_temp_lists.h"
#include "base/query/query_save.h"
#include "base/search/list_commands.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int32_t {
  kLogicDialog = 4534,
  kFirstList = 20,
  kSecondList = 25,
  kFirstDescription = 26,
  kSecondDescription = 27,
  kFirstState = 28,
  kSecondState = 29,
  kAndRadio = 21,
  kOrRadio = 22,
  kNotRadio = 23,
  kApplyButton = 24,
  kCloseButton = 1,
};

constexpr char kEntire[] = "Entire Database";
constexpr char kCurrent[] = "Current";
constexpr char kCurrentList[] = "_t_current";
constexpr char kEntireList[] = "_t_entire";

struct LogicRun {
  QELWindowRecord* window = nullptr;
  QELGlobalHandle form = 0;
  int32_t mode = 0;
  QELGlobalHandle saved = 0;
  // The host of a remote database keeps the hit list from before.
  int32_t hostList = 0;
  int32_t domainWasSet = 0;
  int32_t applied = 0;
  int32_t op = kLogicAnd;
  std::vector<std::string> names;
};
LogicRun g_logic;

void ShowLogicListInfo(QELWindowRecord* d, const std::string& name, int32_t description, int32_t state) {
  if (name == kEntire) {
    QELSetDlgItemText2(d, description, "All records in the search domain");
    QELSetDlgItemText2(d, state, "");
    return;
  }
  if (name == kCurrent) {
    int32_t total = DSGetRootTot(0);
    std::string text = (total == -1 ? std::string("Unknown ") : std::to_string(total) + " ") + "hits in the current list.";
    if (text.size() > 40) text.resize(40);
    QELSetDlgItemText2(d, description, text.c_str());
    QELSetDlgItemText2(d, state, "");
    return;
  }
  int32_t number = DSGetObjNumberFromName(kListType, name.c_str());
  if (number < 0) number = DSGetObjNumberFromName(kAutoListType, name.c_str());
  // Object 0 is a real object.
  if (number < 0) {
    QELSetDlgItemText2(d, description, "");
    QELSetDlgItemText2(d, state, "");
    return;
  }
  int32_t flags = 0;
  char text[41] = "";
  DSGetObjInfo(number, &flags, nullptr, nullptr, 0);
  DSGetObjDesc(number, nullptr, nullptr, text, sizeof text);
  QELSetDlgItemText2(d, state, (flags & 1) ? "Temporary" : "Permanent");
  QELSetDlgItemText2(d, description, text);
}

void FillLogicLists(QELWindowRecord* d) {
  QELLBoxClearList(d, kFirstList);
  QELLBoxClearList(d, kSecondList);
  g_logic.names.clear();
  g_logic.names.push_back(kEntire);
  if (DSHaveList()) g_logic.names.push_back(kCurrent);
  int32_t preselected = -1;
  for (int32_t n = DSGetMaxObjs() - 1; n >= 0; --n) {
    int32_t type = 0;
    char name[17] = "";
    if (!DSGetObjInfo(n, nullptr, &type, name, 16)) break;
    if ((type != kListType && type != kAutoListType) || std::strcmp(name, kEntireList) == 0 ||
        std::strcmp(name, kCurrentList) == 0) {
      continue;
    }
    if (preselected < 0 && DSHaveList() && IsAutoGenTempListOn()) preselected = static_cast<int32_t>(g_logic.names.size());
    g_logic.names.push_back(name);
  }
  for (const std::string& name : g_logic.names) {
    QELLBoxAddString(d, kFirstList, name.c_str());
    QELLBoxAddString(d, kSecondList, name.c_str());
  }
  int32_t row = preselected >= 0 ? preselected : 0;
  QELLBoxSetCurrent(d, kFirstList, row);
  QELLBoxSetCurrent(d, kSecondList, row);
  ShowLogicListInfo(d, g_logic.names[static_cast<size_t>(row)], kFirstDescription, kFirstState);
  ShowLogicListInfo(d, g_logic.names[static_cast<size_t>(row)], kSecondDescription, kSecondState);
}

std::string Selected(QELWindowRecord* d, int32_t box) {
  int32_t index = QELLBoxGetCurrent(d, box);
  if (index < 0 || index >= static_cast<int32_t>(g_logic.names.size())) return "";
  return g_logic.names[static_cast<size_t>(index)];
}

void Apply(QELWindowRecord* d) {
  std::string first = Selected(d, kFirstList);
  std::string second = Selected(d, kSecondList);
  if (first.empty() || second.empty()) return;
  g_logic.applied = 1;
  ApplyListLogic(first.c_str(), second.c_str(), g_logic.op);
  SaveAutoTempList(g_logic.window, kListMenuGroup * 256 + 9, 1);
  RefreshCursorRecord(g_logic.form, 1, 0);
  // The form shows the new hit list while the dialog stays open.
  if (g_logic.mode != 1) RedisplayFormRecord(g_logic.form, 0, 0, 1);
  FillLogicLists(d);
}

// A host's refusal that the dialog's own copy of the list makes good is no
// failure: it is not left pending for the next operation to report.
void ForgetHostRefusal() {
  char text[261] = "";
  int32_t major = 0, minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
}

// A host that cannot keep the list (a read-only connection) leaves Cancel
// the dialog's own copy.
void KeepListOnHost() {
  QELGlobalHandle kept = DSGetHostTempList();
  if (!kept) {
    ForgetHostRefusal();
    return;
  }
  qelGlobalFree(kept);
  g_logic.hostList = 1;
}

void DropHostList() {
  if (g_logic.hostList) DSDeleteHostTempList();
  g_logic.hostList = 0;
}

void RestoreSavedList() {
  if (DSRemote() && !g_logic.domainWasSet) DSClearDomain();
  if (g_logic.hostList && DSSetHostTempList()) {
    RefreshCursorRecord(g_logic.form, 1, 0);
    return;
  }
  // A host whose session ended has lost the list.
  if (g_logic.hostList) ForgetHostRefusal();
  if (g_logic.saved) DSSetCurrentList(g_logic.saved);
  RefreshCursorRecord(g_logic.form, 1, 0);
}

int32_t ListLogicDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    DSStatus(25, 0);
    g_logic.saved = DSHaveList() ? DSGetCurrentList(0) : 0;
    // Only a remote database without a hit list has nothing Cancel could
    // put back; a local one has the list of all records at least.
    if (!g_logic.saved && DSRemote()) QELDisableControl(d, IDCANCEL);
    FillLogicLists(d);
    g_logic.op = kLogicAnd;
    QELRadioButton(d, kAndRadio, kNotRadio, kAndRadio);
    g_logic.domainWasSet = DSDomainIsSet();
    if (DSRemote() && DSHaveList()) KeepListOnHost();
    g_logic.applied = 0;
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  switch (id) {
    case kFirstList:
      if (code == LBN_SELCHANGE) ShowLogicListInfo(d, Selected(d, kFirstList), kFirstDescription, kFirstState);
      return 1;
    case kSecondList:
      if (code == LBN_SELCHANGE) ShowLogicListInfo(d, Selected(d, kSecondList), kSecondDescription, kSecondState);
      return 1;
    case kAndRadio:
    case kOrRadio:
    case kNotRadio:
      g_logic.op = id == kAndRadio ? kLogicAnd : id == kOrRadio ? kLogicOr : kLogicNot;
      QELRadioButton(d, kAndRadio, kNotRadio, id);
      return 1;
    case kApplyButton:
      Apply(d);
      return 1;
    case kCloseButton:
      DropHostList();
      QELEndDialog(d, 1);
      return 1;
    case IDCANCEL:
      // The applied word stays: the form shows a record of the list that
      // Cancel took back and must be shown again on the restored one.
      if (g_logic.applied) RestoreSavedList();
      DropHostList();
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

void DeleteAutoList(const char* name) {
  int32_t number = DSGetObjNumberFromName(kAutoListType, name);
  if (number >= 0) DSDeleteObj(number);
}

}  // namespace

int32_t PrepareLogicOperands(char* first, char* second, int32_t* madeFirst, int32_t* madeSecond) {
  *madeFirst = *madeSecond = 0;
  // The current hit list is saved before all records replace it.
  if (std::strcmp(first, kCurrent) == 0) {
    DeleteAutoList(kCurrentList);
    *madeFirst = 1;
    DSSaveCurrentAutoList(kCurrentList, "Current hit list");
    std::strcpy(first, kCurrentList);
  }
  if (std::strcmp(second, kCurrent) == 0) {
    if (std::strcmp(first, kCurrentList) != 0) {
      DeleteAutoList(kCurrentList);
      *madeSecond = 1;
      DSSaveCurrentAutoList(kCurrentList, "Current hit list");
    }
    std::strcpy(second, kCurrentList);
  }
  if (std::strcmp(first, kEntire) == 0) {
    if (!DSFindAll()) return 0;
    DeleteAutoList(kEntireList);
    *madeFirst = 1;
    DSSaveCurrentAutoList(kEntireList, "All records in the database");
    std::strcpy(first, kEntireList);
  }
  if (std::strcmp(second, kEntire) == 0) {
    if (std::strcmp(first, kEntireList) != 0) {
      if (!DSFindAll()) return 0;
      DeleteAutoList(kEntireList);
      *madeSecond = 1;
      DSSaveCurrentAutoList(kEntireList, "All records in the database");
    }
    std::strcpy(second, kEntireList);
  }
  return 1;
}

void DropLogicOperands(const char* first, const char* second, int32_t madeFirst, int32_t madeSecond) {
  if (madeFirst) DeleteAutoList(first);
  if (madeSecond && std::strcmp(first, second) != 0) DeleteAutoList(second);
}

int32_t ApplyListLogic(const char* firstName, const char* secondName, int32_t op) {
  char first[17] = "", second[17] = "";
  std::snprintf(first, sizeof first, "%s", firstName);
  std::snprintf(second, sizeof second, "%s", secondName);
  int32_t madeFirst = 0, madeSecond = 0;
  int32_t r = -1;
  if (PrepareLogicOperands(first, second, &madeFirst, &madeSecond)) r = DSTwoListLogic(first, second, op);
  if (r < 0 || DSPeekError()) ReportDSFailure(g_logic.window, 5872);
  DropLogicOperands(first, second, madeFirst, madeSecond);
  return r;
}

int32_t RunListLogicDialog(QELWindowRecord* window, QELGlobalHandle form, int32_t mode) {
  g_logic = LogicRun{};
  g_logic.window = window;
  g_logic.form = form;
  g_logic.mode = mode;
  int32_t answer = QELDialogBox(window, kLogicDialog, ListLogicDlgProc);
  int32_t applied = g_logic.applied;
  if (g_logic.saved) qelGlobalFree(g_logic.saved);
  // A dialog closed by other means than its buttons leaves no list either.
  DropHostList();
  g_logic = LogicRun{};
  return answer == 1 || applied ? 1 : 0;
}
