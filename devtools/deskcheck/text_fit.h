// Whether a control's text is drawn whole inside it: the rule each control
// class draws its text by (where the label goes beside a check box, the
// edges of a push button, the frame of a group box, the arrow of a combo
// box), measured in the control's own font with the platform's fixed font
// metrics. Shared by the desktop check and the headless template survey.
#pragma once

#include "devtools/deskcheck/agent_state.h"

#include <string>

namespace deskcheck {

enum class FitKind {
  kNone,  // a control that shows no text of its own, or draws it itself
  kLabel,
  kButton,
  kCheckBox,
  kRadioButton,
  kGroupTitle,
  kPopupEntry,
};

const char* FitKindName(FitKind kind);

// What rule applies to the control.
FitKind FitKindOf(const WinRec& control);

// Empty when the text fits; otherwise what was cut and by how much. combo
// is the combo box's entries (null for other classes).
std::string TextFitProblem(const WinRec& control, const ComboList* combo);

}  // namespace deskcheck
