// The Attach Data to Objects dialog: the modeless companion of the data
// tool. It holds the field name, type and query operator the next data
// S-group gets, follows the data tool and the active sketch window, shows
// which step of an attachment is due, and ends the attachment in progress
// on Done (the typed value becomes a data S-group), Cancel (a new one goes,
// an existing one gets back what it had) or Undo.
#pragma once

#include "core/framework/window_table.h"
#include "core/styledtext/edit_text.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/model/sketch.h"

#include <cstdint>

constexpr int32_t kAttachDataTemplate = 2084;
constexpr int32_t kDataTool = 1010;
constexpr int32_t kDataToolButton = 27;
// Dialog messages: 1393 with wparam 1 (take up the current data S-group's
// attributes), 2 (enable Done), 3 (disable Done).
constexpr uint32_t kAttachDataMessage = 1393;
// Controls.
constexpr int32_t kAttachNameCombo = 19968;
constexpr int32_t kAttachTypeLabel = 1831;
constexpr int32_t kAttachTypeCaption = 1832;
constexpr int32_t kAttachQueryList = 5888;
constexpr int32_t kAttachInstructionsBox = 1833;
constexpr int32_t kAttachStep1Marker = 1834;
constexpr int32_t kAttachStep2Marker = 1835;
constexpr int32_t kAttachCancelButton = 1836;
// How much taller the dialog is while it shows its instruction lines.
constexpr int32_t kAttachInstructionsHeight = 96;

// The data S-group an attachment works on.
struct DataSgroupRef {
  Sketch* sketch;  // null: none
  int32_t item;    // -1: none
};

struct AttachDataState {
  Sketch* targetSketch;  // whose highlighted or selected objects get the data
  int32_t editingExisting;
  QELWindowRecord* servedWindow;
  QELWindowRecord* dialogWindow;
  DataSgroupRef current;
  int32_t doneEnabled;
  int32_t showInstructions;
};

// A tool was chosen (activate set: the data tool opens the dialog or
// brings its window forward, another tool closes it) or a sketch window
// was activated (activate clear: the dialog stays only while its window's
// data tool has targets highlighted, or the menu opened it).
int AttachDataToolChanged(int32_t tool, int activate);
// Finishes or cancels the attachment in progress and ends the dialog; 0
// when an interactive close met an invalid field name and the dialog
// stays. With selectDefault the served window goes back to the default
// tool.
int CloseAttachDataDialog(int selectDefault, int interactive);
int32_t AttachDataDialogProc(QELEvent* event);

// The state (null while there is no dialog).
AttachDataState* GetAttachDataState();
QELWindowRecord* GetAttachDataDialog();
// The state's window, or the current sketch window without a state.
QELWindowRecord* GetAttachDataWindow();
void SendAttachDataMessage(uint32_t message, WPARAM wparam, LPARAM lparam);
void SetAttachTargetSketch(Sketch* sketch);
// The target sketch as the served window has it locked now (the state
// keeps the window's sketch, whose address a later lock may change).
Sketch* GetAttachTargetSketch();
void SetCurrentDataSgroup(Sketch* sketch, int32_t item);
DataSgroupRef* GetCurrentDataSgroupRef(AttachDataState* state);
int HasCurrentDataSgroup();
void SetAttachStep(int32_t step);
int32_t GetAttachStep();
void SetAttachOpenedByMenu(int value);
int IsAttachOpenedByMenu();
// Done is disabled, the targets and the step due are set and shown.
void SetAttachTarget(Sketch* sketch, int32_t step);
// No current data S-group, step 1, not editing an existing one.
void ClearCurrentDataSgroup(AttachDataState* state);
// A new current data S-group goes, an existing one gets back its field
// and value text; the highlight and a running value editor end.
void CancelPendingDataSgroup();
// The dialog's field name into the list, the table and the current data
// S-group, which is then done with; 0 for an invalid name.
int RecordDialogFieldName();
// 1 (invalid) for the dialog's record name as ValidateFieldName has it;
// 0 without a dialog.
int ValidateDialogFieldName(int interactive);
void StoreAttachRecord(const SgroupAttributes* record);
// A new session of the dialog: the next opening starts from the data
// defaults, as the first one of a program's run does.
void ResetAttachDataSession();
void GetAttachRecord(SgroupAttributes* record);
SgroupAttributes* GetAttachDataAttributesForTest();
// A copy of the value text of the data S-group taken up for editing, kept
// for a Cancel; taking it hands the copy over.
void SaveEditedValueText(EditTextHandle text);
EditTextHandle TakeSavedValueText();

// Undo: a snapshot notes whether an attachment was in progress; an undo
// during one only ends it (1: the undo stops there); after the exchange
// the data tool takes the noted attachment up again.
void AttachDataUndoSaved();
int AttachDataUndoHook();
void AttachDataUndoRestored();

// The step markers: the one of the step due is a black right-pointing
// triangle, the other grey.
void DrawStepMarkers(QELWindowRecord* dialog);
