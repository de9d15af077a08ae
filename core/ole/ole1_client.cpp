// Client object records, OLE status handling, the client callback, the
// clipboard and activation.
#include "core/ole/ole1_client.h"

#include "core/dialogs/message_boxes.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/ole/ole1_documents.h"
#include "core/ole/ole1_link_data.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int32_t g_nameCounter = 0;
LHCLIENTDOC g_clientDoc = 0;
int g_pendingRelease = 0;
// The address of this table also marks a block as one of these records: Ole1Client accepts a
// record only if its table pointer leads here.
OLECLIENTVTBL g_clientTable = {OleCliCallBack};

// Handles at most one message and returns at once on an empty queue, so the loops that call it
// test their condition again after each message.
void Pump() {
  MSG m;
  if (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

}  // namespace

// Gives the record only if the block is large enough, names this very handle in self and points to
// g_clientTable. A zero, foreign or mismatched handle gives null, which callers take as "no
// object".
Ole1ClientObject* Ole1Client(QELGlobalHandle handle) {
  if (handle == 0 || GlobalSize(handle) < sizeof(Ole1ClientObject)) return nullptr;
  auto* rec = static_cast<Ole1ClientObject*>(GlobalLock(handle));
  if (rec == nullptr) return nullptr;
  // Undoes only the lock taken two lines above. The lock from NewOle1ClientRecord is still held,
  // so the block does not move and the returned pointer holds until FreeOle1ClientRecord.
  GlobalUnlock(handle);
  return rec->self == handle && rec->client.lpvtbl == &g_clientTable ? rec : nullptr;
}

QELGlobalHandle NewOle1ClientRecord(int32_t owner) {
  // Zeroed memory matters: object, undoCopy, isNew, released and updateOption all start as "none"
  // or 0 without being set below.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Ole1ClientObject));
  if (h == 0) return 0;
  // Locked for its whole life: the library keeps the record's address.
  auto* rec = static_cast<Ole1ClientObject*>(GlobalLock(h));
  if (rec == nullptr) {
    GlobalFree(h);
    return 0;
  }
  rec->client.lpvtbl = &g_clientTable;
  rec->clientDoc = Ole1ClientDoc();
  // Ole1Client compares this with the handle it is given; until it is set, the new record is not
  // recognised.
  rec->self = h;
  rec->owner = owner;
  rec->type = OT_EMBEDDED;
  return h;
}

// Frees the record alone, not the library objects in it. Those must be deleted first, as
// DeleteOle1Object does, or never have been made, as after a failed create.
void FreeOle1ClientRecord(QELGlobalHandle handle) {
  if (Ole1Client(handle) == nullptr) return;
  // Balances the lifelong lock taken when the record was made.
  GlobalUnlock(handle);
  GlobalFree(handle);
}

void NewOle1ObjectName(char* out, int32_t size) {
  // Counter value 7 gives "VOKADraw #0007"; from 10000 on the number simply grows wider. A text
  // longer than the buffer is cut but still ended by a zero byte.
  if (out != nullptr && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s%04d", "VOKADraw #", g_nameCounter++);
}

LHCLIENTDOC Ole1ClientDoc() {
  // A program that registered no server still needs a document for its
  // objects.
  if (g_clientDoc == 0) OleRegisterClientDoc(Ole1ServerClassName(), "VOKAVMEM.DOC", 0, &g_clientDoc);
  return g_clientDoc;
}
void SetOle1ClientDoc(LHCLIENTDOC doc) { g_clientDoc = doc; }

// OLE_OK from here means that the call was accepted, not that it is finished. Callers follow it
// with WaitOle1Release before using the object again, since the library may still be busy with it.
OLESTATUS CheckOle1Status(OLESTATUS status) {
  if (status == OLE_WAIT_FOR_RELEASE && !g_pendingRelease) g_pendingRelease = 1;
  return status == OLE_OK || status == OLE_WAIT_FOR_RELEASE ? OLE_OK : status;
}

void WaitOle1Release(LPOLEOBJECT object) {
  while (object != nullptr && OleQueryReleaseStatus(object) == OLE_BUSY) Pump();
}

void WaitOle1Pending() {
  // Bounded: the library here answers every call before it returns, so a
  // flag still set means no release notice will come.
  for (int i = 0; g_pendingRelease && i < 1000; ++i) Pump();
  // Cleared even when the loop ran out, so a late notice is not taken for one still awaited.
  g_pendingRelease = 0;
}

int Ole1PendingRelease() { return g_pendingRelease; }

void ShowOle1Error(OLESTATUS status) {
  char text[256] = "";
  // Status 4, for example, looks up string 209. A status above 1000 skips the lookup, and a
  // missing string falls back to the number as well.
  if (status > 1000 || LoadStringA(0, static_cast<UINT>(status + 205), text, sizeof text) <= 0)
    std::snprintf(text, sizeof text, "OLE - error %u", status);
  qelShowMessageBox(QELGetFrameHandle(), text, QELGetAppName(), MB_OK | MB_ICONEXCLAMATION);
}

// The 400 by 300 default is set before anything can return early, so pixels is filled whenever it
// is not null.
void Ole1BoundsToPixels(const RECT* bounds, RECT* pixels) {
  if (pixels == nullptr) return;
  *pixels = RECT{0, 0, 400, 300};
  if (bounds == nullptr || (bounds->left == 0 && bounds->top == 0 && bounds->right == 0 && bounds->bottom == 0))
    return;
  HWND frame = QELGetFrameHandle();
  HDC dc = GetDC(frame);
  // Without a device context the conversion goes on at 96 pixels per inch.
  int px = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96, py = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(frame, dc);
  // 2540 hundredths of a millimetre make one inch. At 96 pixels per inch, bounds of left 0, top 0,
  // right 2540, bottom -1270 give a width of 96 and a height of 96 * 1270 / 2540 = 48.
  pixels->right = MulDiv(px, bounds->right - bounds->left, 2540);
  // Server bounds grow upwards, hence top minus bottom, the reverse of the usual order for pixels.
  pixels->bottom = MulDiv(py, bounds->top - bounds->bottom, 2540);
}

int OleCliCallBack(LPOLECLIENT client, OLE_NOTIFICATION notification, LPOLEOBJECT object) {
  // The cast works because client is the first member of Ole1ClientObject, so both have the same
  // address. Moving that member would break every notification.
  auto* rec = reinterpret_cast<Ole1ClientObject*>(client);
  switch (notification) {
    case OLE_CHANGED:
    case OLE_SAVED: {
      RECT bounds{};
      if (OleQueryBounds(object, &bounds) != OLE_OK) return 0;
      RECT pixels{};
      Ole1BoundsToPixels(&bounds, &pixels);
      Ole1DocRequest request{nullptr, nullptr, rec->owner, rec->self, &pixels};
      // A new object has no sketch item yet. The document callback places it and hands back the
      // item's object ID in number, which replaces the sketch handle in owner. If the callback
      // answers 0, isNew stays set and the next change tries again.
      if (rec->isNew) {
        if (CallOle1DocCallback(kOle1PlaceItem, &request)) {
          rec->owner = request.number;
          rec->isNew = 0;
        }
        return 1;
      }
      // Set only around the callback; left set, later edits in that window would also pass for a
      // server's update.
      SetOle1ClientUpdateWindow(QELGetActiveWindow());
      CallOle1DocCallback(kOle1UpdateItem, &request);
      SetOle1ClientUpdateWindow(nullptr);
      return 1;
    }
    case OLE_QUERY_PAINT:
      // Nonzero lets the library go on drawing.
      return 1;
    case OLE_RELEASE:
      // Only a release that CheckOle1Status has announced is handled here; other release notices
      // are ignored.
      if (g_pendingRelease) {
        rec->released = 1;
        g_pendingRelease = 0;
        // The call that started the work returned before its outcome was known, so its error can
        // be fetched only now.
        OLESTATUS error = OleQueryReleaseError(object);
        if (error != OLE_OK) ShowOle1Error(error);
      }
      return 0;
    default:
      return 0;
  }
}

// Called once the object is in the record. Each step that may leave the object busy is followed by
// a wait, so that the next call does not find it so.
void SettleNewOle1Object(Ole1ClientObject* rec, const char* name) {
  // Stands as the type if the query fails.
  LONG type = OT_EMBEDDED;
  OleQueryType(rec->object, &type);
  WaitOle1Release(rec->object);
  rec->type = type;
  if (type == OT_EMBEDDED && CheckOle1Status(OleSetHostNames(rec->object, QELGetAppName(), name)) == OLE_OK)
    WaitOle1Release(rec->object);
  OLEOPT_UPDATE option = oleupdate_always;
  if (type == OT_LINK && OleGetLinkUpdateOptions(rec->object, &option) == OLE_OK) rec->updateOption = option;
}

QELGlobalHandle CreateOle1ObjectFromClipboard(RECT* rect, int link) {
  QELGlobalHandle h = NewOle1ClientRecord(0);
  Ole1ClientObject* rec = Ole1Client(h);
  // Covers a failed allocation too, since Ole1Client gives null for handle 0.
  if (rec == nullptr) return 0;
  char name[32];
  NewOle1ObjectName(name, sizeof name);
  OLESTATUS st = link ? OleCreateLinkFromClip("StdFileEditing", &rec->client, rec->clientDoc, name, &rec->object,
                                              olerender_draw, 0)
                      : OleCreateFromClip("StdFileEditing", &rec->client, rec->clientDoc, name, &rec->object,
                                          olerender_draw, 0);
  if (CheckOle1Status(st) != OLE_OK) {
    // No object was made, so only the record has to go.
    FreeOle1ClientRecord(h);
    return 0;
  }
  SettleNewOle1Object(rec, name);
  RECT bounds{};
  // When the bounds cannot be had, the caller's rectangle keeps its values.
  if (rect != nullptr && OleQueryBounds(rec->object, &bounds) == OLE_OK) Ole1BoundsToPixels(&bounds, rect);
  return h;
}

int QELOleClipboardHasOleObj() { return OleQueryCreateFromClip("StdFileEditing", olerender_draw, 0) == OLE_OK; }
int CanLinkFromClipboard() { return OleQueryLinkFromClip("StdFileEditing", olerender_draw, 0) == OLE_OK; }

QELGlobalHandle GetOwnNativeFromClipboard(int32_t* length) {
  if (length != nullptr) *length = 0;
  UINT owner = RegisterClipboardFormatA("OwnerLink"), native = RegisterClipboardFormatA("Native");
  HANDLE link = IsClipboardFormatAvailable(owner) ? GetClipboardData(owner) : 0;
  HANDLE data = IsClipboardFormatAvailable(native) ? GetClipboardData(native) : 0;
  // Both formats are needed: one names the program the data came from, the other holds the data.
  if (link == 0 || data == 0) return 0;
  char cls[64];
  const void* p = GlobalLock(link);
  Ole1LinkClassName(p, static_cast<int32_t>(GlobalSize(link)), cls, sizeof cls);
  GlobalUnlock(link);
  if (std::strcmp(cls, Ole1ServerClassName()) != 0) return 0;
  SIZE_T n = GlobalSize(data);
  // The clipboard keeps its own blocks, so the caller gets a copy to free. At least one byte is
  // asked for because a movable block of size 0 has no memory to lock.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
  if (copy == 0) return 0;
  std::memcpy(GlobalLock(copy), GlobalLock(data), n);
  GlobalUnlock(data);
  GlobalUnlock(copy);
  // This is the size of the block, which may be rounded up above the number of bytes first put
  // there.
  if (length != nullptr) *length = static_cast<int32_t>(n);
  return copy;
}

void SetOle1HostNames(QELWindowRecord* window, LPOLEOBJECT object) {
  char document[MAX_PATH] = "";
  std::string name = "Untitled.skc";
  if (Ole1DocumentName(window, document, sizeof document)) {
    name = document;
    // "C:\art\plan.skc" gives "plan.skc". The colon is included for names such as "C:plan.skc",
    // which have a drive but no backslash.
    size_t cut = name.find_last_of("\\/:");
    if (cut != std::string::npos) name = name.substr(cut + 1);
  }
  if (CheckOle1Status(OleSetHostNames(object, QELGetAppName(), name.c_str())) == OLE_OK) WaitOle1Release(object);
}

void ActivateOle1Object(QELWindowRecord* window, QELGlobalHandle handle, const RECT* bounds, int32_t verb) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->object == nullptr) return;
  if (rec->type == OT_STATIC) {
    QELMessageDialog(window, 211, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  HWND owner = window != nullptr ? window->window : 0;
  OLESTATUS st = OleActivate(rec->object, static_cast<UINT>(verb), TRUE, TRUE, owner, bounds);
  if (CheckOle1Status(st) != OLE_OK) {
    ShowOle1Error(st);
    return;
  }
  // The host names can be set only once the object is no longer busy with the activation.
  WaitOle1Release(rec->object);
  SetOle1HostNames(window, rec->object);
}

void QELOleDoubleClickOnObj(QELWindowRecord* window, QELGlobalHandle handle, const RECT* bounds) {
  // Verb 0 is the object's primary verb.
  ActivateOle1Object(window, handle, bounds, 0);
}

// A null buffer asks for the length alone. Data with fewer than three strings, or too long for the
// buffer, gives 0 and leaves length at 0.
int GetOle1LinkData(QELGlobalHandle handle, char* buffer, int32_t size, int32_t* length) {
  if (length != nullptr) *length = 0;
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->object == nullptr || rec->type == OT_STATIC) return 0;
  UINT format = RegisterClipboardFormatA(rec->type == OT_LINK ? "ObjectLink" : "OwnerLink");
  HANDLE data = 0;
  OLESTATUS st = OleGetData(rec->object, format, &data);
  if ((st != OLE_OK && st != OLE_WARN_DELETE_DATA) || data == 0) return 0;
  // Three strings and a final zero byte; never past the block.
  const char* p = static_cast<const char*>(GlobalLock(data));
  int32_t n = static_cast<int32_t>(GlobalSize(data)), end = 0;
  // For the seven bytes "A\0B\0C\0\0" the loop stops with end at 6, just after the third zero. One
  // more byte must follow, so whole is true and total is 7; a block of six bytes is refused.
  for (int strings = 0; strings < 3 && end < n; ++end)
    if (p[end] == '\0') ++strings;
  bool whole = end < n;
  int32_t total = whole ? end + 1 : 0;
  if (whole && buffer != nullptr && total <= size) std::memcpy(buffer, p, static_cast<size_t>(total));
  GlobalUnlock(data);
  // This status hands the block over to the caller; with OLE_OK it stays the library's and must
  // not be freed.
  if (st == OLE_WARN_DELETE_DATA) GlobalFree(data);
  if (!whole || (buffer != nullptr && total > size)) return 0;
  if (length != nullptr) *length = total;
  return 1;
}
