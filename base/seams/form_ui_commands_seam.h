// What the frame's menu commands, the form window's events and the menu
// states call of the form editing, data transfer, drawing, rulers and
// settings dialogs of the form user interface, until those are built: each
// the least the callers rely on, under the name it will keep.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormWindowRecord;

// Form clipboard copies and the undo copy.
QELGlobalHandle CopySelectedObjects(QELGlobalHandle form, int32_t set, int32_t mode, int32_t cut, int32_t keepParts,
                                    RECT* rect);
QELGlobalHandle AppendFormObjs(QELGlobalHandle destination, QELGlobalHandle source, RECT* rect, int32_t select,
                               int32_t finish);
void TakeFormUndo(QELWindowRecord* window, int32_t stringId);
void FreeUndoForm(QELWindowRecord* window);
void SwapUndoForm(QELWindowRecord* window);
void SetUndoMenuText(FormWindowRecord* record, int32_t stringId);
void ChangeFormDataMode(QELGlobalHandle form, int32_t oldMode, int32_t newMode);
// The counts over the selected objects that the menus ask for.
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
// The Edit and Object items that follow the selection in Forms mode.
void UpdateObjectMenuStates(QELGlobalHandle form);

// Form editing by mouse and the Object menu.
QELGlobalHandle MouseDownInForm(QELWindowRecord* window, POINT point, QELGlobalHandle form, int32_t tool,
                                int32_t doubleClick, int32_t extend, int32_t modifier);
QELGlobalHandle AddMetafileObject(QELGlobalHandle form, const RECT* rect, QELGlobalHandle metafile);
void AlignCommand(QELWindowRecord* window, QELGlobalHandle form);
QELGlobalHandle PartitionCommand(QELWindowRecord* window, QELGlobalHandle form);
QELGlobalHandle MultiplyCommand(QELWindowRecord* window, QELGlobalHandle form);
void GroupCommand(QELGlobalHandle form, int32_t mode);
QELGlobalHandle UngroupCommand(QELGlobalHandle form, int32_t mode);
void BringToFront(QELGlobalHandle form);
void SendToBack(QELGlobalHandle form);
void TableObjectProperties(QELWindowRecord* window, QELGlobalHandle form);

// Rulers, fonts and helpers of form windows.
int32_t GetRulerShow();
void SetRulerShow(int32_t show);
int32_t GetRulerSnap();
void DrawFormRulers(const RECT* update);
void TrackRulerMouse(POINT point);
void SetRulerMarkShown(int32_t shown);
// 1 when a font was applied.
int32_t FontCommand(QELWindowRecord* window, QELGlobalHandle form);
// 1 when an object lies under the point; else the rectangle's left is -999.
int32_t GetFormObjRectAtPoint(FormWindowRecord* record, POINT point, RECT* rect);
void InitPenMenus();

// The settings dialogs.
void DoSettingsDialog(QELWindowRecord* window);
void DoFormDefaultsDialog(QELWindowRecord* window);
void DoRulerSettingsDialog(QELWindowRecord* window);
void ShowRulerLayout(QELWindowRecord* window, FormWindowRecord* record, const RECT* page);

// Drawing, data transfer and the current object: built in the form model.
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
// Structure fonts of every form one step up (1) or down (-1).
void StepMoleculeFonts(QELWindowRecord* window, int32_t ignored, int32_t direction);
void SetWindowAtomMapFlags();
void ApplyAtomMapSettings(FormWindowRecord* record);
void WindowSettingsCallback();
