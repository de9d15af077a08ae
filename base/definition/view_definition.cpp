// View Database Definition (dialog 4519): the fields read-only in a tree,
// the selected field's type, length, external name and vocabulary; the
// external name and the vocabulary can be changed here, and the whole
// definition saved as text.
#include "base/definition/definition_text.h"

#include "base/definition/field_trees.h"
#include "base/definition/vocabulary.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/platform_info.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/locale/date_time.h"
#include "core/memory/small_alloc.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs the dialog that shows a database's fields and lets the user change external names and
// vocabularies. Filling the tree yields a map from tree item to field number; a selection goes
// through that map to ShowViewedField, which refills the controls on the right. Both edit commands
// act on the field last shown and then show it again. The dialog's state lives in g_view, which
// ViewDatabaseDefinition resets around the run, while the two export options outlive it. The ids
// of the export check boxes belong to the file dialog's template, so 20 may also be a label here.
enum : int32_t {
  kViewDialog = 4519,
  kTree = 16,
  kLengthText = 18,
  kTypeText = 19,
  kLengthLabel = 20,
  kCharactersLabel = 28,
  kMinLabel = 100,
  kMaxLabel = 101,
  kOverrideLabel = 102,
  kMinText = 103,
  kMaxText = 104,
  kOverrideText = 105,
  kSaveAsTextButton = 109,
  kModifyExternalButton = 110,
  kExternalText = 111,
  kVocabularyButton = 112,
  kIncludeVocabularyCheck = 20,
  kIncludeExternalCheck = 21,
  kExplorerTemplate = 4613,
  kClassicTemplate = 4540,
  kSaveAsTextTitle = 5794,
  kChangeExternalPrompt = 5121,
  kYes = 5075,
  kNo = 5076,
  kTxtExtension = 49,
  kDocumentDir = 91,
  kExternalMax = 30,
  kMsgWriteFailed = 5518,  // "Failed to complete writing file %s, disk may be full."
};

// State of the open dialog. map holds count field numbers indexed by tree item and is owned here
// until ViewDatabaseDefinition frees it. item is the selected tree position and field the field
// number on show, -1 before the first one.
struct ViewState {
  int32_t* map = nullptr;
  int32_t count = 0;
  int32_t item = 0;
  int32_t field = -1;
};
ViewState g_view;
// Kept from one Save As Text to the next while the program runs.
int32_t g_includeVocabulary = 0;
int32_t g_includeExternal = 0;

// Date 0 stands for no bound and gives an empty text. Otherwise the text arrives in a global
// handle that this function must free, so it is copied into a string before the handle is unlocked
// and released.
std::string DateText(int32_t date) {
  if (!date) return "";
  QELGlobalHandle text = QELDateString(date);
  if (!text) return "";
  std::string s = static_cast<const char*>(QELGlobalLock(text));
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  return s;
}

// The bounds of a number or date field into the two texts; its override
// flag.
int32_t ShowBounds(QELWindowRecord* d, int32_t field, int32_t type) {
  // ReadFieldVocabulary fills only the members that belong to the field's type, so the switch must
  // read the matching pair. Another type leaves both texts empty.
  FieldVocabulary v;
  ReadFieldVocabulary(field, &v);
  char low[64] = "", high[64] = "";
  switch (type) {
    case 3:
      std::snprintf(low, sizeof low, "%d", v.intMin);
      std::snprintf(high, sizeof high, "%d", v.intMax);
      break;
    case 4:
    case 5:
      std::snprintf(low, sizeof low, "%.8g", v.realMin);
      std::snprintf(high, sizeof high, "%.8g", v.realMax);
      break;
    case 6:
      std::snprintf(low, sizeof low, "%s", DateText(v.dateMin).c_str());
      std::snprintf(high, sizeof high, "%s", DateText(v.dateMax).c_str());
      break;
    default:
      break;
  }
  QELSetDlgItemText2(d, kMinText, low);
  QELSetDlgItemText2(d, kMaxText, high);
  // Taken out first, because FreeVocabulary resets the whole record.
  int32_t allow = v.allowOverride;
  FreeVocabulary(type, &v);
  return allow;
}

// Refills every control that depends on the field. Values left by the previous field are cleared
// or hidden first, so the early return for a field without a vocabulary leaves no old bounds on
// show. If the field's data can't be read, the display and g_view.field stay as they were.
void ShowViewedField(QELWindowRecord* d, int32_t field) {
  char name[32] = "";
  int32_t type = 0, length = 0, parent = 0;
  if (!DSGetFieldInfo(field, name, &type, &length, &parent)) return;
  g_view.field = field;
  QELSetDlgItemText2(d, kTypeText, DSGetTypeName(type));
  char external[64] = "";
  DSGetAltName(external, field, 0);
  QELSetDlgItemText2(d, kExternalText, external);
  // Only type 1 has a length to show; the other types hide the three controls and get an empty
  // length text.
  for (int32_t id : {kCharactersLabel, kLengthLabel, kLengthText}) {
    if (type == 1) QELShowControl(d, id);
    else QELHideControl(d, id);
  }
  if (type == 1) QELSetDlgItemLong(d, kLengthText, length);
  else QELSetDlgItemText2(d, kLengthText, "");
  for (int32_t id : {kMinText, kMaxText, kOverrideText}) QELSetDlgItemText2(d, id, "");
  for (int32_t id : {kMinLabel, kMaxLabel, kOverrideLabel}) QELHideControl(d, id);
  // The button is off for remote databases, for types that take no vocabulary and for the first
  // two tree items. This reads g_view.item, so the item must be stored before this function is
  // called.
  QELToggleControl(d, kVocabularyButton, !DSRemote() && DSTypeAllowsVocab(type) && g_view.item >= 2);
  if (!DSFieldHasVocab(field)) return;
  if (!DSStringType(field)) {
    QELShowControl(d, kMinLabel);
    QELShowControl(d, kMaxLabel);
  }
  int32_t allow = 0;
  if (type >= 3 && type <= 6) {
    allow = ShowBounds(d, field, type);
  } else if (type == 1 || type == 2) {
    int32_t attribute = 0;
    // The list is fetched only for the override flag that comes with it, and is freed at once
    // because it belongs to the caller.
    QELSTable list = DSGetTextVocab(field, &attribute, &allow);
    if (list) QELFreeSTable(list);
  }
  char word[32] = "";
  QELLoadString(allow ? kYes : kNo, word, sizeof word);
  QELSetDlgItemText2(d, kOverrideText, word);
  QELShowControl(d, kOverrideLabel);
}

