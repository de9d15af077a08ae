// Warnings before a sketch is transferred into a database form's box or
// saved as a Molfile or Rxnfile: the sketch is checked for the intended
// use; an error stops the operation and shows the findings in the
// inspector, a warning whose switch is on lets the user continue, cancel
// or look at the findings.
#pragma once

#include "sketch/chem/perception/inspector_checks.h"
#include "sketch/view/sketch_window_data.h"

#include <cstdint>

// Answers of the question dialogs.
enum : int32_t {
  kTransferContinue = 0,
  kTransferShowFindings = 1,
  kTransferCancel = 2,
};

struct TransferDecision {
  int errorFound;
  int warningFound;
  int32_t answer;
};

// 1 when the transfer (t 1) or save (t 0) must stop, 0 when it may go on.
int CheckSketchBeforeTransfer(SketchWindowData* window, int32_t use, int transfer);
void DecideTransferWarning(TransferDecision* decision, const InspectorMasks* masks);
void AskTransferQuestion(TransferDecision* decision, int toDatabase);
int32_t TransferQuestionProc(QELEvent* event);
