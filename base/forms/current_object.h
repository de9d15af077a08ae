// The current object of a form in the data modes: the box or table box
// that receives typed, pasted or cleared data. It moves in tab order
// (sequence numbers, wrapping), the form's record path follows it, and the
// view scrolls to it. It carries flag 0x40 and XOR marks on screen.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;
struct FormRecord;

int32_t GetCurObjField(QELGlobalHandle form, int32_t set);
int32_t GetCurObjFieldType(QELGlobalHandle form, int32_t set);
// A new handle with the current box's or cell's data; with the flag the
// edit-action trigger (copy out) is asked first and structures give their
// display copy.
QELGlobalHandle GetFormObjData(QELGlobalHandle form, int32_t set, int32_t flag);

void FindCurFormObj(FormRecord* form);
void StepCurFormObj(FormRecord* form, int32_t direction);
void InitCurFormObj(FormRecord* form);
void InitCurFormObjByHandle(QELGlobalHandle form);
void ResetCurFormObj(FormRecord* form);
void RefindCurFormObj(QELGlobalHandle form);
void StepCurFormObjByHandle(QELGlobalHandle form, const RECT* view, int32_t x, int32_t y, int32_t mode,
                            int32_t direction);
void MoveToNextEntry(FormRecord* form, const RECT* view, int32_t x, int32_t y, int32_t set, int32_t mode,
                     int32_t objectsOnly, int32_t direction);
void GoToRootObj(FormRecord* form, int32_t mode);
void ClearCurObjMark(FormRecord* form);
void ToggleCurObjMark(FormRecord* form);
void SetCurObjMark(FormObject* object, int32_t on);
// Object marking: 0 takes the current object's mark off the screen and
// keeps every data-mode mark from being drawn (printing, Page Layout and a
// form being replaced draw or swap the form meanwhile); 1 lets them be
// drawn again. Both repaint the current drawing target, which then shows
// the marks as the switch says, so the inverted marks never get out of
// step with the object flags.
void SetObjMarking(int32_t on);
int32_t GetObjMarking();
void SyncPathToCurObj(FormRecord* form);
void MoveTableCurColumn(QELGlobalHandle form, int32_t set, int32_t step);
void ScrollToCurFormObj(FormRecord* form, const RECT* view, int32_t x, int32_t y, int32_t mode);
// The shift (dx, dy) that brings the target into the view.
void CalcScrollToRect(const RECT* target, const RECT* view, int32_t* dx, int32_t* dy);
int CanEnterFormObj(FormRecord* form, FormObject* object, int32_t set);
int CanEnterCurObj(QELGlobalHandle form);
