// The Molecular Values dialog of the prompt mode, the Molecular
// Calculation Settings dialog and its Edit Labels dialog.
#include "draw/mol_values.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/framework/input_and_timers.h"
#include "platform/files.h"
#include "sketch/chem/perception/formula_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Controls are reached through these numbers alone, so they have to agree with the dialog
// templates. kPrompt and kPasteIntoSketch must stay the two ends of one radio range, because
// ShowPasteMode hands them to CheckRadioButton as first and last.
enum : int32_t {
  // Molecular Values (2096)
  kValuesDialog = 2096,
  kCheckWeight = 1701,
  kCheckFormula = 1702,
  kCheckComposition = 1703,
  kShowWeight = 1704,
  kShowFormula = 1705,
  kShowComposition = 1706,
  kPasteButton = 1707,
  kCheckMass = 1709,
  kShowMass = 1710,
  // Molecular Calculation Settings (2097)
  kSettingsDialog = 2097,
  kPrompt = 1751,
  kPasteIntoSketch = 1752,
  kDecimalsField = 1755,
  kPasteWeight = 1756,
  kPasteFormula = 1757,
  kPasteComposition = 1758,
  kPasteMass = 1759,
  kUseTable = 1760,
  kBrowse = 1761,
  kTableFile = 1762,
  kEditLabels = 1763,
  // Edit Labels (2098)
  kLabelsDialog = 2098,
  kWeightLabel = 1741,
  kFormulaLabel = 1742,
  kCompositionLabel = 1743,
  kMassLabel = 1744,
  // Messages
  kMsgDecimals = 1030,
  kMsgTableUnreadable = 1031,
  kMsgTableMissing = 1032,
  kMsgNoTable = 1033,
  kMsgNothingToPaste = 1034,
  kTxtFilter = 49,
};

// The check boxes of the settings dialog that matter in paste mode alone; ShowPasteMode greys them
// in prompt mode.
constexpr int32_t kPasteChecks[] = {kPasteWeight, kPasteFormula, kPasteComposition, kPasteMass};

// What the Molecular Values dialog works on. A dialog procedure receives just the event, so the
// pointers reach it through g_values; they belong to the caller of RunMolValuesDialog and hold
// only while that dialog runs.
struct ValuesRun {
  const MolValueTexts* values;
  MolValueSettings* settings;
};
ValuesRun g_values{};
// The working copy shared by the settings dialog and Edit Labels. It is filled from the INI file
// when the settings dialog opens, and its labels again when Edit Labels opens.
MolValueSettings g_edit{};
// The last acceptable number of decimals, which DecimalsTyped puts back over a wrong entry.
int32_t g_shownDecimals = 2;

bool Checked(HWND dialog, int32_t id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int32_t id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
// The dialog procedures change the mark themselves on a click, so the boxes must not be of the
// automatic kind: Windows would flip those first and this would flip them back.
void Flip(HWND dialog, int32_t id) { Check(dialog, id, !Checked(dialog, id)); }

int32_t EndWith(QELEvent* e, int32_t answer) {
  QELEndDialog(e->record, answer);
  return 1;
}

// Paste is greyed while no box is checked, so leaving with Paste means at least one value was
// chosen.
void EnableValuesPaste(HWND d) {
  bool any = Checked(d, kCheckWeight) || Checked(d, kCheckFormula) || Checked(d, kCheckComposition) ||
             Checked(d, kCheckMass);
  EnableWindow(GetDlgItem(d, kPasteButton), any ? TRUE : FALSE);
}

// A non-empty run of digits (blanks around it allowed) from 0 to 6.
int ParseDecimals(const char* text, int32_t* out) {
  while (*text == ' ') ++text;
  int32_t value = 0, digits = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text, ++digits) {
    // Digits after the third are counted but not added, so a long run cannot overflow the value;
    // the count alone then refuses it.
    if (digits < 3) value = value * 10 + (*text - '0');
  }
  while (*text == ' ') ++text;
  // "6" and " 06 " are taken; "7" fails on its value, "006" on its three digits, "2x" on the
  // character left over and a blank text on having no digit. On failure *out is not touched.
  if (digits == 0 || *text != '\0' || digits > 2 || value > 6) return 0;
  *out = value;
  return 1;
}

void ShowPasteMode(HWND d, bool paste) {
  CheckRadioButton(d, kPrompt, kPasteIntoSketch, paste ? kPasteIntoSketch : kPrompt);
  for (int32_t id : kPasteChecks) EnableWindow(GetDlgItem(d, id), paste ? TRUE : FALSE);
}

