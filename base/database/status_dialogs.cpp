// The modal questions of the status callback. Each dialog hands its answer
// back to the callback; some also tell the data-source layer a lasting
// choice (the duplicate actions, the batch abort, a typed answer, a rename).
#include "base/database/status_dialogs.h"

#include "base/query/sketch_in_rect.h"
#include "sketch/model/sketch.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/list_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/files/text_files.h"
#include "core/framework/window_ops.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kDuplicateIdDialog = 4541;
constexpr int32_t kDuplicateStructureDialog = 4552;
constexpr int32_t kHostErrorsDialog = 4536;
constexpr int32_t kUpgradeDialog = 4556;
constexpr int32_t kRAFConflictDialog = 4610;
constexpr int32_t kRAFDeleteDialog = 4611;
constexpr int32_t kRAFRenameDialog = 4612;
// Control ids count within one dialog only, so a number recurs with another role elsewhere: 20 is
// the first duplicate action, the host request's prompt and the host error list. Check which
// dialog a constant belongs to before reusing it.
constexpr int32_t kFirstAction = 20;
constexpr int32_t kLastAction = 25;
constexpr int32_t kAddNewButton = 20;
constexpr int32_t kSubrecordsButton = 22;
constexpr int32_t kSkipButton = 24;
constexpr int32_t kReplaceAllButton = 25;
constexpr int32_t kAbortButton = 39;
constexpr int32_t kAutoButton = 40;
constexpr int32_t kPictureFrame = 41;
constexpr int32_t kDuplicateText = 42;
constexpr int32_t kRequestPrompt = 20;
constexpr int32_t kRequestAnswer = 21;
constexpr int32_t kRequestAnswerMax = 120;
constexpr int32_t kErrorList = 20;
constexpr int32_t kSaveButton = 21;
constexpr int32_t kEntryMax = 200;
constexpr int32_t kMsgSaveFailed = 5518;
constexpr int32_t kSaveTitle = 5130;
constexpr int32_t kTextFileExtension = 5130;
constexpr int32_t kUpgradeButton = 21;
constexpr int32_t kDeleteButton = 21;
constexpr int32_t kRenameButton = 22;
constexpr int32_t kYesToAllButton = 21;
constexpr int32_t kConflictText = 24;
constexpr int32_t kDatabaseText = 25;
constexpr int32_t kOldName = 21;
constexpr int32_t kNewName = 22;
constexpr int32_t kNewNameMax = 199;
constexpr int32_t kMsgInvalidName = 5297;
constexpr int32_t kMsgObjectExists = 5793;

// What a running dialog needs to know, since a dialog procedure receives nothing but its event.
// The Run functions fill it before the dialog opens and reset the pointers and the object number
// afterwards. The pointers are borrowed from the caller and must stay valid until the dialog has
// ended.
struct DialogState {
  const char* idText = nullptr;
  Sketch* sketch = nullptr;
  int32_t action = 1;
  const char* prompt = nullptr;
  const char* proposed = nullptr;
  int32_t rafObject = -1;
  int32_t rafDeleteAll = 0;
};

// One state serves all dialogs. The nested delete and rename dialogs rely on that: they read the
// object number that RunRAFConflictDialog set for their parent.
DialogState& Dialog() {
  static DialogState state;
  return state;
}

// The buffer starts empty, so a string that is not loaded comes back as "", which
// HostRequestTitleId checks for.
std::string LoadText(int32_t id) {
  char text[256] = "";
  QELLoadString(id, text, sizeof text);
  return text;
}

HWND Item(QELWindowRecord* dialog, int32_t id) { return GetDlgItem(dialog->window, id); }

// A control missing from the dialog's template is passed over silently.
void Enable(QELWindowRecord* dialog, int32_t id, bool on) {
  if (HWND item = Item(dialog, id)) EnableWindow(item, on ? TRUE : FALSE);
}

// The control id alone. The notification code in the high word is dropped, so the handlers treat
// every notification of a control alike.
int32_t Command(const QELEvent* event) { return static_cast<int32_t>(LOWORD(event->wparam)); }

