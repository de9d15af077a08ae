// The option dialogs of the Search menu.
#include "base/search/search_dialogs.h"

#include "base/query/flexmatch_dialog.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs three option dialogs and keeps their answers in one session-wide record that the searches
// read afterwards. The entry functions return 1 only when the dialog ended with 1, which its
// procedure does on OK; the getters then hand out the stored values. Option, type and exact
// choices are stored as they are clicked, so a cancel does not take them back, while edit texts
// are stored on OK. Control numbers repeat between the dialogs (14 is flexmatch in one, normal in
// another), so a constant has meaning only inside its own procedure.
enum : int32_t {
  kCurrentMolDialog = 4521,
  kSimilarityDialog = 4522,
  kFormulaDialog = 4555,
  kOptionExact = 10,
  kOptionFlexmatch = 14,
  kSwitchesEdit = 15,
  kFlexmatchButton = 17,
  kStructureEdit = 12,
  kCentreLabel = 11,
  kCentreEdit = 13,
  kTypeNormal = 14,
  kTypeSub = 16,
  kFormulaEdit = 20,
  kFormulaExact = 21,
  kFormulaSub = 22,
};

struct SearchOptions {
  int32_t option = kOptionExact;
  char switches[81] = "/MAS/CHA/STE/MET/FRA/SAL/BON/VAL/RAD/HYD";
  int32_t similarityType = kTypeNormal;
  int32_t structureValue = 0;
  int32_t centreValue = 0;
  int32_t reaction = 0;
  std::string formula;
  bool haveFormula = false;
  int32_t exact = 1;
};

// Built on first use and kept until the program ends, so the pointer from FlexmatchSwitches stays
// valid. The one from FormulaText holds only until the next OK assigns a new formula.
SearchOptions& Options() {
  static SearchOptions options;
  return options;
}

// Stores the choice and brings the controls in line with it: the switches edit is on for option 14
// alone and off for 10 to 13.
void SelectCurrentMolOption(QELWindowRecord* d, int32_t option) {
  Options().option = option;
  QELRadioButton(d, kOptionExact, kOptionFlexmatch, option);
  QELToggleControl(d, kSwitchesEdit, option == kOptionFlexmatch ? 1 : 0);
}

int32_t CurrentMolDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    QELSetDlgItemText2(d, kSwitchesEdit, Options().switches);
    SelectCurrentMolOption(d, Options().option);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id >= kOptionExact && id <= kOptionFlexmatch) {
    SelectCurrentMolOption(d, id);
  } else if (id == kFlexmatchButton) {
    // The button can be pressed while another option is chosen, so flexmatch is selected first.
    // The edit receives the new switches only when the nested dialog reports success; the stored
    // switches change later, on OK.
    SelectCurrentMolOption(d, kOptionFlexmatch);
    char text[81] = "";
    QELGetDlgItemText(d, kSwitchesEdit, text, 80);
    if (RunFlexmatchDialog(d, text, sizeof text)) QELSetDlgItemText2(d, kSwitchesEdit, text);
  } else if (id == IDOK) {
    QELGetDlgItemText(d, kSwitchesEdit, Options().switches, 80);
    QELEndDialog(d, 1);
  } else if (id == IDCANCEL) {
    QELEndDialog(d, 0);
  } else {
    return 0;
  }
  return 1;
}

int32_t SimilarityDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    QELToggleControl(d, kCentreLabel, Options().reaction);
    QELToggleControl(d, kCentreEdit, Options().reaction);
    Options().similarityType = kTypeNormal;
    QELRadioButton(d, kTypeNormal, kTypeSub, kTypeNormal);
    SetFocus(GetDlgItem(d->window, Options().reaction ? kCentreEdit : kStructureEdit));
    // A 0 from WM_INITDIALOG tells Windows to leave the focus where SetFocus put it; a 1 would
    // move it to the default control.
    return 0;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id >= kTypeNormal && id <= kTypeSub) {
    Options().similarityType = id;
    QELRadioButton(d, kTypeNormal, kTypeSub, id);
  } else if (id == IDOK) {
    char text[20] = "";
    QELGetDlgItemText(d, kStructureEdit, text, 19);
    Options().structureValue = std::atoi(text);
    text[0] = 0;
    QELGetDlgItemText(d, kCentreEdit, text, 19);
    Options().centreValue = std::atoi(text);
    // atoi gives 0 for empty or non-numeric text, so outside reactions a blank entry or "0" shows
    // the error and "80" passes. Returning without QELEndDialog keeps the dialog open for another
    // try. For reactions zero is accepted in both edits.
    if (!Options().reaction && Options().structureValue <= 0) {
      QELErrorWindow(d, 5785, nullptr, nullptr);
      return 1;
    }
    QELEndDialog(d, 1);
  } else if (id == IDCANCEL) {
    QELEndDialog(d, 0);
  } else {
    return 0;
  }
  return 1;
}

int32_t FormulaDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    if (Options().haveFormula) QELSetDlgItemText2(d, kFormulaEdit, Options().formula.c_str());
    QELRadioButton(d, kFormulaExact, kFormulaSub, Options().exact ? kFormulaExact : kFormulaSub);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id == kFormulaExact || id == kFormulaSub) {
    Options().exact = id == kFormulaExact;
    QELRadioButton(d, kFormulaExact, kFormulaSub, id);
  } else if (id == IDOK) {
    char text[200] = "";
    QELGetDlgItemText(d, kFormulaEdit, text, 199);
    Options().formula = text;
    Options().haveFormula = true;
    QELEndDialog(d, 1);
  } else if (id == IDCANCEL) {
    QELEndDialog(d, 0);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace

int32_t CurrentMolDialog(QELWindowRecord* window) {
  return QELDialogBox(window, kCurrentMolDialog, CurrentMolDlgProc) == 1 ? 1 : 0;
}
int32_t CurrentMolOption() { return Options().option; }
const char* FlexmatchSwitches() { return Options().switches; }

int32_t SimilarityDialog(QELWindowRecord* window, int32_t reaction) {
  Options().reaction = reaction;
  return QELDialogBox(window, kSimilarityDialog, SimilarityDlgProc) == 1 ? 1 : 0;
}
int32_t SimilarityType() { return Options().similarityType; }
int32_t SimilarityStructureValue() { return Options().structureValue; }
int32_t SimilarityCentreValue() { return Options().centreValue; }

int32_t FormulaQueryDialog(QELWindowRecord* window) {
  return QELDialogBox(window, kFormulaDialog, FormulaDlgProc) == 1 ? 1 : 0;
}
const char* FormulaText() { return Options().formula.c_str(); }
int32_t FormulaExact() { return Options().exact; }
