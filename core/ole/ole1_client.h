// The OLE 1 client: objects of other programs in sketches. Each object has
// a record in a movable block that stays locked for its whole life (the
// library keeps its address as the object's client); the block's handle is
// what a sketch item keeps.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "platform/ole1.h"

#include <cstdint>

struct Ole1ClientObject {
  OLECLIENT client;        // its method table holds OleCliCallBack
  LPOLEOBJECT object;
  LHCLIENTDOC clientDoc;
  QELGlobalHandle self;
  int32_t owner;           // the sketch handle while new, then the item's object ID
  LPOLEOBJECT undoCopy;    // made by the Links dialog, or none
  int32_t type;            // OT_LINK, OT_EMBEDDED or OT_STATIC
  int32_t updateOption;    // 0 automatic, 2 manual, other values canceled
  int32_t released;
  int32_t isNew;
};

// The record of a client object handle, or none.
Ole1ClientObject* Ole1Client(QELGlobalHandle handle);
// A new record (owner given) and its handle; 0 without memory.
QELGlobalHandle NewOle1ClientRecord(int32_t owner);
void FreeOle1ClientRecord(QELGlobalHandle handle);
// "VOKADraw #" and a four-digit counter that runs for the program's life.
void NewOle1ObjectName(char* out, int32_t size);
// After an object was made or loaded under the name: its type, the host
// names of an embedded one and the update option of a link go into the
// record.
void SettleNewOle1Object(Ole1ClientObject* rec, const char* name);

// The client document every object lives under.
LHCLIENTDOC Ole1ClientDoc();
void SetOle1ClientDoc(LHCLIENTDOC doc);

// 0 for success (0 and 1), else the status; 1 also sets the pending-release
// flag.
OLESTATUS CheckOle1Status(OLESTATUS status);
void WaitOle1Release(LPOLEOBJECT object);
void WaitOle1Pending();
int Ole1PendingRelease();
// The message of a failing status: string status + 205, or "OLE - error %d".
void ShowOle1Error(OLESTATUS status);

int OleCliCallBack(LPOLECLIENT client, OLE_NOTIFICATION notification, LPOLEOBJECT object);
// Server bounds (hundredths of a millimetre, top above bottom) as
// (0, 0, width, height) in pixels of the frame's device; all-zero bounds
// give 400 by 300.
void Ole1BoundsToPixels(const RECT* bounds, RECT* pixels);

// Copies, release, and the sketch file's stream form. Load reads at most
// size bytes of the buffer.
QELGlobalHandle CloneOle1Object(QELGlobalHandle handle);
void DeleteOle1Object(QELGlobalHandle handle);
int32_t GetOle1ObjectSize(QELGlobalHandle handle);
int SaveOle1Object(QELGlobalHandle handle, void* buffer, int32_t size);
QELGlobalHandle LoadOle1Object(const void* buffer, int32_t size);
// The item's object ID, kept as the owner.
void SetOle1ObjectOwner(QELGlobalHandle handle, int32_t id);
int IsOle1Link(QELGlobalHandle handle);

// Plays the object's picture into the rectangle (sketch units) of the
// current output.
void DrawOle1Object(QELGlobalHandle handle, const RECT* rect);

// The clipboard (open by the caller for the creators).
QELGlobalHandle CreateOle1ObjectFromClipboard(RECT* rect, int link);
int QELOleClipboardHasOleObj();
int CanLinkFromClipboard();
// A copy of the clipboard's "Native" data when its "OwnerLink" names this
// program's server class; 0 otherwise.
QELGlobalHandle GetOwnNativeFromClipboard(int32_t* length);

// Activation. A static object shows message 211.
void ActivateOle1Object(QELWindowRecord* window, QELGlobalHandle handle, const RECT* bounds, int32_t verb);
void QELOleDoubleClickOnObj(QELWindowRecord* window, QELGlobalHandle handle, const RECT* bounds);
void SetOle1HostNames(QELWindowRecord* window, LPOLEOBJECT object);

// The link data of an object ("ObjectLink" for a link, else "OwnerLink")
// copied into the buffer; 1 when got.
int GetOle1LinkData(QELGlobalHandle handle, char* buffer, int32_t size, int32_t* length);
