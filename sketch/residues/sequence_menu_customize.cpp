// Customize Sequence Menu: edits the live list of sequence types; Cancel
// puts back the list as it was before the dialog, OK rebuilds the menu.
#include "core/controls/combo_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control.h"
#include "platform/platform.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_menu.h"
#include "sketch/residues/sequence_pages.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/tools/template_windows.h"
#include "sketch/view/dialog_values.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int32_t kDialog = 2046;
constexpr int32_t kTypeList = 1723;
constexpr int32_t kMapText = 1724;
constexpr int32_t kLengthPopup = 14592;
constexpr int32_t kDelimiterCombo = 14848;
constexpr int32_t kInsert = 1720;
constexpr int32_t kRemove = 1721;
constexpr int32_t kRename = 1722;
constexpr int32_t kMapFilesString = 55;  // "*.map"
constexpr int32_t kPromptMenuName = 1051;
constexpr int32_t kMsgMapNameTooLong = 2059;
constexpr int32_t kFirstDelimiterString = 2036;
constexpr int32_t kLastDelimiterString = 2043;
// The popup's sixth choice, after the lengths 1 to 5. The type itself stores 0 for it, so
// ShowFields and ChangeLength translate between the two.
constexpr int32_t kDelimitedChoice = 6;

HWND Item(QELWindowRecord* d, int32_t id) { return GetDlgItem(d->window, id); }

int32_t Selected(QELWindowRecord* d) {
  // Without a selection this is LB_ERR, which is -1. The callers that look up a type with it test
  // the pointer they get, not the index.
  return static_cast<int32_t>(SendMessageA(Item(d, kTypeList), LB_GETCURSEL, 0, 0));
}

// The delimiter as the combo shows it: blank, tab and line feed by their
// choice, anything else as its character (a control character as "-").
void ShowDelimiter(QELWindowRecord* d, int32_t delimiter) {
  if (delimiter == ' ' || delimiter == '\t' || delimiter == '\n') {
    QELComboBoxSetCurrent(d, kDelimiterCombo, SequenceDelimiterChoice(delimiter) + 1);
    return;
  }
  // Values of 256 and above also show as "-", since the text has room for a single byte.
  char text[2] = {static_cast<char>(delimiter > ' ' && delimiter < 256 ? delimiter : '-'), 0};
  QELComboBoxSetCurrent(d, kDelimiterCombo, 0);
  QELComboBoxSetText(d, kDelimiterCombo, text);
}

// The delimiter the combo holds: the chosen line after a selection change,
// else the typed text as one of the lines or its first character; 0 when
// the field is empty.
int32_t ReadDelimiter(QELWindowRecord* d, bool selectionChange) {
  if (selectionChange) {
    int32_t choice = QELComboBoxGetCurrent(d, kDelimiterCombo);
    // A line number of 0 means that no line is chosen, and the field's text is then read as if it
    // had been typed.
    if (choice > 0) return SequenceDelimiterOfChoice(choice - 1);
  }
  char text[64] = "";
  QELComboBoxGetText(d, kDelimiterCombo, text, sizeof text);
  // The whole text is tried as a line before its first character is taken, so a line that spells
  // out a delimiter in words yields that delimiter and not its first letter.
  if (int32_t line = QELComboBoxFindString(d, kDelimiterCombo, text)) {
    QELComboBoxSetCurrent(d, kDelimiterCombo, line);
    return SequenceDelimiterOfChoice(line - 1);
  }
  // The cast keeps characters above 127 positive; a negative value would later be shown as "-" by
  // ShowDelimiter.
  return static_cast<unsigned char>(text[0]);
}

void ShowFields(QELWindowRecord* d) {
  const SequenceType* t = GetSequenceTypeAt(Selected(d));
  SetDlgItemTextA(d->window, kMapText, t ? t->mapFile : "");
  // With no type selected only the map name is cleared; the length popup and the delimiter keep
  // what they showed.
  if (!t) return;
  int32_t length = t->codeLength >= 1 && t->codeLength <= 5 ? t->codeLength : kDelimitedChoice;
  SendMessageA(Item(d, kLengthPopup), QELM_POPUPSETCUR, static_cast<WPARAM>(length), 0);
  ShowDelimiter(d, t->delimiter);
}

void FillList(QELWindowRecord* d, int32_t select) {
  HWND list = Item(d, kTypeList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int32_t count = GetSequenceTypeCount();
  for (int32_t i = 0; i < count; ++i) {
    char label[128];
    SequenceTypeLabel(i, label, sizeof label);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
  }
  // After the last of four types is removed, index 3 becomes 2. An empty list gives -1, which
  // makes LB_SETCURSEL clear the selection.
  if (select >= count) select = count - 1;
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the fields have to be refreshed here.
  ShowFields(d);
}

// The proposed menu name: the bare name up to its first ".", upper-cased.
void ProposeName(const char* file, char* name) {
  int32_t n = 0;
  for (; file[n] && file[n] != '.' && n < kSequenceTypeNameChars; ++n)
    name[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[n])));
  // The loop can stop with n at kSequenceTypeNameChars, so the buffer needs one character more
  // than that for the terminator.
  name[n] = 0;
}

