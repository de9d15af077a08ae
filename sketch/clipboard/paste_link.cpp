/*
 * Makes a linked or embedded OLE 1 object from the clipboard and places it in the sketch as an OLE
 * item.
 */
#include "sketch/clipboard/paste_link.h"

#include "core/ole/ole1_client.h"
#include "platform/platform.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/sketch_types.h"

namespace {

int32_t PasteObject(Sketch* sketch, int32_t zoomIndex, int link) {
  if (sketch == nullptr || !OpenClipboard(0)) return -1;
  RECT size{0, 0, 400, 300};
  QELGlobalHandle object = 0;
  if (link ? CanLinkFromClipboard() : QELOleClipboardHasOleObj()) object = CreateOle1ObjectFromClipboard(&size, link);
  CloseClipboard();
  if (object == 0) return -1;
  int32_t item = PlaceExtObject(sketch, object, &size, zoomIndex, kObjOle);
  // An object that could not be placed still belongs to this function and is deleted.
  if (item < 0) DeleteOle1Object(object);
  return item;
}

}  // namespace

int CanPasteLink() {
  // PasteSketch prefers a current held sketch, so no link is offered then.
  if (!IsSystemClipboardCurrent()) return 0;
  return CanLinkFromClipboard();
}

int32_t PasteLinkObject(Sketch* sketch, int32_t zoomIndex) { return PasteObject(sketch, zoomIndex, 1); }

int32_t PasteEmbeddedObject(Sketch* sketch, int32_t zoomIndex) { return PasteObject(sketch, zoomIndex, 0); }
