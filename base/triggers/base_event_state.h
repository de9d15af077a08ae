// What the frame and form window event handlers share with the PL work
// queue: how deeply events nest (the queue runs only at the end of an event
// whose nesting is 1 or less) and whether a form is being printed.
#pragma once

#include <cstdint>

// Each frame or form window event handler enters on arrival and leaves when
// it returns; leaving runs the queue (RunPLQueue(0)) before the count drops.
void EnterBaseEvent();
void LeaveBaseEvent();
int32_t GetBaseEventNesting();

// Set while a print job runs.
void SetFormPrinting(int32_t on);
int32_t GetFormPrinting();
