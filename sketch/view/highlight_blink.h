// The highlight blink: objects carrying the blink bit (a temporary item
// flag) show a dotted outline and, every other 200 ms, a solid one over
// it, both in exclusive-or. Each sketch window says whether it blinks; one
// timer serves the windows registered under the first six procedure
// language window ids. The timer and the bit are released only when the
// last blinking window stops.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr uint32_t kBlinkTimerId = 2001;
constexpr uint32_t kBlinkPeriodMs = 200;
constexpr int32_t kBlinkWindows = 6;

// Takes the blink bit when none is held; with a sketch, clears it on the
// items of the sketch level or the whole tree. 0 when the pool is empty.
uint32_t GetBlinkBit(Sketch* sketch, int wholeTree);
int StartBlink();
void EndBlink();
void StopWindowBlink();
uint32_t GetBlinkFlag();
int IsWindowBlinking();
void DrawBlinkHighlight();
// 0 no blink, 1 the solid layer hidden, 2 shown.
int32_t GetBlinkPhase();
void BlinkTimerTick();
void KillBlinkTimer();
// The current window goes away: it blinks no more, and when no other
// window blinks the timer and the bit are released. Nothing is drawn.
void ForgetWindowBlink();
int NoteBlinkForUndo();
void SaveUndoSnapshotKeepBlink();
void SwapBlinkForUndo();
// 1 while the blink timer exists.
int IsBlinkTimerRunningForTest();