// Added to the file dialog to run its two check boxes. A click changes the global flag at once, so
// the choice is kept even if the file dialog is then cancelled.
int32_t SaveAsTextHookProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    QELCheckBox(d, kIncludeVocabularyCheck, g_includeVocabulary);
    QELCheckBox(d, kIncludeExternalCheck, g_includeExternal);
    return 0;
  }
  if (e->message == WM_COMMAND) {
    int32_t id = LOWORD(e->wparam);
    int32_t* flag = id == kIncludeVocabularyCheck ? &g_includeVocabulary
                    : id == kIncludeExternalCheck ? &g_includeExternal
                                                  : nullptr;
    if (flag) {
      *flag = !*flag;
      QELCheckBox(d, id, *flag);
    }
  }
  return 0;
}

// Asks for a file name, then writes the definition with the options the hook left in the globals.
// The globals must be read after the file dialog returns, since it is the hook that changes them.
// Cancelling writes nothing.
void SaveAsTextCommand(QELWindowRecord* d) {
  char name[260] = "";
  bool explorer = QELIsExplorerStyleSupported() != 0;
  if (!QELSaveFile(d, 0, kTxtExtension, kDocumentDir, name, explorer ? kSaveAsTextTitle : 0,
                   explorer ? kExplorerTemplate : kClassicTemplate, SaveAsTextHookProc))
    return;
  if (!SaveDefinitionAsText(name, g_includeVocabulary, g_includeExternal))
    QELErrorWindow(d, kMsgWriteFailed, name, nullptr);
}

void ModifyExternalName(QELWindowRecord* d) {
  if (g_view.field < 0) return;
  char external[kExternalMax + 1] = "";
  char current[64] = "";
  DSGetAltName(current, g_view.field, 0);
  std::string shown(current);
  // The buffer offered for editing has 31 bytes: at most 30 characters and the terminator, which
  // the copy below includes through size() + 1. A longer stored name is cut to fit.
  shown.resize(std::min(shown.size(), static_cast<size_t>(kExternalMax)));
  std::memcpy(external, shown.c_str(), shown.size() + 1);
  if (!QELPromptBox(d, kChangeExternalPrompt, external, kExternalMax)) return;
  // The null pointer stands in the place of the field's own name; only the external name is given.
  DSChangeFieldName(g_view.field, nullptr, external);
  ShowViewedField(d, g_view.field);
}

int32_t ViewDefinitionDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    // The map must exist before selections are handled, and its count is taken right after the
    // build, which it describes.
    g_view.map = BuildFieldTree(d, kTree, 0, kSubtreeAll, 1);
    g_view.count = FieldMapCount();
    g_view.item = 0;
    QELTreeViewSetCurrent(d, kTree, 0);
    ShowViewedField(d, 0);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam), code = HIWORD(e->wparam);
  switch (id) {
    case kTree: {
      // Selection messages can arrive while the tree is still being filled and the map is not yet
      // stored; they are ignored.
      if (code != 1 || !g_view.map) return 1;
      int32_t item = static_cast<int32_t>(QELTreeViewGetCurrent(d, kTree));
      if (item < 0 || item >= g_view.count) return 1;
      // Stored before ShowViewedField, which uses it to decide on the vocabulary button.
      g_view.item = item;
      if (g_view.map[item] != g_view.field) ShowViewedField(d, g_view.map[item]);
      return 1;
    }
    case kModifyExternalButton:
      ModifyExternalName(d);
      return 1;
    case kVocabularyButton:
      EditFieldVocabulary(d, g_view.field);
      ShowViewedField(d, g_view.field);
      return 1;
    case kSaveAsTextButton:
      SaveAsTextCommand(d);
      return 1;
    case IDOK:
    case IDCANCEL:
      // Vocabularies changed here reach the database when the dialog closes.
      DSFlushVocabUpdates();
      QELEndDialog(d, 1);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void ViewDatabaseDefinition(QELWindowRecord* window) {
  QELWaitCursor();
  // Clears what an earlier run left, so that a null map marks a tree not yet built.
  g_view = ViewState{};
  QELDialogBox(window, kViewDialog, ViewDefinitionDlgProc);
  // Freed only after the dialog has returned, since its procedure looks up fields in the map until
  // then.
  if (g_view.map) qelfree(g_view.map);
  g_view = ViewState{};
  QELResetCursor();
}
