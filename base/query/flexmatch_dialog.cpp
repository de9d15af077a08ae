// Flexmatch Parameters: the keywords found anywhere in the text, in any
// case, set the controls; OK writes the text anew from them.
#include "base/query/flexmatch_dialog.h"

#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/strings/string_search.h"
#include "platform/platform.h"

#include <cstring>

namespace {

// Turns a keyword string into check boxes and two radio groups, and back into a string.
// RunFlexmatchDialog puts the caller's buffer into g_flex, where the dialog procedure finds it.
// Opening the dialog searches the buffer for each table keyword; clicks then update the controls
// and the two radio choices in g_flex. OK collects the switches and has BuildFlexmatchText make
// the new string. The shared state holds one dialog at a time.
struct FlexEntry {
  int32_t control;
  int32_t kind;  // 0 switch, 1 bond match, 2 charge match
  const char* keyword;
};

// The eight switches must stay first: OK and BuildFlexmatchText use indexes 0 to 7 for them, in
// this order.
constexpr FlexEntry kFlexmatchTable[] = {
    {107, 0, "FRA"}, {108, 0, "HYD"}, {109, 0, "MAS"}, {110, 0, "MET"}, {111, 0, "RAD"}, {112, 0, "SAL"},
    {113, 0, "STE"}, {114, 0, "VAL"}, {101, 1, "BON"}, {102, 1, "TAU"}, {104, 2, "CHA"}, {105, 2, "ION"},
};
// The off buttons 103 and 106 have no table entry, so KeywordOf gives null and no keyword is
// written for them.
constexpr int32_t kBondFirst = 101, kBondOff = 103, kChargeFirst = 104, kChargeOff = 106;
constexpr int32_t kFlexmatchDialog = 4532;
constexpr size_t kTextMax = 80;

struct FlexRun {
  char* text = nullptr;
  int32_t size = 0;
  int32_t bond = kBondOff;
  int32_t charge = kChargeOff;
};
FlexRun g_flex;

const char* KeywordOf(int32_t control) {
  for (const FlexEntry& e : kFlexmatchTable)
    if (e.control == control) return e.keyword;
  return nullptr;
}

int32_t FlexmatchDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    g_flex.bond = kBondOff;
    g_flex.charge = kChargeOff;
    for (const FlexEntry& entry : kFlexmatchTable) {
      bool found = QELNCindex(g_flex.text, entry.keyword) >= 0;
      if (entry.kind == 0) QELCheckBox(d, entry.control, found ? 1 : 0);
      // The later entry wins when both are present: text with BON and TAU selects 102.
      if (entry.kind == 1 && found) g_flex.bond = entry.control;
      if (entry.kind == 2 && found) g_flex.charge = entry.control;
    }
    QELRadioButton(d, kBondFirst, kBondOff, g_flex.bond);
    QELRadioButton(d, kChargeFirst, kChargeOff, g_flex.charge);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id >= 107 && id <= 114) {
    QELCheckBox(d, id, !QELIsCheckBoxChecked(d, id));
  } else if (id >= kBondFirst && id <= kBondOff) {
    g_flex.bond = id;
    QELRadioButton(d, kBondFirst, kBondOff, id);
  } else if (id >= kChargeFirst && id <= kChargeOff) {
    g_flex.charge = id;
    QELRadioButton(d, kChargeFirst, kChargeOff, id);
  } else if (id == IDOK) {
    bool checked[8];
    for (int32_t i = 0; i < 8; ++i) checked[i] = QELIsCheckBoxChecked(d, kFlexmatchTable[i].control) != 0;
    std::string text = BuildFlexmatchText(checked, g_flex.bond, g_flex.charge);
    // The size is at least 1, checked before the dialog opens, so size - 1 can't wrap and the
    // terminator has a place.
    std::strncpy(g_flex.text, text.c_str(), static_cast<size_t>(g_flex.size) - 1);
    g_flex.text[g_flex.size - 1] = 0;
    QELEndDialog(d, 1);
  } else if (id == IDCANCEL) {
    QELEndDialog(d, 0);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace

std::string BuildFlexmatchText(const bool checked[8], int32_t bondMatch, int32_t chargeMatch) {
  std::string text;
  auto append = [&text](const char* keyword) {
    text += "/";
    text += keyword;
    // Each table keyword adds four characters with its slash, so eight switches and two matches
    // come to 40, under the cap.
    if (text.size() > kTextMax) text.resize(kTextMax);
  };
  for (int32_t i = 0; i < 8; ++i)
    if (checked[i]) append(kFlexmatchTable[i].keyword);
  if (const char* bond = KeywordOf(bondMatch)) append(bond);
  if (const char* charge = KeywordOf(chargeMatch)) append(charge);
  return text;
}

int32_t RunFlexmatchDialog(QELWindowRecord* window, char* text, int32_t size) {
  if (!text || size < 1) return 0;
  std::string before = text;
  g_flex = FlexRun{};
  g_flex.text = text;
  g_flex.size = size;
  int32_t answer = QELDialogBox(window, kFlexmatchDialog, FlexmatchDlgProc);
  if (answer != 1) std::strncpy(text, before.c_str(), static_cast<size_t>(size) - 1);
  // Drops the pointer to the caller's buffer, which may not outlive this call.
  g_flex = FlexRun{};
  return answer == 1 ? 1 : 0;
}
