/*
 * Wraps an OLE client object as the only item of a sketch and follows its changes. A change event
 * fills a report held in static state, the program's callback runs, and during that call
 * GetWndAndDataFromOleObjId can fetch the window and a copy of the object. The same state
 * remembers which client object belongs to which item ID, so that an ID can later be tested for
 * life.
 */
#include "vokalib/corelib/sketch_ole.h"

#include "core/ole/ole1_client.h"
#include "core/ole/ole1_documents.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_types.h"
#include "vokalib/corelib/host_callbacks.h"

#include <map>

namespace {

constexpr int32_t kOleObjectChanged = 11;

struct ChangeReport {
  int32_t id = 0;
  QELWindowRecord* window = nullptr;
  QELGlobalHandle object = 0;
  RECT rect{};
};

struct OleState {
  // Filled by GetSketchOleObjectId; an entry leaves when ValidSketchObjID finds its object gone.
  std::map<int32_t, QELGlobalHandle> seen;  // object ID -> client object
  ChangeReport report;
};

OleState& S() {
  static OleState state;
  return state;
}

// The OLE item of a sketch, or -1.
int32_t OleItem(Sketch* s) {
  return s != nullptr && s->itemCount == 1 && s->items[0].type == kObjOle ? 0 : -1;
}

}  // namespace

int SketchOleDocEvent(int32_t event, Ole1DocRequest* request) {
  if (event != kOle1UpdateItem || request == nullptr) return 0;
  // Saved and put back around the callback, so that a change reported during it does not disturb
  // the outer report. After the outermost one the report is empty again, and fetching answers 0.
  ChangeReport saved = S().report;
  S().report = ChangeReport{request->number, Ole1ClientUpdateWindow(), request->data,
                            request->rect != nullptr ? *request->rect : RECT{0, 0, 400, 300}};
  CallOleObjectCallback(kOleObjectChanged, request->number);
  S().report = saved;
  return 1;
}

int IsSketchOle(QELGlobalHandle handle) {
  Sketch* s = handle != 0 ? LockSketch(handle) : nullptr;
  if (s == nullptr) return 0;
  int ole = OleItem(s) >= 0 && GetObjExtHandle(s, 0) != 0 ? 1 : 0;
  UnlockSketch(s);
  return ole;
}

int32_t GetSketchOleObjectId(QELGlobalHandle handle) {
  Sketch* s = handle != 0 ? LockSketch(handle) : nullptr;
  if (s == nullptr) return 0;
  int32_t id = 0;
  if (OleItem(s) >= 0) {
    id = GetObjID(s, 0);
    if (QELGlobalHandle object = GetObjExtHandle(s, 0)) S().seen[id] = object;
  }
  UnlockSketch(s);
  return id;
}

QELGlobalHandle GetSketchOleHandle(QELGlobalHandle handle) {
  Sketch* s = handle != 0 ? LockSketch(handle) : nullptr;
  if (s == nullptr) return 0;
  QELGlobalHandle object = OleItem(s) >= 0 ? GetObjExtHandle(s, 0) : 0;
  UnlockSketch(s);
  return object;
}

int ValidSketchObjID(int32_t id) {
  auto it = S().seen.find(id);
  if (id <= 0 || it == S().seen.end()) return 0;
  Ole1ClientObject* rec = Ole1Client(it->second);
  // The owner must still match: a client object that now belongs to another item does not keep
  // this ID alive.
  if (rec != nullptr && rec->owner == id && !rec->released) return 1;
  S().seen.erase(it);
  return 0;
}

int GetWndAndDataFromOleObjId(int32_t id, QELWindowRecord** window, QELGlobalHandle* data) {
  const ChangeReport& r = S().report;
  if (id <= 0 || r.id != id || r.object == 0) return 0;
  // The sketch will own its object, so it gets a clone and the reported one stays with the client.
  QELGlobalHandle copy = CloneOle1Object(r.object);
  QELGlobalHandle sketch = copy != 0 ? MakeOleObjectSketch(copy, &r.rect) : 0;
  if (sketch == 0) {
    if (copy != 0) DeleteOle1Object(copy);
    return 0;
  }
  if (window != nullptr) *window = r.window;
  if (data != nullptr) *data = sketch;
  return 1;
}

// When this gives 0 the object still belongs to the caller, who has to delete it.
QELGlobalHandle MakeOleObjectSketch(QELGlobalHandle object, const RECT* rect) {
  if (object == 0 || rect == nullptr) return 0;
  Sketch* s = NewSketch(1);
  if (s == nullptr) return 0;
  SkRect at{rect->left, rect->top, rect->right, rect->bottom};
  int32_t item = AddMetaObj(s, at, object);
  if (item < 0) {
    DisposeSketch(s);
    return 0;
  }
  // The item was added as a metafile object; only this type lets OleItem recognise it. The owner
  // set next is the ID that ValidSketchObjID compares.
  s->items[item].type = kObjOle;
  SetOle1ObjectOwner(object, GetObjID(s, item));
  return UnlockSketch(s);
}

void ListenToOleChanges(int on) { SetOle1DocCallback(on ? SketchOleDocEvent : nullptr); }