// The private object's type and name, for the RAF dialogs' texts.
void RAFObject(int32_t* type, std::string* name) {
  int32_t flags = 0;
  char text[32] = {};
  *type = 0;
  // When the object can't be read, type stays 0, which ObjectTypeName shows as "Object", and name
  // keeps what the caller had in it.
  if (DSGetObjInfo(Dialog().rafObject, &flags, type, text, sizeof text)) *name = text;
}

}  // namespace

// The table is in button order: button 20 gives action 4, button 24 (skip) gives 1 and button 25
// gives 7. A button outside 20 to 25 gives 0, which is no action.
int32_t DuplicateActionOfButton(int32_t button) {
  static const int32_t kActions[] = {4, 6, 5, 2, 1, 7};
  if (button < kFirstAction || button > kLastAction) return 0;
  return kActions[button - kFirstAction];
}

// Serves both duplicate dialogs; whether a sketch is set tells them apart. Clicking a radio button
// only records the action, and OK, Abort or Auto ends the dialog with the action recorded last.
int32_t DuplicateRecordDlgProc(QELEvent* event) {
  DialogState& d = Dialog();
  if (event->message == WM_INITDIALOG) {
    // The recorded action and the checked button must agree: 1 is the code of the skip button
    // checked on the next line, so OK without any click skips the record.
    d.action = 1;
    QELRadioButton(event->record, kFirstAction, kLastAction, kSkipButton);
    if (DSRemote()) Enable(event->record, kReplaceAllButton, false);
    if (DSGetInBatchLoad() == 1) Enable(event->record, kSubrecordsButton, false);
    if (d.sketch == nullptr) {
      char text[256] = {};
      // String 5081 is used as the printf format for the ID text, so it may hold no conversion
      // other than a single %s.
      std::snprintf(text, sizeof text, LoadText(5081).c_str(), d.idText ? d.idText : "");
      QELSetDlgItemText2(event->record, kDuplicateText, text);
    } else {
      if (!DSStructureFieldAllowsDuplicates()) Enable(event->record, kAddNewButton, false);
      // The frame control only places the picture: the dialog draws the
      // frame and the structure itself, which the control would cover.
      if (HWND item = Item(event->record, kPictureFrame)) ShowWindow(item, SW_HIDE);
    }
    return 1;
  }
  if (event->message == WM_PAINT && d.sketch != nullptr) {
    // The background is painted first, so the structure drawn after it
    // stays.
    PAINTSTRUCT paint{};
    BeginPaint(event->record->window, &paint);
    EndPaint(event->record->window, &paint);
    RECT frame{};
    if (HWND item = Item(event->record, kPictureFrame)) {
      GetWindowRect(item, &frame);
      // A hidden control keeps its rectangle, so it can still place the picture. GetWindowRect
      // answers in screen coordinates, and the 2 converts both corners of the rectangle to the
      // dialog's own.
      MapWindowPoints(0, event->record->window, reinterpret_cast<POINT*>(&frame), 2);
      HDC dc = GetDC(event->record->window);
      FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      ReleaseDC(event->record->window, dc);
      // Two pixels are taken off each side so that the structure stays inside the frame just
      // drawn.
      InflateRect(&frame, -2, -2);
      DrawSketchInRect(event->record, &frame, d.sketch->self);
    }
    return 0;
  }
  if (event->message != WM_COMMAND) return 0;
  int32_t id = Command(event);
  if (id >= kFirstAction && id <= kLastAction) {
    d.action = DuplicateActionOfButton(id);
    QELRadioButton(event->record, kFirstAction, kLastAction, id);
    return 1;
  }
  switch (id) {
    case IDOK: QELEndDialog(event->record, d.action); return 1;
    case kAbortButton:
      // The batch abort travels by this flag and not by the answer: the dialog still returns the
      // chosen action for the current record.
      DSSetBatchAbortFlag(1);
      QELEndDialog(event->record, d.action);
      return 1;
    case kAutoButton:
      // Auto makes the choice last for later duplicates. Structures and IDs have separate
      // settings, so choosing for one kind leaves the other still asking.
      if (d.sketch != nullptr) {
        DSSetDupStructAction(d.action);
      } else {
        DSSetDupIDAction(d.action);
      }
      QELEndDialog(event->record, d.action);
      return 1;
    default: return 0;
  }
}

