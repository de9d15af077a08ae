// OLE objects of other programs shown in a box of a Sketch/OLE field: the
// box's value is a sketch whose one item is the object (an OLE 1 client
// object, edited by its own server). While the program has handed the
// library its OLE callback, the library hears the client's change reports
// and passes them on as event 11 with the item's object ID.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

// 1 when the sketch's only item is an OLE object.
int IsSketchOle(QELGlobalHandle sketch);
// That item's object ID and OLE client object; 0 when the sketch is none.
int32_t GetSketchOleObjectId(QELGlobalHandle sketch);
QELGlobalHandle GetSketchOleHandle(QELGlobalHandle sketch);
// 1 while the object of that ID, met through GetSketchOleObjectId, is
// alive (its client object not yet released).
int ValidSketchObjID(int32_t id);
// During the change report of the object: the window that was active when
// the server's change arrived and a new sketch with a copy of the changed
// object, which the caller owns. 0 outside a report of that object.
int GetWndAndDataFromOleObjId(int32_t id, QELWindowRecord** window, QELGlobalHandle* data);
// A new sketch holding the object (owned by the sketch from then on) in the
// rectangle; 0 when it cannot be made.
QELGlobalHandle MakeOleObjectSketch(QELGlobalHandle object, const RECT* rect);
// Starts (1) or stops (0) listening to the client's change reports: the
// core's OLE document callback becomes SketchOleDocEvent.
void ListenToOleChanges(int on);
// The library's OLE document events: a change of an object (event 11,
// number = the item's object ID, data = its client object) is passed to the
// program's OLE callback; 1 when handled.
struct Ole1DocRequest;
int SketchOleDocEvent(int32_t event, Ole1DocRequest* request);