void InsertType(QELWindowRecord* d) {
  char file[260] = "";
  if (!QELGetFile(d, kMapFilesString, kTemplateDirCode, file, 0, 0, nullptr)) return;
  // Maps are read from the template directory by name; a name the record
  // cannot hold whole is refused rather than cut.
  if (std::strlen(file) > static_cast<size_t>(kSequenceTypeMapChars)) {
    QELErrorWindow(d, kMsgMapNameTooLong, file, nullptr);
    return;
  }
  SequenceType t{};
  ProposeName(file, t.name);
  if (!QELPromptBox(d, kPromptMenuName, t.name, sizeof t.name)) return;
  // This copy has no bound of its own and relies on the length check above.
  std::memcpy(t.mapFile, file, std::strlen(file) + 1);
  t.codeLength = 1;
  t.delimiter = ReadResidueMapDelimiter(file);
  // The position passed is the selected line, or -1 when the list has no types yet. A negative
  // result means nothing was inserted, and the list box is left as it is.
  int32_t at = InsertSequenceType(GetSequenceTypeCount() ? Selected(d) : -1, t);
  if (at >= 0) FillList(d, at);
}

void RenameType(QELWindowRecord* d) {
  int32_t i = Selected(d);
  SequenceType* t = GetSequenceTypeAt(i);
  if (!t) return;
  char name[kSequenceTypeNameChars + 1];
  // The prompt edits a local copy, so a cancelled or emptied name leaves the type untouched.
  std::memcpy(name, t->name, sizeof name);
  if (!QELPromptBox(d, kPromptMenuName, name, sizeof name) || !name[0]) return;
  // The type is looked up again so that the write does not depend on a pointer taken before the
  // prompt was open.
  if ((t = GetSequenceTypeAt(i))) std::memcpy(t->name, name, sizeof name);
  FillList(d, i);
}

void RemoveType(QELWindowRecord* d) {
  int32_t i = Selected(d);
  if (!RemoveSequenceType(i)) return;
  // The same index now selects the type that followed the removed one; FillList steps back when
  // the last was removed.
  FillList(d, i);
}

void ChangeLength(QELWindowRecord* d, int32_t choice) {
  int32_t i = Selected(d);
  SequenceType* t = GetSequenceTypeAt(i);
  if (!t || choice < 1 || choice > kDelimitedChoice) return;
  t->codeLength = choice == kDelimitedChoice ? 0 : choice;
  // The length is part of each label, so the list is filled again, with the same type selected.
  FillList(d, i);
}

void ChangeDelimiter(QELWindowRecord* d, bool selectionChange) {
  SequenceType* t = GetSequenceTypeAt(Selected(d));
  int32_t delimiter = ReadDelimiter(d, selectionChange);
  // An emptied field reads as 0 and keeps the old delimiter, so clearing the text before typing
  // another character does no harm to the type.
  if (t && delimiter) t->delimiter = delimiter;
}

int32_t CustomizeEvent(QELEvent* event) {
  QELWindowRecord* d = event->record;
  if (!d) return 0;
  switch (event->message) {
    case QELM_INITDIALOG:
      FillComboFromStrings(d, kDelimiterCombo, kFirstDelimiterString, kLastDelimiterString);
      FillList(d, GetSequenceTypeCount() - 1);
      return 1;
    case WM_COMMAND: {
      if (event->lparam == QELM_POPUPNOTIFY) {
        // A popup command carries the popup id in the high byte and the choice in the low byte:
        // 14595 is popup 14592 with choice 3.
        if (static_cast<int32_t>(event->wparam & 0xFF00) != kLengthPopup) return 0;
        ChangeLength(d, static_cast<int32_t>(event->wparam & 0xFF));
        return 1;
      }
      int id = LOWORD(event->wparam), code = HIWORD(event->wparam);
      switch (id) {
        case IDOK:
        case IDCANCEL:
          QELEndDialog(d, id);
          return 1;
        case kInsert:
          InsertType(d);
          return 1;
        case kRename:
          RenameType(d);
          return 1;
        case kRemove:
          RemoveType(d);
          return 1;
        case kTypeList:
          if (code == LBN_SELCHANGE) ShowFields(d);
          return 1;
        case kDelimiterCombo:
          if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) ChangeDelimiter(d, code == CBN_SELCHANGE);
          return 1;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

}  // namespace

int CustomizeSequenceMenu(QELWindowRecord* window) {
  int32_t current = 0, residueList = 0;
  // The dialog's procedures edit the live list directly, so the copy has to be taken before the
  // dialog opens, together with the current index and the residue list flag.
  std::vector<SequenceType> before = GetSequenceTypes(&current, &residueList);
  if (QELDialogBox(window, kDialog, CustomizeEvent) != IDOK) {
    RestoreSequenceTypes(before, current, residueList);
    return 0;
  }
  // The rebuild also corrects a current index left out of range by removals and applies the
  // current type.
  RebuildSequenceMenu();
  return 1;
}
