// The vocabulary dialogs: 4509 edits a word list, 4510 the bounds of a
// number or date field, 4512 lets data entry pick a listed word (or type
// another when the vocabulary allows it). Each works on one module copy so
// that Cancel leaves the caller's record as it was.
#include "base/definition/vocabulary.h"

#include "base/shell/form_window_stack.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "core/files/text_files.h"
#include "core/locale/date_time.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

namespace {

// Each run goes through one shared record, g_copy: RunVocabularyDialog or ChooseFromVocabulary
// fills it, QELDialogBox hands events to the matching dialog procedure, and the result is taken
// out of g_copy afterwards. A procedure ends with 1 to accept and 0 to cancel, and the two runners
// rely on just that difference. Because the record is shared, one dialog must be finished before
// the next starts. Whoever ends a run also empties g_copy, so that no handle in it keeps two
// owners.
enum : int32_t {
  kTextDialog = 4509,
  kBoundsDialog = 4510,
  kChooseDialog = 4512,
  // Control ids count per dialog, so numbers repeat: 15 is the word list in the text and choose
  // dialogs but the lower bound in the bounds dialog, and 21 is a check box in two of them but a
  // button in the third.
  kWordList = 15,
  kWordEdit = 16,
  kMinEdit = 15,
  kMaxEdit = 16,
  kOverrideCheck = 21,
  kOtherButton = 21,
  kReadFileButton = 17,
  kDeleteButton = 18,
  kAddButton = 19,
  kTxtExtension = 49,
  kDocumentDir = 91,
  kListOutOfMemory = 5137,
  kOutOfMemory = 5141,
};

// The state of one dialog run. current is the zero-based row of the list's selection, -1 for none.
// chosen is filled by the choose dialog alone, and ownership of it passes out through
// ChooseFromVocabulary.
struct DialogCopy {
  FieldVocabulary vocabulary;
  int32_t type = 0;
  int32_t length = -1;  // the fixed length of a Fixed Text field
  int32_t current = -1;
  QELGlobalHandle chosen = 0;
};
DialogCopy g_copy;

// The buffer starts zeroed with one byte beyond kVocabularyWordMax for the terminator. The return
// builds a std::string from it before the vector goes away.
std::string ItemText(QELWindowRecord* d, int32_t id) {
  std::vector<char> text(static_cast<size_t>(kVocabularyWordMax) + 1, '\0');
  QELGetDlgItemText(d, id, text.data(), kVocabularyWordMax + 1);
  return text.data();
}

std::string ListText(QELWindowRecord* d, int32_t index) {
  std::vector<char> text(static_cast<size_t>(kVocabularyWordMax) + 1, '\0');
  QELLBoxGetContents(d, kWordList, index, text.data(), kVocabularyWordMax + 1);
  return text.data();
}

void SelectEditText(QELWindowRecord* d, int32_t id) {
  SendDlgItemMessageA(d->window, id, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(d->window, id));
}

// Table slots count from 1 and list rows from 0, and empty slots are skipped, so the two
// numberings must not be mixed: slots "a", "", "b" become rows 0 and 1, although "b" sits in slot
// 3.
void FillWordList(QELWindowRecord* d) {
  QELLBoxClearList(d, kWordList);
  g_copy.current = -1;
  QELSTable list = g_copy.vocabulary.textList;
  int32_t slots = list ? QELGetSTableSlots(list) : 0;
  std::vector<char> word(static_cast<size_t>(kVocabularyWordMax) + 1);
  for (int32_t slot = 1; slot <= slots; ++slot) {
    QELGetSTableString(list, slot, word.data(), kVocabularyWordMax);
    if (word[0] == '\0') continue;
    QELLBoxAddString(d, kWordList, word.data());
  }
  // With no words, current stays -1 and the edit field is not touched.
  if (QELLBoxGetTotal(d, kWordList) > 0) {
    g_copy.current = 0;
    QELLBoxSetCurrent(d, kWordList, 0);
    QELSetDlgItemText2(d, kWordEdit, ListText(d, 0).c_str());
  }
}

void UpdateDeleteButton(QELWindowRecord* d) {
  QELToggleControl(d, kDeleteButton, g_copy.current >= 0 && QELLBoxGetTotal(d, kWordList) > 0);
}

// Adds the words of a chosen text file to those already listed; g_copy's table stays as it is
// until OK. The document directory is read first and put back on every path, so that browsing in
// the file dialog does not change it for the rest of the program.
void ReadWordFile(QELWindowRecord* d) {
  char directory[260] = "";
  QELGetDirStr(directory, kDocumentDir);
  char name[260] = "";
  if (QELGetFile(d, kTxtExtension, kDocumentDir, name, 0, -1, nullptr)) {
    FILE* file = QELOpenAsciiFile(name, "r", kTxtExtension, kDocumentDir);
    if (file) {
      for (const std::string& word : ReadVocabularyWords(file)) {
        // A negative result means the word was not added. The loop stops there, but the words
        // added so far stay and the file is still closed.
        if (QELLBoxAddString(d, kWordList, word.c_str()) < 0) {
          QELErrorWindow(d, kListOutOfMemory, nullptr, nullptr);
          break;
        }
      }
      QELCloseAsciiFile(file);
      // The last row becomes the selection; an empty list gives 0 - 1 = -1, which means none.
      g_copy.current = QELLBoxGetTotal(d, kWordList) - 1;
      if (g_copy.current >= 0) QELLBoxSetCurrent(d, kWordList, g_copy.current);
    }
  }
  QELSetDirStr(directory, kDocumentDir);
  UpdateDeleteButton(d);
}

// Builds a new string table from the rows of the list box, since adding and deleting change just
// the control. When there are no words now and there were none before, fresh stays 0 and no table
// is made.
void TextDialogOk(QELWindowRecord* d) {
  int32_t total = QELLBoxGetTotal(d, kWordList);
  QELSTable old = g_copy.vocabulary.textList;
  QELSTable fresh = 0;
  // An emptied list that had words is stored empty, not left as it was.
  if (total > 0 || (old && QELGetSTableTot(old) > 0)) {
    // The table is created for at least one string, so an emptied list asks for 1 and not 0.
    fresh = QELCreateSTable(total > 0 ? total : 1);
    for (int32_t i = 0; fresh && i < total; ++i) {
      // The handle goes in by address because adding a string may replace it, so later passes must
      // use the updated fresh.
      if (QELAddSTableString(&fresh, ListText(d, i).c_str()) < 0) {
        QELErrorWindow(d, kOutOfMemory, nullptr, nullptr);
        break;
      }
    }
  }
  if (old) QELFreeSTable(old);
  g_copy.vocabulary.textList = fresh;
  g_copy.vocabulary.present = 1;
  g_copy.vocabulary.allowOverride = QELIsCheckBoxChecked(d, kOverrideCheck);
  QELEndDialog(d, 1);
}

int32_t TextVocabularyDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    FillWordList(d);
    UpdateDeleteButton(d);
    QELCheckBox(d, kOverrideCheck, g_copy.vocabulary.allowOverride);
    SelectEditText(d, kWordEdit);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam), code = HIWORD(e->wparam);
  switch (id) {
    case kWordList:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        g_copy.current = QELLBoxGetCurrent(d, kWordList);
        if (g_copy.current >= 0) QELSetDlgItemText2(d, kWordEdit, ListText(d, g_copy.current).c_str());
        UpdateDeleteButton(d);
      }
      return 1;
    case kWordEdit:
      // The length check runs for type 1 with a positive length; RunVocabularyDialog stores -1 for
      // the other types, which switches it off.
      if (code == EN_CHANGE && g_copy.type == 1 && g_copy.length > 0)
        return QELCheckItemLength(d, kWordEdit, g_copy.length);
      return 0;
    // An empty word is not added, yet the edit field is cleared and focused either way, ready for
    // the next word.
    case kAddButton: {
      std::string word = ItemText(d, kWordEdit);
      if (!word.empty() && QELLBoxAddString(d, kWordList, word.c_str()) >= 0) {
        // The last row is taken to be the new word, so the list box has to append and not sort.
        g_copy.current = QELLBoxGetTotal(d, kWordList) - 1;
        QELLBoxSetCurrent(d, kWordList, g_copy.current);
      }
      UpdateDeleteButton(d);
      QELSetDlgItemText2(d, kWordEdit, "");
      SetFocus(GetDlgItem(d->window, kWordEdit));
      return 1;
    }
    case kDeleteButton: {
      int32_t index = QELLBoxGetCurrent(d, kWordList);
      if (index < 0) return 1;
      QELLBoxDeleteEntry(d, kWordList, index);
      int32_t total = QELLBoxGetTotal(d, kWordList);
      // The selection stays on the row that moves up. Deleting row 2 of 5 leaves 4 rows and
      // selects 2; deleting row 4 of 5 selects 3; deleting the sole row gives -1, which also
      // disables the delete button.
      g_copy.current = index < total ? index : total - 1;
      if (g_copy.current >= 0) QELLBoxSetCurrent(d, kWordList, g_copy.current);
      UpdateDeleteButton(d);
      return 1;
    }
    case kReadFileButton:
      ReadWordFile(d);
      return 1;
    case kOverrideCheck:
      // The click is turned into a new state here; the control holds it until OK copies it to
      // allowOverride.
      QELCheckBox(d, kOverrideCheck, !QELIsCheckBoxChecked(d, kOverrideCheck));
      return 1;
    case IDOK:
      TextDialogOk(d);
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

