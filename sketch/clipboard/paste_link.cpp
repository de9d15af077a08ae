#include "sketch/clipboard/paste_link.h"

#include "core/ole/ole1_client.h"
#include "platform/platform.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/sketch_types.h"

int CanPasteLink() {
  if (!IsSystemClipboardCurrent()) return 0;
  return CanLinkFromClipboard();
}

int32_t PasteLinkObject(Sketch* sketch, int32_t zoomIndex) {
  if (sketch == nullptr || !OpenClipboard(0)) return -1;
  RECT size{0, 0, 400, 300};
  QELGlobalHandle object = CreateOle1ObjectFromClipboard(&size, 1);
  CloseClipboard();
  if (object == 0) return -1;
  int32_t item = PlaceExtObject(sketch, object, &size, zoomIndex, kObjOle);
  if (item < 0) DeleteOle1Object(object);
  return item;
}
