// The Create Brackets dialog: the modeless companion of the bracket tool.
// It follows the active sketch window, shows the attributes new brackets
// get, writes every change into the pending S-group at once, and commits
// (Apply, Escape, closing) or cancels (Cancel: an undo) the pending edit.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/records/bracket_edit.h"

#include <cstdint>

constexpr int32_t kCreateBracketsTemplate = 2081;
// Dialog messages: 1393 with wparam 0 (just made), 1 (load the pending
// S-group), 2 (title while drawing), 3 (update Apply); 1804 refills the
// repeat patterns for a ladder.
constexpr uint32_t kBracketDialogMessage = 1393;
constexpr uint32_t kBracketLadderMessage = 1804;
// Controls.
constexpr int32_t kBracketTypeList = 30976;
constexpr int32_t kBracketPatternCaption = 1803;
constexpr int32_t kBracketPatternList = 13312;
constexpr int32_t kBracketLabelCaption = 1802;
constexpr int32_t kBracketLabelField = 1801;
constexpr int32_t kBracketStyleList = 20224;
constexpr int32_t kBracketCancelButton = 1805;

struct BracketDialogState {
  BracketEdit* pendingEdit;  // the served window's pending edit
  Sketch* editSketch;        // repainted after changes
  QELWindowRecord* servedWindow;
  QELWindowRecord* dialogWindow;
};

// Keeps the dialog in step with the tool (activate set: the tool was
// chosen or drew) and with the active window (activate clear).
void SyncBracketDialog(int32_t tool, int activate);
// Commits or cancels the pending edit and ends the dialog; 0 when the
// pending S-group failed its checks and the dialog stays. With
// selectDefault the served window goes back to the default tool.
int CloseBracketDialog(int selectDefault);
int32_t CreateBracketsDialogProc(QELEvent* event);
void SendBracketDialogMessage(uint32_t message, WPARAM wparam, LPARAM lparam);
BracketDialogState* GetBracketDialogState();
int HasPendingBracketEdit();
// The state's and the active window's pending edit.
void SetDialogPendingEdit(BracketDialogState* state, BracketEdit* edit);
int IsBracketDialogWindowActive();

// Validates the Create Brackets record and commits the pending edit (with
// layout set the S-group's brackets are laid out); the final S-group.
int CommitPendingBracketEdit(QELWindowRecord* dialog, int layout, Sketch** sketch, int32_t* sgroup);
// Undo when the snapshot is the served window's, else a discard.
void CancelPendingBracketEdit();
// A new S-group goes; a taken-up one gets back the attributes, brackets
// and crossing-bond bracket numbers it had when it was taken up.
void DiscardPendingBracketEdit();
int CanCommitBracketEdit();
void UpdateApplyButton(QELWindowRecord* dialog);
int ApplyDialogToPendingSgroup(int repaint, int relayout);
int CheckPendingLadder();
// Keeps what a taken-up S-group had, for a discard.
void RememberTakenUpSgroup(Sketch* sketch, int32_t sgroup);
