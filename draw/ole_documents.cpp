#include "draw/ole_documents.h"

#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/ole/ole1_server.h"
#include "draw/file_commands.h"
#include "draw/ole_return_button.h"
#include "draw/sketch_windows.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/clipboard/clipboard_extras.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "draw/sketch_items.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/sketch_metafile.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>

namespace {

// The OLE item whose client object is the handle, in the current window.
int32_t FindOleItem(Sketch* sketch, QELGlobalHandle object) {
  for (int32_t i = 0; sketch != nullptr && i < sketch->itemCount; ++i)
    if (IsLiveSketchItem(sketch, i) && sketch->items[i].type == kObjOle && GetObjExtHandle(sketch, i) == object)
      return i;
  return -1;
}

// Device pixels at the window's zoom as sketch units.
void PixelsToSketch(const RECT* pixels, int32_t* w, int32_t* h) {
  RECT r = *pixels;
  QELLocalToVirtualRect(&r);
  double factor = GetZoomFactor(GetZoomIndex());
  *w = static_cast<int32_t>((r.right - r.left) * factor);
  *h = static_cast<int32_t>((r.bottom - r.top) * factor);
}

// The rectangle an item name reads as ("%d %d %d %d"), grown to every
// molecule group it meets; the whole sketch for any other name.
bool ItemRect(Sketch* sketch, const char* item, SkRect* out) {
  int32_t l = 0, t = 0, r = 0, b = 0;
  if (item == nullptr || std::sscanf(item, "%d%d%d%d", &l, &t, &r, &b) != 4) return false;
  SkRect area{l, t, r, b};
  for (int32_t i = 0; i < sketch->itemCount; ++i) {
    if (!IsLiveSketchItem(sketch, i) || sketch->items[i].type != kObjMolGroup) continue;
    SkRect g{};
    GetObjBounds(sketch, i, &g);
    bool meets = g.left <= r && g.right >= l && g.top <= b && g.bottom >= t;
    if (!meets) continue;
    area.left = std::min(area.left, g.left);
    area.top = std::min(area.top, g.top);
    area.right = std::max(area.right, g.right);
    area.bottom = std::max(area.bottom, g.bottom);
  }
  *out = area;
  return true;
}

int Handle(int32_t event, Ole1DocRequest* r) {
  switch (event) {
    case kOle1OpenFile:
      r->window = OpenDocumentWindow(r->name);
      return r->window != nullptr;
    case kOle1NewWindow: {
      // A container's new object needs a window as File New does: the
      // user learns why the object cannot be edited.
      if (GetSketchWindowCount() >= kMaxSketchWindows) {
        QELErrorWindow(GetSketchWindow(), kMsgNoWindowsLeft, nullptr, nullptr);
        return 0;
      }
      r->window = OpenSketchWindow(nullptr, nullptr);
      if (r->window == nullptr) return 0;
      PushSketchWindow(r->window);
      SetSketchWindowInUse(1);
      PopSketchWindow();
      return 1;
    }
    case kOle1SaveFile:
      return SaveDocument(0);
    case kOle1CloseWindow:
      if (r->window != nullptr) {
        NotifyOle1ServerDoc(r->window, 4);
        if (r->window->window != 0) DestroyWindow(r->window->window);
      }
      return 1;
    default:
      break;
  }
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return 0;
  Sketch* sketch = d->sketch;
  int result = 0;
  switch (event) {
    case kOle1Picture: {
      if (sketch == nullptr) break;
      SkRect area{};
      bool part = ItemRect(sketch, r->name, &area);
      // The picture's extents come from the window's mapping at full size,
      // so that a container shows the sketch at its size on paper.
      BeginSketchDrawing();
      {
        FullSizeZoom fullSize;
        r->data = MakeSketchMetafile(sketch, part ? &area : nullptr, 0, 0);
      }
      EndSketchDrawing();
      result = r->data != 0;
      break;
    }
    case kOle1GetNative: {
      int32_t length = 0;
      r->data = sketch != nullptr ? PackSketchShared(sketch, &length) : 0;
      result = r->data != 0;
      break;
    }
    case kOle1SetNative: {
      Sketch* got = UnpackSketchFromRawHandle(r->data, static_cast<int32_t>(GlobalSize(r->data)));
      UnlockSketchWindowData();
      d = nullptr;
      // Bad data leaves the window's sketch as it is.
      if (got != nullptr) ReplaceWindowSketch(got, nullptr);
      return got != nullptr;
    }
    case kOle1ShowItem: {
      // A link to part of a saved sketch names the part's rectangle: its
      // objects become the selection, as a marquee over it would make it.
      int32_t l = 0, t = 0, rt = 0, b = 0;
      if (sketch != nullptr && r->name != nullptr && std::sscanf(r->name, "%d%d%d%d", &l, &t, &rt, &b) == 4) {
        BeginSketchDrawing();
        DeselectAll(sketch);
        SelectObjectsInRect(sketch, SkRect{l, t, rt, b}, 0);
        EndSketchDrawing();
      }
      UnlockSketchWindowData();
      ShowReturnButton(r->window);
      return 1;
    }
    case kOle1FromTemplate: {
      // The container's template file starts the new document.
      Sketch* read = sketch != nullptr && r->name != nullptr && r->name[0] != '\0' ? ReadDrawSketch(r->name) : nullptr;
      if (read == nullptr) break;
      BeginSketchDrawing();
      DeselectAll(sketch);
      MergeSketch(sketch, read, 0);
      DisposeSketch(read);
      if (sketch->itemCount > 0) NumberNewAtoms(sketch, 0, 1);
      FinishSketchEdit();
      EndSketchDrawing();
      result = 1;
      break;
    }
    case kOle1PlaceItem: {
      // The server's notice arrives outside any drawing of the window: the
      // window's mapping is set up so that the new item's area is known
      // and repainted.
      QELGlobalHandle object = r->data;
      BeginSketchDrawing();
      int32_t item = PlaceExtObject(sketch, object, r->rect, GetZoomIndex(), kObjOle);
      if (item >= 0) {
        r->number = GetObjID(sketch, item);
        FinishSketchEdit();
        result = 1;
      }
      EndSketchDrawing();
      break;
    }
    case kOle1UpdateItem: {
      int32_t item = FindOleItem(sketch, r->data);
      if (item < 0 || r->rect == nullptr) break;
      BeginSketchDrawing();
      SkRect b{};
      GetObjBounds(sketch, item, &b);
      int32_t w = 0, h = 0;
      PixelsToSketch(r->rect, &w, &h);
      // Both the old and the new extent are repainted.
      MarkObjChanged(sketch, item);
      SetObjBounds(sketch, item, SkRect{b.left, b.top, b.left + w, b.top + h});
      sketch->items[item].flags |= kItemChanged;
      FinishSketchEdit();
      EndSketchDrawing();
      result = 1;
      break;
    }
    case kOle1SelectedItem:
    case kOle1NextItem: {
      int32_t from = event == kOle1NextItem ? r->number : 0;
      for (int32_t i = from < 0 ? 0 : from; sketch != nullptr && i < sketch->itemCount; ++i) {
        if (!IsLiveSketchItem(sketch, i) || sketch->items[i].type != kObjOle) continue;
        if (event == kOle1SelectedItem && !(sketch->items[i].flags & kItemSelected)) continue;
        SkRect b{};
        GetObjBounds(sketch, i, &b);
        if (r->rect != nullptr) *r->rect = RECT{b.left, b.top, b.right, b.bottom};
        r->data = GetObjExtHandle(sketch, i);
        r->number = i;
        result = 1;
        break;
      }
      break;
    }
    default:
      break;
  }
  if (d != nullptr) UnlockSketchWindowData();
  return result;
}

// The window of an OLE item: the one whose sketch is the owner (a new
// object), or whose sketch holds the object.
QELWindowRecord* WindowOfItem(int32_t event, const Ole1DocRequest* r) {
  QELWindowRecord* windows[kMaxSketchWindows] = {};
  int32_t n = ListSketchWindows(windows);
  for (int32_t i = 0; i < n; ++i) {
    if (!PushSketchWindow(windows[i])) continue;
    SketchWindowData* d = LockSketchWindowData();
    bool mine = d != nullptr && d->sketch != nullptr &&
                (event == kOle1PlaceItem ? static_cast<int32_t>(d->sketchHandle) == r->number
                                         : FindOleItem(d->sketch, r->data) >= 0);
    if (d != nullptr) UnlockSketchWindowData();
    PopSketchWindow();
    if (mine) return windows[i];
  }
  return nullptr;
}

}  // namespace

