// A drag image is the item drawn black on white into a monochrome image,
// inverted so that the drawn pixels are the set ones; while the item is
// dragged the dispatch copies it with SRCINVERT instead of drawing it.
#include "sketch/view/drag_images.h"

#include "core/bitmaps/offscreen_bitmaps.h"
#include "core/styledtext/edit_text_layout.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/display_units.h"
#include "sketch/view/object_drawing.h"

// Takes, keeps and releases the monochrome pictures that stand in for items during a drag.
// HasDragImage decides which items qualify, CacheObjectImage draws one and stores its handle in
// savedScreen in the item's header, and FreeObjectImage releases it from there. Caching and
// freeing both descend into sub-sketches, whose own items hold the pictures.
int HasDragImage(Sketch* sketch, int32_t item) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return 0;
  switch (SkType(sketch, item)) {
    case kObjText:
    case kObjRGroupLabel:
    case kObjNoStruct:
    case kObjDataSgroup:
      return 1;
    case kObjAtom:
      return SkRec<SkAtom>(sketch, item)->bondCount == 0 ? 1 : 0;
    default:
      return 0;
  }
}

void CacheObjectImage(Sketch* sketch, int32_t item) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return;
  if (SkType(sketch, item) == kObjSubsketch) {
    if (Sketch* child = GetObjChildSketch(sketch, item))
      for (int32_t i = 0; i < child->itemCount; ++i) CacheObjectImage(child, i);
    return;
  }
  if (!HasDragImage(sketch, item)) return;
  // Both corners are snapped to device positions before the mask is sized, and the same rectangle
  // then places the text.
  SkRect b = SkHeader(sketch, item)->bounds;
  SkPoint topLeft{b.left, b.top}, bottomRight{b.right, b.bottom};
  SnapPointToDevice(&topLeft);
  SnapPointToDevice(&bottomRight);
  RECT r{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  HGLOBAL image = QELNewOffscreenMask(&r);
  if (!image) return;
  QELBeginBitmapPaint(image);
  int32_t type = SkType(sketch, item);
  if (type == kObjText || type == kObjDataSgroup)
    QELDrawFormattedText(GetTextObjText(sketch, item), &r);
  else
    DrawObject(sketch, item, kDrawNormal);
  QELInvertOffscreen(image);
  QELEndBitmapPaint(image);
  // The handle replaces whatever savedScreen held without releasing it, so FreeObjectImage has to
  // run before an item is cached again.
  SkHeader(sketch, item)->savedScreen = image;
}

void FreeObjectImage(Sketch* sketch, int32_t item) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return;
  if (SkType(sketch, item) == kObjSubsketch) {
    if (Sketch* child = GetObjChildSketch(sketch, item))
      for (int32_t i = 0; i < child->itemCount; ++i) FreeObjectImage(child, i);
    return;
  }
  // HasDragImage is not asked here: an atom that gained a bond after caching no longer qualifies
  // but still holds a picture. Zeroing the handle keeps a second call from freeing it twice.
  SkObjHeader* h = SkHeader(sketch, item);
  if (h->savedScreen) QELFreeOffscreen(h->savedScreen);
  h->savedScreen = 0;
}