// The state is set before the dialog opens because WM_INITDIALOG and WM_PAINT read it, and the
// pointers are dropped afterwards so that none outlives the caller's data.
int32_t RunDuplicateRecordDialog(QELWindowRecord* owner, const char* idText, Sketch* sketch) {
  DialogState& d = Dialog();
  d.idText = idText;
  d.sketch = sketch;
  d.action = 1;
  int32_t answer = QELDialogBox(owner, sketch ? kDuplicateStructureDialog : kDuplicateIdDialog,
                                DuplicateRecordDlgProc);
  d.idText = nullptr;
  d.sketch = nullptr;
  // A dialog closed without a choice skips this record.
  return answer >= 1 && answer <= 7 ? answer : 1;
}

// Strings 5764 to 5766 are the words looked for and 5767 to 5769 the matching titles: a prompt
// containing string 5765 gets title 5768. The search is case-sensitive, and the first word found
// wins.
int32_t HostRequestTitleId(const char* prompt) {
  if (prompt == nullptr) return 0;
  std::string text = prompt;
  for (int32_t i = 0; i < 3; ++i) {
    std::string word = LoadText(5764 + i);
    // An empty word must be skipped, since find("") succeeds at position 0 and would give every
    // prompt that title.
    if (!word.empty() && text.find(word) != std::string::npos) return 5767 + i;
  }
  return 0;
}