int DrawOle1DocCallback(int32_t event, Ole1DocRequest* request) {
  if (request == nullptr) return 0;
  // The request's window is the current sketch window meanwhile.
  if (request->window == nullptr && (event == kOle1PlaceItem || event == kOle1UpdateItem))
    request->window = WindowOfItem(event, request);
  bool pushed = request->window != nullptr && PushSketchWindow(request->window);
  int result = Handle(event, request);
  if (pushed) PopSketchWindow();
  if (event == kOle1FromTemplate && !result && request->window != nullptr) {
    // A template that cannot be read leaves no window behind: the
    // container is told the document failed and never reaches this one.
    QELWindowRecord* window = request->window;
    NotifyOle1ServerDoc(window, 4);
    if (window->window != 0) DestroyWindow(window->window);
  }
  return result;
}

int DrawOle1DocumentName(void* window, char* out, int32_t size) {
  auto* record = static_cast<QELWindowRecord*>(window);
  if (record == nullptr || out == nullptr || size <= 0 || !PushSketchWindow(record)) return 0;
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  int got = d != nullptr && d->filePath[0] != '\0';
  if (got) std::snprintf(out, static_cast<size_t>(size), "%s", d->filePath);
  if (d != nullptr) UnlockSketchWindowData();
  PopSketchWindow();
  return got;
}