// Shows the lower bound when which is 0, otherwise the upper one, in the form that suits the field
// type.
void ShowBound(QELWindowRecord* d, int32_t id, int32_t which) {
  const FieldVocabulary& v = g_copy.vocabulary;
  switch (g_copy.type) {
    case 3:
      QELSetDlgItemLong(d, id, which ? v.intMax : v.intMin);
      break;
    case 4:
    case 5:
      QELSetDlgItemDouble(d, id, which ? v.realMax : v.realMin, 8);
      break;
    case 6: {
      int32_t date = which ? v.dateMax : v.dateMin;
      // A date of 0 stands for no bound and shows as an empty field.
      QELGlobalHandle text = date ? QELDateString(date) : 0;
      if (text) {
        QELSetDlgItemText2(d, id, static_cast<const char*>(QELGlobalLock(text)));
        QELGlobalUnlock(text);
        // The text handle from QELDateString belongs to this code, so it is freed once the control
        // has been given the text.
        qelGlobalFree(text);
      } else {
        QELSetDlgItemText2(d, id, "");
      }
      break;
    }
    default:
      break;
  }
}

int32_t BoundsVocabularyDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    char title[81] = "";
    // Types 3 to 6 map to strings 5043 to 5046: type 5 loads 5043 + 5 - 3 = 5045. If the string
    // does not load, the dialog keeps the title it has.
    if (g_copy.type >= 3 && g_copy.type <= 6 && QELLoadString(5043 + g_copy.type - 3, title, sizeof title))
      SetWindowTextA(d->window, title);
    ShowBound(d, kMinEdit, 0);
    ShowBound(d, kMaxEdit, 1);
    QELCheckBox(d, kOverrideCheck, g_copy.vocabulary.allowOverride);
    SelectEditText(d, kMinEdit);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  switch (LOWORD(e->wparam)) {
    case kOverrideCheck:
      QELCheckBox(d, kOverrideCheck, !QELIsCheckBoxChecked(d, kOverrideCheck));
      return 1;
    case IDOK: {
      // The fields are read into a separate copy, so a rejected entry leaves g_copy unchanged. A
      // nonzero result is the number of the message to show, and the dialog then stays open for
      // correction.
      FieldVocabulary read = g_copy.vocabulary;
      int32_t message = ReadVocabularyBounds(g_copy.type, ItemText(d, kMinEdit).c_str(),
                                             ItemText(d, kMaxEdit).c_str(), &read);
      if (message) {
        QELErrorWindow(d, message, nullptr, nullptr);
        return 1;
      }
      g_copy.vocabulary = read;
      g_copy.vocabulary.present = 1;
      g_copy.vocabulary.allowOverride = QELIsCheckBoxChecked(d, kOverrideCheck);
      QELEndDialog(d, 1);
      return 1;
    }
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

int32_t ChooseVocabularyDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    FillWordList(d);
    QELDisableControl(d, kWordEdit);
    QELToggleControl(d, kOtherButton, g_copy.vocabulary.allowOverride != 0);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam), code = HIWORD(e->wparam);
  // Ends the dialog with the edit field's text in a new global block, terminator included: "abc"
  // takes 4 bytes. If the allocation fails, chosen is 0 and the caller sees the same result as
  // after Cancel.
  auto take = [d]() {
    std::string text = ItemText(d, kWordEdit);
    QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(text.size()) + 1);
    if (handle) {
      std::memcpy(QELGlobalLock(handle), text.c_str(), text.size() + 1);
      QELGlobalUnlock(handle);
    }
    g_copy.chosen = handle;
    QELEndDialog(d, 1);
  };
  switch (id) {
    case kWordList: {
      int32_t index = QELLBoxGetCurrent(d, kWordList);
      if (index < 0) return 1;
      QELSetDlgItemText2(d, kWordEdit, ListText(d, index).c_str());
      // Picking a row locks the edit field again, so a typed value is replaced by a listed one
      // until the other button is pressed.
      QELDisableControl(d, kWordEdit);
      if (code == LBN_DBLCLK) take();
      return 1;
    }
    case kOtherButton:
      // Only a vocabulary that allows another value lets the user type one.
      if (!g_copy.vocabulary.allowOverride) return 1;
      QELEnableControl(d, kWordEdit);
      SelectEditText(d, kWordEdit);
      return 1;
    case kWordEdit:
      if (code == EN_CHANGE && g_copy.type == 1 && g_copy.length > 0)
        return QELCheckItemLength(d, kWordEdit, g_copy.length);
      return 0;
    case IDOK:
      take();
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Types 1 and 2 edit words, 3 to 6 edit bounds. Returns 1 when the caller's vocabulary was
// replaced, and 0 on Cancel, a null vocabulary or a type out of range.
int32_t RunVocabularyDialog(QELWindowRecord* window, int32_t type, int32_t length, FieldVocabulary* vocabulary) {
  if (!vocabulary || type < 1 || type > 6) return 0;
  g_copy = DialogCopy{};
  CopyVocabulary(&g_copy.vocabulary, vocabulary, type);
  g_copy.type = type;
  g_copy.length = type == 1 ? length : -1;
  int32_t result = QELDialogBox(window, type <= 2 ? kTextDialog : kBoundsDialog,
                                type <= 2 ? TextVocabularyDlgProc : BoundsVocabularyDlgProc);
  // On OK the caller's old contents are freed first and the copy's handles move over to it;
  // otherwise the copy is freed.
  if (result == 1) {
    FreeVocabulary(type, vocabulary);
    *vocabulary = g_copy.vocabulary;
  } else {
    FreeVocabulary(type, &g_copy.vocabulary);
    result = 0;
  }
  // After OK the caller owns the handles, and after Cancel they are freed, so g_copy must forget
  // them in both cases.
  g_copy.vocabulary = FieldVocabulary{};
  return result;
}

// Reads the field's vocabulary into a local, edits that and writes it back after OK alone. The
// local is freed on both outcomes, after the write that still needs it.
int32_t EditFieldVocabulary(QELWindowRecord* window, int32_t fieldId) {
  int32_t type = DSGetFieldType(fieldId);
  if (fieldId <= 0 || !DSTypeAllowsVocab(type)) return 0;
  FieldVocabulary vocabulary;
  ReadFieldVocabulary(fieldId, &vocabulary);
  int32_t length = 0;
  DSGetFieldInfo(fieldId, nullptr, nullptr, &length, nullptr);
  int32_t result = RunVocabularyDialog(window, type, length, &vocabulary);
  if (result) WriteFieldVocabulary(fieldId, &vocabulary);
  FreeVocabulary(type, &vocabulary);
  return result;
}

// Returns a handle to the picked or typed text, which the caller then owns, or 0 when nothing was
// chosen.
QELGlobalHandle ChooseFromVocabulary(int32_t fieldId) {
  int32_t type = DSGetFieldType(fieldId);
  g_copy = DialogCopy{};
  g_copy.type = type;
  g_copy.vocabulary.textList = DSGetTextVocab(fieldId, &g_copy.vocabulary.textAttribute,
                                              &g_copy.vocabulary.allowOverride);
  int32_t length = 0;
  DSGetFieldInfo(fieldId, nullptr, nullptr, &length, nullptr);
  g_copy.length = type == 1 ? length : -1;
  int32_t result = QELDialogBox(GetCurFormWindow(), kChooseDialog, ChooseVocabularyDlgProc);
  QELGlobalHandle chosen = result == 1 ? g_copy.chosen : 0;
  // Ownership of chosen leaves this function with result 1 only, so on any other result a block is
  // freed here.
  if (result != 1 && g_copy.chosen) qelGlobalFree(g_copy.chosen);
  FreeVocabulary(type, &g_copy.vocabulary);
  g_copy = DialogCopy{};
  return chosen;
}