// OK of the settings dialog: 1 when everything holds and was written.
int StoreSettings(QELWindowRecord* record) {
  // Each failed check shows its message and returns 0, which keeps the dialog open. g_edit may
  // have changed by then, but the INI file is written only after the last check has passed.
  HWND d = record->window;
  char text[18] = {};
  GetDlgItemTextA(d, kDecimalsField, text, sizeof text);
  int32_t decimals = 0;
  if (!ParseDecimals(text, &decimals)) {
    QELErrorWindow(record, kMsgDecimals, nullptr, nullptr);
    return 0;
  }
  MolValueSettings& s = g_edit;
  s.useMassTable = Checked(d, kUseTable) ? 1 : 0;
  GetDlgItemTextA(d, kTableFile, s.massFile, sizeof s.massFile);
  // The file is tested only when the table is to be used; otherwise its name is stored as typed,
  // ready for a later use.
  if (s.useMassTable) {
    if (s.massFile[0] == '\0') {
      QELErrorWindow(record, kMsgNoTable, nullptr, nullptr);
      return 0;
    }
    if (GetFileAttributes(s.massFile) == INVALID_FILE_ATTRIBUTES) {
      QELErrorWindow(record, kMsgTableMissing, s.massFile, nullptr);
      return 0;
    }
    // A trial load, to find an unreadable table now and not at the next calculation. The result is
    // kept until the masses are put back, so the error path leaves no half-read table behind.
    int loaded = LoadExactMassTable(s.massFile);
    // The built-in masses stay the ones a later Calculate starts from.
    LoadExactMassTable("");
    if (!loaded) {
      QELErrorWindow(record, kMsgTableUnreadable, s.massFile, nullptr);
      return 0;
    }
  }
  s.prompt = Checked(d, kPrompt) ? 1 : 0;
  s.pasteWeight = Checked(d, kPasteWeight);
  s.pasteFormula = Checked(d, kPasteFormula);
  s.pasteComposition = Checked(d, kPasteComposition);
  s.pasteMass = Checked(d, kPasteMass);
  // In prompt mode an empty choice is accepted, since the Molecular Values dialog has check boxes
  // of its own.
  if (!s.prompt && !(s.pasteWeight || s.pasteFormula || s.pasteComposition || s.pasteMass)) {
    QELErrorWindow(record, kMsgNothingToPaste, nullptr, nullptr);
    return 0;
  }
  s.decimals = decimals;
  // This writes the labels in g_edit as well, so they must be the stored ones or those last
  // confirmed in Edit Labels.
  WriteMolValueSettings(&s);
  return 1;
}

// Run when the field loses the focus. With 2 shown before, typing 9 and leaving puts the 2 back
// with a beep. An empty field is let through here and refused at OK by ParseDecimals.
void DecimalsTyped(HWND d) {
  char text[18] = {};
  GetDlgItemTextA(d, kDecimalsField, text, sizeof text);
  char* start = text;
  while (*start == ' ') ++start;
  if (*start == '\0') return;  // still typing
  int32_t value = 0;
  if (ParseDecimals(start, &value)) {
    g_shownDecimals = value;
    return;
  }
  char previous[8];
  std::snprintf(previous, sizeof previous, "%d", static_cast<int>(g_shownDecimals));
  SetDlgItemTextA(d, kDecimalsField, previous);
  QELMessageBeep(static_cast<UINT>(-1));
}

void BrowseTable(QELWindowRecord* record) {
  char name[260] = {};
  if (!QELGetFile(record, kTxtFilter, kQELDirDocument, name, 0, -1, nullptr)) return;
  char path[260 + 260] = {};
  QELGetDirStr(path, kQELDirDocument);
  // Directory and name are joined with nothing between them, so the directory text has to bring
  // its own separator. The bound leaves room for the terminator.
  std::strncat(path, name, sizeof path - std::strlen(path) - 1);
  SetDlgItemTextA(record->window, kTableFile, path);
}

}  // namespace