// The typed text goes straight to the data-source layer, and the dialog's result says only whether
// OK was pressed. Cancel leaves the layer's response untouched.
int32_t HostRequestDlgProc(QELEvent* event) {
  DialogState& d = Dialog();
  if (event->message == WM_INITDIALOG) {
    if (int32_t title = HostRequestTitleId(d.prompt))
      QELSetWindowTitle(event->record, LoadText(title).c_str());
    QELSetDlgItemText2(event->record, kRequestPrompt, d.prompt ? d.prompt : "");
    if (d.proposed != nullptr && d.proposed[0] != '\0')
      QELSetDlgItemText2(event->record, kRequestAnswer, d.proposed);
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  if (Command(event) == IDOK) {
    // Zero-filled and one byte longer than the limit passed below, so an answer of the full 120
    // characters is still terminated. An empty answer is sent like any other.
    char answer[kRequestAnswerMax + 1] = {};
    QELGetDlgItemText2(event->record, kRequestAnswer, answer, kRequestAnswerMax);
    DSSetUserResponse(answer);
    QELEndDialog(event->record, 1);
    return 1;
  }
  if (Command(event) == IDCANCEL) {
    QELEndDialog(event->record, 0);
    return 1;
  }
  return 0;
}

int32_t RunHostRequestDialog(QELWindowRecord* owner, int32_t templateId, const char* prompt,
                             const char* proposed) {
  DialogState& d = Dialog();
  d.prompt = prompt;
  d.proposed = proposed;
  int32_t answer = QELDialogBox(owner, templateId, HostRequestDlgProc);
  d.prompt = nullptr;
  d.proposed = nullptr;
  return answer == 1 ? 1 : 0;
}

// A text of "a\nb" gives seven entries: two lines and the five fixed ones. An empty text still
// gives one empty line, so six. Entries beyond max are dropped from the end.
int32_t HostErrorEntries(int32_t number, char entries[][256], int32_t max) {
  char text[256] = {};
  char type[64] = {};
  char detail[128] = {};
  int32_t severity = 0;
  int32_t code = DSGetHostError(number, text, type, &severity, detail);
  std::string lines[64];
  int32_t n = 0;
  const char* start = text;
  for (const char* p = text;; ++p) {
    if (*p == '\n' || *p == '\0') {
      // Stopping at 59 text lines keeps room for the five entries added below: 59 + 5 fills the
      // array of 64 exactly. Further text lines are dropped.
      if (n < 59) lines[n++] = std::string(start, static_cast<size_t>(p - start));
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  lines[n++] = "  Num: " + std::to_string(code);
  lines[n++] = std::string("  Type: ") + type;
  lines[n++] = "  Severity: " + std::to_string(severity);
  lines[n++] = std::string("  ") + detail;
  lines[n++] = "  ";
  int32_t count = 0;
  for (int32_t i = 0; i < n && count < max; ++i, ++count)
    std::snprintf(entries[count], 256, "%s", lines[i].c_str());
  return count;
}

// Writes what the list box shows, one entry to a line, and stops at the first line that fails. The
// file is closed in either case.
int32_t SaveHostErrorList(QELWindowRecord* dialog, const char* path) {
  FILE* file = std::fopen(path, "w");
  if (file == nullptr) return 0;
  bool ok = true;
  int32_t total = QELLBoxGetTotal(dialog, kErrorList);
  for (int32_t i = 0; i < total && ok; ++i) {
    char entry[kEntryMax + 1] = {};
    QELLBoxGetContents(dialog, kErrorList, i, entry, kEntryMax);
    ok = QELPutLine(file, entry) != 0;
  }
  // Output is buffered, so a full disk may show up only when the file is closed. That counts as a
  // failed save too.
  if (std::fclose(file) != 0) ok = false;
  return ok ? 1 : 0;
}

int32_t HostErrorsDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) {
    int32_t count = DSGetHostErrorCount();
    // Host errors are numbered from 1, so the count itself is a valid number.
    for (int32_t number = 1; number <= count; ++number) {
      char entries[64][256];
      int32_t n = HostErrorEntries(number, entries, 64);
      for (int32_t i = 0; i < n; ++i) QELLBoxAddString(event->record, kErrorList, entries[i]);
    }
    // Flushed only after every error has been copied into the list. From here on the list box
    // holds the texts, which is why saving reads them from there.
    DSFlushHostErrors();
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  switch (Command(event)) {
    case IDOK:
    case IDCANCEL: QELEndDialog(event->record, 1); return 1;
    case kSaveButton: {
      char name[MAX_PATH] = {};
      if (QELSaveFile(event->record, 0, kTextFileExtension, 91, name, kSaveTitle, 0, nullptr)) {
        // A list that could not be written is said so: the user believes
        // it saved otherwise.
        if (!SaveHostErrorList(event->record, name))
          QELErrorWindow(event->record, kMsgSaveFailed, name, nullptr);
      }
      return 1;
    }
    default: return 0;
  }
}

int32_t RunHostErrorsDialog(QELWindowRecord* owner) {
  return QELDialogBox(owner, kHostErrorsDialog, HostErrorsDlgProc);
}

int32_t UpgradeDatabaseDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) return 1;
  if (event->message != WM_COMMAND) return 0;
  if (Command(event) == kUpgradeButton) {
    QELEndDialog(event->record, 1);
    return 1;
  }
  if (Command(event) == IDCANCEL) {
    QELEndDialog(event->record, 0);
    return 1;
  }
  return 0;
}

int32_t RunUpgradeDatabaseDialog(QELWindowRecord* owner, const char*) {
  // Only the upgrade button gives 1. Any other result, a dialog that failed to open included,
  // counts as a refusal.
  return QELDialogBox(owner, kUpgradeDialog, UpgradeDatabaseDlgProc) == 1 ? 1 : 0;
}

// The words are built into the titles and the conflict text of the RAF dialogs. A type without a
// case here, such as -7, reads "Object".
const char* ObjectTypeName(int32_t type) {
  switch (type) {
    case -1: return "Structure";
    case -2: return "List";
    case -3: return "Form";
    case -4: return "Query";
    case -6: return "Sort";
    case -8: return "PL";
    default: return "Object";
  }
}

// The flag outlives the dialogs: RunRAFConflictDialog neither clears nor reads it, so it stays set
// until a caller passes 0.
void SetRAFDeleteAll(int32_t flag) { Dialog().rafDeleteAll = flag; }
int32_t GetRAFDeleteAll() { return Dialog().rafDeleteAll; }

