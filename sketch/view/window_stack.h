// The current sketch window and the lock of its document record. Work on a
// sketch window never receives the window: it acts on the top of a stack of
// framework window records. Work aimed at another window pushes it, works
// and pops it; lock and unlock pairs of the window's record nest inside
// push and pop pairs, never across them.
//
// Each sketch window keeps three 32-bit window-data slots: 0 the handle of
// its SketchWindowData block (0 when none), 1 reserved for the locked
// address (a 64-bit address does not fit; the block cannot move while it is
// locked, so the address is taken from the handle), 2 the count of locks
// taken through this file.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/sketch_window_data.h"

#include <cstdint>

constexpr int32_t kSketchWindowSlotData = 0;
constexpr int32_t kSketchWindowSlotPointer = 1;
constexpr int32_t kSketchWindowSlotLocks = 2;
// Entries the stack keeps; a push onto a full stack drops the oldest.
constexpr int32_t kSketchWindowStackSize = 128;

// The stack. Push answers 1, or 0 (nothing changed) when the stack cannot
// be made; pop answers the removed top, 0 when empty.
int PushSketchWindow(QELWindowRecord* window);
QELWindowRecord* PopSketchWindow();
QELWindowRecord* GetSketchWindow();
void FreeSketchWindowStack();

// The current window's record: with its sketch locked, or alone. Locks
// nest per window and answer the same address; 0 without a current window
// or record. Every lock is undone by one unlock.
SketchWindowData* LockSketchWindowData();
SketchWindowData* LockSketchWindowDataNoSketch();
void UnlockSketchWindowData();
// Frees the current window's record and clears its slots (the window goes).
void FreeSketchWindowData();

// The drawing bracket of the current window: it becomes the drawing target
// with virtual mapping on, clipped to its drawing area.
void BeginSketchDrawing();
void EndSketchDrawing();
// 1 while virtual mapping is on (a drawing bracket is already open).
int IsVirtualDrawing();
// A sketch point in the device units of the current sketch window, through
// its zoom and scroll position.
SkPoint VirtualToDevicePoint(SkPoint point);

// The window's sketch as the sketch model uses it. GetWindowSketch answers
// the sketch locked under the window's outstanding lock (the shell holds
// one for each event), else null. SetWindowSketch hands the window a
// locked sketch in place of its own, which the caller has unlocked;
// without an outstanding lock the window keeps it unlocked.
Sketch* GetWindowSketch(QELWindowRecord* window);
void SetWindowSketch(QELWindowRecord* window, Sketch* sketch);
// Activates the window and makes it the current sketch window in place of
// the current one.
void ActivateSketchWindow(QELWindowRecord* window);
