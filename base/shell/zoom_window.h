// The zoom window: one child window at most that shows a box's structure
// fitted to it or its whole text with scroll bars, closed whenever the
// form changes under it.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;

constexpr int32_t kZoomMaxLines = 15000;

void OpenZoomWindow(FormObject* box, int32_t set);
void CloseZoomWindow();
int32_t IsZoomWindowActive();
QELWindowRecord* GetZoomWindowForTest();
int32_t ZoomWindowProc(QELEvent* event);
void UpdateZoomScrollBars(QELWindowRecord* window);
void SetZoomScrollBar(QELWindowRecord* window, int32_t bar, int32_t visible, int32_t total, int32_t minimum,
                      int32_t maximum, int32_t position);
// Indexes the lines of the kept text (or of text when given); the count.
int32_t IndexZoomTextLines(const char* text);
// The start offsets of the indexed lines.
const int32_t* GetZoomLineStartsForTest();
void DrawZoomText(const char* text, const RECT* paint);
void GetZoomStructureRect(QELWindowRecord* window, RECT* rect);
// Fits the sketch into the rectangle (virtual units) and draws it.
void DrawZoomStructure(QELGlobalHandle sketch, const RECT* target);