int32_t MolValuesDlgProc(QELEvent* e) {
  HWND d = e->record->window;
  if (e->message == WM_INITDIALOG) {
    const MolValueTexts* v = g_values.values;
    SetDlgItemTextA(d, kShowWeight, v->weight);
    SetDlgItemTextA(d, kShowFormula, v->formula);
    SetDlgItemTextA(d, kShowComposition, v->composition);
    SetDlgItemTextA(d, kShowMass, v->mass);
    // The boxes start checked whatever the settings say; the stored paste choices belong to paste
    // mode.
    for (int32_t id : {kCheckWeight, kCheckFormula, kCheckComposition, kCheckMass}) Check(d, id, true);
    EnableValuesPaste(d);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  switch (id) {
    case kCheckWeight:
    case kCheckFormula:
    case kCheckComposition:
    case kCheckMass:
      Flip(d, id);
      EnableValuesPaste(d);
      return 1;
    // The one way out that changes the caller's settings. OK and Cancel close the dialog with
    // another answer, which RunMolValuesDialog turns into 0.
    case kPasteButton: {
      MolValueSettings* s = g_values.settings;
      s->pasteWeight = Checked(d, kCheckWeight);
      s->pasteFormula = Checked(d, kCheckFormula);
      s->pasteComposition = Checked(d, kCheckComposition);
      s->pasteMass = Checked(d, kCheckMass);
      return EndWith(e, kPasteButton);
    }
    case IDOK:
    case IDCANCEL:
      return EndWith(e, id);
    default:
      return 0;
  }
}

int32_t EditLabelsDlgProc(QELEvent* e) {
  HWND d = e->record->window;
  struct Row {
    int32_t field;
    char* label;
  };
  MolValueSettings& s = g_edit;
  const Row rows[] = {{kWeightLabel, s.weightLabel},
                      {kFormulaLabel, s.formulaLabel},
                      {kCompositionLabel, s.compositionLabel},
                      {kMassLabel, s.massLabel}};
  if (e->message == WM_INITDIALOG) {
    // Read into a separate record so that only the labels of g_edit are replaced and the settings
    // dialog's other values stay.
    MolValueSettings stored{};
    ReadMolValueSettings(&stored);
    std::memcpy(s.weightLabel, stored.weightLabel, sizeof s.weightLabel);
    std::memcpy(s.formulaLabel, stored.formulaLabel, sizeof s.formulaLabel);
    std::memcpy(s.compositionLabel, stored.compositionLabel, sizeof s.compositionLabel);
    std::memcpy(s.massLabel, stored.massLabel, sizeof s.massLabel);
    for (const Row& r : rows) SetDlgItemTextA(d, r.field, r.label);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id == IDOK) {
    // Each row points into g_edit, so the typed text lands there directly, at most 255 characters
    // and the terminator. The labels are saved at once: cancelling the settings dialog afterwards
    // does not undo them.
    for (const Row& r : rows) GetDlgItemTextA(d, r.field, r.label, kMolLabelMax + 1);
    WriteMolValueLabels(&s);
    return EndWith(e, IDOK);
  }
  if (id == IDCANCEL) return EndWith(e, IDCANCEL);
  return 0;
}

int32_t MolCalcSettingsDlgProc(QELEvent* e) {
  HWND d = e->record->window;
  if (e->message == WM_INITDIALOG) {
    ReadMolValueSettings(&g_edit);
    const MolValueSettings& s = g_edit;
    ShowPasteMode(d, !s.prompt);
    Check(d, kPasteWeight, s.pasteWeight);
    Check(d, kPasteFormula, s.pasteFormula);
    Check(d, kPasteMass, s.pasteMass);
    Check(d, kPasteComposition, s.pasteComposition);
    // Gives DecimalsTyped a good number to fall back on before anything has been typed.
    g_shownDecimals = s.decimals;
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(s.decimals));
    SetDlgItemTextA(d, kDecimalsField, text);
    Check(d, kUseTable, s.useMassTable);
    SetDlgItemTextA(d, kTableFile, s.massFile);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  switch (id) {
    case kPrompt:
    case kPasteIntoSketch:
      ShowPasteMode(d, id == kPasteIntoSketch);
      return 1;
    case kDecimalsField:
      // Checked when the field is left, so that typing may pass through
      // texts that are no number yet.
      if (HIWORD(e->wparam) == EN_KILLFOCUS) DecimalsTyped(d);
      return 1;
    case kBrowse:
      BrowseTable(e->record);
      return 1;
    case kEditLabels:
      QELDialogBox(e->record, kLabelsDialog, EditLabelsDlgProc);
      return 1;
    case kPasteWeight:
    case kPasteFormula:
    case kPasteComposition:
    case kPasteMass:
    case kUseTable:
      Flip(d, id);
      return 1;
    case IDOK:
      // When StoreSettings refuses, the dialog stays open with the user's entries, and the command
      // still counts as handled.
      if (StoreSettings(e->record)) EndWith(e, IDOK);
      return 1;
    case IDCANCEL:
      return EndWith(e, IDCANCEL);
    default:
      return 0;
  }
}

int RunMolValuesDialog(const MolValueTexts* values, MolValueSettings* settings) {
  g_values = ValuesRun{values, settings};
  int32_t answer = QELDialogBox(nullptr, kValuesDialog, MolValuesDlgProc);
  // The pointers are dropped as soon as the dialog is closed, since the records they name belong
  // to the caller and may go out of scope.
  g_values = ValuesRun{};
  return answer == kPasteButton ? 1 : 0;
}

int32_t RunMolCalcSettingsDialog(QELWindowRecord* parent) {
  return QELDialogBox(parent, kSettingsDialog, MolCalcSettingsDlgProc);
}
