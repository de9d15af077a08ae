// Form-level editing of Forms mode: the one-step undo copy of a window's
// form with its Undo/Redo menu text, the object clipboard (a form of its
// own holding copies of the selected objects), the form's inner state on
// mode changes, the selection summary and the Object menu states.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct FormRecord;
struct FormWindowRecord;

// String ids of the undo labels and the Undo item.
enum : int32_t {
  kUndoText = 5549,
  kUndoUndo = 5550,
  kUndoRedo = 5551,
  kUndoPenWidth = 5552,
  kUndoPenColor = 5553,
  kUndoLine = 5554,
  kUndoClear = 5555,
  kUndoPaste = 5556,
  kUndoCut = 5557,
  kUndoDuplicate = 5558,
  kUndoTable = 5559,
  kUndoBringToFront = 5562,
  kUndoSendToBack = 5563,
  kUndoPartition = 5564,
  kUndoMultiply = 5565,
  kUndoAlign = 5566,
  kUndoBox = 5567,
  kUndoFont = 5570,
  kUndoResizeColumn = 5571,
  kUndoMoveObject = 5572,
  kUndoResize = 5573,
  kUndoShortcut = 5574,
  kUndoCannot = 5575,
  kUndoNewObject = 5576,
};
constexpr int32_t kUndoMenuItem = 769;

// Undo copy of a window's form.
void TakeFormUndo(QELWindowRecord* window, int32_t labelId);
void FreeUndoForm(QELWindowRecord* window);
void SwapUndoForm(QELWindowRecord* window);
void SetUndoMenuText(FormWindowRecord* record, int32_t labelId);
void ToggleUndoMenuText(FormWindowRecord* record);
// Drops the undo copy and shows "Can't Undo" on the Undo item.
void DropFormUndo(QELWindowRecord* window);

// The object clipboard.
QELGlobalHandle CopySelectedObjects(QELGlobalHandle form, int32_t set, int32_t mode, int32_t cut, int32_t keepParts,
                                    RECT* rect);
QELGlobalHandle AppendFormObjs(QELGlobalHandle destination, QELGlobalHandle source, RECT* rect, int32_t select,
                               int32_t finish);
QELGlobalHandle AddFormObjToForm(QELGlobalHandle form, int32_t kind, const RECT* rect, int32_t* index,
                                 QELGlobalHandle data);
int32_t DeleteSelectedLabels(QELGlobalHandle form, int32_t mode);
void DeleteSelectedColumns(QELGlobalHandle form, int32_t set, int32_t mode);

// Mode changes of a form.
void ChangeFormDataMode(QELGlobalHandle form, int32_t oldMode, int32_t newMode);
void SwitchFormDataMode(QELGlobalHandle form, int32_t mode);

struct FormSelectionSummary {
  int32_t boxes;
  int32_t tables;
  int32_t texts;
  int32_t lines;
  int32_t groups;
  int32_t pictures;
  int32_t objects;   // in the form
  int32_t selected;  // selected objects
  int32_t labelCells;
  int32_t penParts;
  int32_t textParts;
  int32_t tablePenParts;  // a table has pen parts, its frame or header selected
  int32_t lastTableColumns;
};
void GetSelectionSummary(QELGlobalHandle form, FormSelectionSummary* out);
void UpdateObjectMenuStates(QELGlobalHandle form);

void ShutDownBaseServices();
// 1 when the list box has a selected item, whose text is copied.
int32_t GetLBoxCurrentText(QELWindowRecord* dialog, int32_t listId, char* buffer, int32_t size);
