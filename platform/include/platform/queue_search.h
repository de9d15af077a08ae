// A look past the head of the message queue: the one message a caller is
// waiting for is taken, the others stay queued for their windows.
#pragma once

#include "platform/windows.h"

// Takes the first queued message of the window filter and message range
// that `match` accepts, looking past the ones it refuses: those stay queued
// in their order. The candidates are offered in the order a retrieval would
// meet them (posted messages, then input); a message of the input queue
// that is taken updates the key state as its retrieval does. `match` must
// not touch the queue. FALSE when no message was accepted.
typedef BOOL (*VokaMessageMatch)(const MSG* message, void* context);
BOOL VokaTakeQueuedMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                           VokaMessageMatch match, void* context);