// The first of two steps. Delete and Rename each open a second dialog on top, and its outcome
// becomes this dialog's answer. Cancelling the second dialog therefore closes this one as well,
// with 0.
int32_t RAFConflictDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) {
    int32_t type = 0;
    std::string name;
    RAFObject(&type, &name);
    std::string text = std::string("delete or rename the ") + ObjectTypeName(type) + " object " +
                       name + " :";
    QELSetDlgItemText2(event->record, kConflictText, text.c_str());
    char database[13] = {};
    DSGetDbName(database, sizeof database);
    QELSetDlgItemText2(event->record, kDatabaseText, database);
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  switch (Command(event)) {
    case kDeleteButton:
      QELEndDialog(event->record, QELDialogBox(nullptr, kRAFDeleteDialog, RAFDeleteDlgProc) == 1);
      return 1;
    case kRenameButton:
      QELEndDialog(event->record, QELDialogBox(nullptr, kRAFRenameDialog, RAFRenameDlgProc) == 1);
      return 1;
    case IDCANCEL: QELEndDialog(event->record, 0); return 1;
    default: return 0;
  }
}

// Records consent only; no object is deleted here. Yes to All answers 1 like OK and sets the
// lasting flag besides.
int32_t RAFDeleteDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) {
    int32_t type = 0;
    std::string name;
    RAFObject(&type, &name);
    QELSetWindowTitle(event->record,
                      (std::string("Delete ") + ObjectTypeName(type) + " " + name).c_str());
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  switch (Command(event)) {
    case IDOK: QELEndDialog(event->record, 1); return 1;
    case IDCANCEL: QELEndDialog(event->record, 0); return 1;
    case kYesToAllButton:
      SetRAFDeleteAll(1);
      QELEndDialog(event->record, 1);
      return 1;
    default: return 0;
  }
}

// Returns either 1 or the id of the message to show, so RAFRenameDlgProc can pass a failure
// straight on. The type is read first because names are looked up within a type. An object's own
// current name counts as taken, giving 5793, and an unreadable object or a failed rename gives
// 5297.
int32_t RenameRAFObject(int32_t objectNumber, const char* newName) {
  if (newName == nullptr || newName[0] == '\0' || newName[0] == '_') return kMsgInvalidName;
  int32_t flags = 0;
  int32_t type = 0;
  char old[32] = {};
  if (!DSGetObjInfo(objectNumber, &flags, &type, old, sizeof old)) return kMsgInvalidName;
  // Objects are numbered from 0: only -1 means the name is free.
  if (DSGetObjNumberFromName(type, newName) >= 0) return kMsgObjectExists;
  return DSRenameObj(objectNumber, newName, nullptr) ? 1 : kMsgInvalidName;
}

int32_t RAFRenameDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) {
    int32_t type = 0;
    std::string name;
    RAFObject(&type, &name);
    QELSetDlgItemText2(event->record, kOldName, name.c_str());
    QELSetWindowTitle(event->record, (std::string("Rename ") + ObjectTypeName(type)).c_str());
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  if (Command(event) == IDOK) {
    char name[kNewNameMax + 1] = {};
    QELGetDlgItemText2(event->record, kNewName, name, kNewNameMax);
    int32_t result = RenameRAFObject(Dialog().rafObject, name);
    if (result == 1) {
      QELEndDialog(event->record, 1);
    } else {
      // The dialog stays open after the message, so the user can try another name.
      QELErrorWindow(event->record, result, nullptr, nullptr);
    }
    return 1;
  }
  if (Command(event) == IDCANCEL) {
    QELEndDialog(event->record, 0);
    return 1;
  }
  return 0;
}

// The object number must be set before the dialog opens, as all three RAF dialogs read it. An
// answer of 1 means renamed already or deletion agreed to; it does not tell which.
int32_t RunRAFConflictDialog(int32_t objectNumber) {
  Dialog().rafObject = objectNumber;
  int32_t answer = QELDialogBox(nullptr, kRAFConflictDialog, RAFConflictDlgProc);
  Dialog().rafObject = -1;
  return answer == 1 ? 1 : 0;
}
