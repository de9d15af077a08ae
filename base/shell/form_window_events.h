// The form window's event callback, the four modes of a form window and
// its toolbar: the mode buttons along the top and the tool palette down
// the left side.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct FormWindowRecord;

int32_t FormWindowProc(QELEvent* event);

void ModeButtonCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t buttonId);
void SetFormWindowMode(QELWindowRecord* window, FormWindowRecord* record, int32_t mode, int32_t full);
void SetFormWindowModeAndButtons(QELWindowRecord* window, FormWindowRecord* record, int32_t mode);
void SwitchToBrowseMode(QELWindowRecord* window, FormWindowRecord* record);
void RefreshToBrowseMode(QELWindowRecord* window);
void ReinstallModeButtons(QELWindowRecord* window, FormWindowRecord* record);
int32_t IsModeAllowed(FormWindowRecord* record, int32_t mode);

void ToolButtonCommand(QELWindowRecord* window, int32_t index, int32_t mode, uint32_t message);
// The index of the first of the mode's tools with the code, -1 none.
int32_t FindToolIndex(QELWindowRecord* window, int32_t code, int32_t mode, int32_t* index);

void BuildToolPalettes(FormWindowRecord* record);
void BuildModeButtons(FormWindowRecord* record);
void RegisterToolTips(QELWindowRecord* window, FormWindowRecord* record);
// 1 with a text for the button under the mouse.
int32_t ToolbarTooltipText(FormWindowRecord* record, char* text, int32_t size);
void DrawToolbarSeparators(FormWindowRecord* record, const RECT* paint);

// PL accessors on the target form window.
// The status line laid out in the mode strip of the window being set up.
void LayoutFormStatusLine(const FormWindowRecord* record);
void RelabelModeButtons(const char* const labels[4]);
void SetModeButtonStates(int32_t forms, int32_t query, int32_t browse, int32_t update);
uint32_t GetModeButtonList(int32_t mode);
void SetModeButtonList(int32_t mode, uint32_t list);
int32_t GetLastToolButtonId(int32_t mode);
int32_t SetLastToolButtonId(int32_t mode, int32_t id);
void SetToolbarHeight(int32_t height);

// While the data source shows its host errors, keys are not handled.
void SuspendFormKeys(int32_t suspend);
// The key-stepping test's elapsed time, milliseconds (the last run).
int32_t GetRecordStepTestMilliseconds();
