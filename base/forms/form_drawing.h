// Drawing a form and its objects in the four drawing modes (1 erase,
// 2 outline, 3 data modes, 4 Forms mode), each object clipped against the
// objects above it; the XOR marks of selection and of the current object;
// selecting, moving, resizing and pen changes; hit tests and the rubber
// band of a new object.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;
struct FormRecord;

// A pen change: each part applies when its flag is set.
struct FormPenChange {
  int32_t widthFlag;
  int32_t width;
  int32_t styleFlag;
  int32_t style;
  int32_t colorFlag;
  COLORREF color;
};

void DrawForm(QELGlobalHandle form, const RECT* clip, int32_t mode, int32_t marks);
void DrawFormObj(FormObject* object, int32_t set, const RECT* clip, int32_t mode);
void EraseObjToBackground(FormObject* object, int32_t set);
void ClipToFormObj(FormRecord* form, int32_t index);
void InvalidateFormObj(FormObject* object, int32_t erase);
void DrawObjSelection(FormObject* object, int32_t mode);
void SelectFormObj(FormObject* object, int32_t set, int32_t mode);
void DeselectFormObj(FormObject* object, int32_t set, int32_t mode);
void ToggleFormObjSelection(FormObject* object, int32_t set, int32_t mode, int32_t part, int32_t column);
void MoveFormObj(FormObject* object, int32_t dx, int32_t dy);
void SetFormObjRect(FormObject* object, const RECT* rect, int32_t scale);
void ApplyFormObjPen(FormObject* object, void* penChange);
void ReformatObjLabels(FormObject* object);
int HitTestFormObj(FormObject* object, POINT point);
int IsFormObjInRect(FormObject* object, const RECT* rect);
int HitRectSide(const RECT* square, const RECT* rect);
int TrackNewObjRect(int32_t kind, POINT* point, RECT* rect, int32_t style, int32_t snap);
void DrawRubberShape(int32_t kind, const RECT* rect);
