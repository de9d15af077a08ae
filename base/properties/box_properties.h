// The Box Properties dialog: one box or all selected boxes edited through
// a working copy; only what the user decided is written back.
#pragma once

#include "base/forms/form_record.h"
#include "core/framework/window_table.h"

#include <cstdint>

// Box difference bits beyond the label and data bits.
enum : uint32_t {
  kDiffHidden = 0x1,
  kDiffBorderWidth = 0x1000,
  kDiffBorderStyle = 0x2000,
  kDiffBorderColor = 0x4000,
  kDiffTopSide = 0x200000,
  kDiffBottomSide = 0x400000,
  kDiffLeftSide = 0x800000,
  kDiffRightSide = 0x1000000,
};

// The pages of dialog 4504, in tab order.
enum BoxPage : int32_t {
  kBoxPageField = 0,
  kBoxPageDataLabel = 1,
  kBoxPageBorder = 2,
  kBoxPageChem = 3,
  kBoxPageFunction = 4,
  kBoxPageFloating = 5,
  kBoxPageCount = 6,
};

// The state of one run (the dialog is modal).
struct BoxEdit {
  bool several = false;
  int32_t index = -1;  // the edited box (one box)
  int32_t mode = 0;    // the form mode the dialog was opened in
  FormRecord* form = nullptr;
  FormObject copy{};   // deep copy of the first box, locked
  bool haveCopy = false;
  uint32_t boxDiff = 0;
  uint32_t chemDiff = 0;
  uint32_t floatDiff = 0;
  uint32_t kinds = 0;
};
BoxEdit& CurrentBoxEdit();

// Writes the decided properties of the working copy into a box, and marks
// in the copy what a further selected box has otherwise.
void ApplyBoxProperties(BoxEdit& edit, FormObject* box);
void CompareBoxProperties(BoxEdit& edit, FormObject* box);

// The dialog: one box (by index) or all selected boxes; the answer of
// InvalidateFormArea (nothing).
void EditBoxProperties(QELWindowRecord* window, QELGlobalHandle form, int32_t index, int32_t mode);
void EditSelectedBoxProperties(QELWindowRecord* window, QELGlobalHandle form);

// The tab shown last; kept between runs.
int32_t GetLastBoxPropertiesTab();
void SetLastBoxPropertiesTabForTest(int32_t tab);
