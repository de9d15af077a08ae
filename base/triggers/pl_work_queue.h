// The PL work queue: built-ins that would change forms or windows while PL
// code runs post an item instead, and the items run when the host is idle
// again (the end of an event whose nesting is 1 or less, with no PL code
// running).
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Item kinds; 1 and up are object trigger events.
enum : int32_t {
  kQueueChangeForm = -1,
  kQueuePrintForm = -2,
  kQueueChangeMode = -3,
  kQueueDeleteFormObject = -4,
  kQueueCloseFormWindow = -5,
  kQueuePLTriggerCallback = -6,
  kQueueBringToFront = -7,
  kQueueSendToBack = -8,
};

constexpr int32_t kPLQueueSize = 100;

struct PLQueueItem {
  int32_t kind;
  int32_t reference;  // form number x 65536 + object id (the form number alone for -1)
  int32_t first;      // trigger row; the new mode for -3
  int32_t second;     // trigger column
  char* name;         // owned copy, or null
  QELWindowRecord* window;  // null: the window current when the item runs
};

// Allocated when the PL interpreter starts, freed when it closes.
int32_t AllocPLQueue();
void FreePLQueue();

// 1 when the item was posted; 0 with a full queue or no queue.
int32_t PostPLQueueItem(int32_t kind, int32_t reference, int32_t first, int32_t second,
                        const char* name);
void RunPLQueue(int32_t force);
void DumpPLQueue();
// Items that named a closing window act on the window current when they run.
void RetargetQueueItems(QELWindowRecord* window);
// The previous target.
QELWindowRecord* SetQueueTargetWindow(QELWindowRecord* window);
QELWindowRecord* GetQueueTargetWindow();
void MoveObjectInOrder(int32_t reference, int32_t toFront);
int32_t GetPLQueueCountForTest();
const PLQueueItem* GetPLQueueItemForTest(int32_t index);
