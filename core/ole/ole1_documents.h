// The program's side of OLE 1 as the core sees it: one document callback
// with numbered events, through which the server and the client reach the
// program's windows and sketches.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "platform/platform.h"

#include <cstdint>

// The argument of the document callback; fields in and out.
struct Ole1DocRequest {
  QELWindowRecord* window;  // the window, or none
  const char* name;         // a file name or an item name
  int32_t number;           // an object ID or a position
  QELGlobalHandle data;     // a data block or an OLE client object
  RECT* rect;
};

enum Ole1DocEvent : int32_t {
  kOle1OpenFile = 1,
  kOle1SaveFile = 2,
  kOle1CloseWindow = 4,
  kOle1Picture = 7,
  kOle1GetNative = 8,
  kOle1SetNative = 9,
  kOle1ShowItem = 10,
  kOle1UpdateItem = 11,
  kOle1SelectedItem = 12,
  kOle1PlaceItem = 13,
  kOle1NextItem = 14,
  kOle1NewWindow = 6,
  kOle1FromTemplate = 16,
};

// Nonzero when the event was handled.
typedef int (*Ole1DocCallback)(int32_t event, Ole1DocRequest* request);

// The callback registered by QELRegisterOle1Server; one that answers 0
// when none was given.
int CallOle1DocCallback(int32_t event, Ole1DocRequest* request);
void SetOle1DocCallback(Ole1DocCallback callback);
// 1 when the program registered no callback: it is a client only.
int IsOle1ClientOnly();

// The window whose item an update from a server is being applied to: its
// own change reports then do not go back to that server.
QELWindowRecord* Ole1ClientUpdateWindow();
void SetOle1ClientUpdateWindow(QELWindowRecord* window);
