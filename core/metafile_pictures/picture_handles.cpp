// Metafile picture handles: a movable block with a METAFILEPICT; copies,
// deletion and the display size of a picture.
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/metafile_pictures/picture_device.h"

#include "core/drawing/drawing_layer.h"

#include <cstring>

bool qelReadMetafilePict(QELGlobalHandle picture, METAFILEPICT* out) {
  if (picture == 0 || out == nullptr || GlobalSize(picture) < sizeof(METAFILEPICT)) return false;
  const void* p = GlobalLock(picture);
  if (p == nullptr) return false;
  std::memcpy(out, p, sizeof *out);
  GlobalUnlock(picture);
  return true;
}

QELGlobalHandle qelNewMetafilePict(const METAFILEPICT& record) {
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof record));
  if (h == 0) return 0;
  std::memcpy(QELGlobalLock(h), &record, sizeof record);
  QELGlobalUnlock(h);
  return h;
}

QELGlobalHandle QELMetafilePictToHandle(const METAFILEPICT* record) {
  if (record == nullptr) return 0;
  METAFILEPICT copy = *record;
  copy.hMF = CopyMetaFileA(record->hMF, nullptr);
  if (copy.hMF == 0) return 0;
  QELGlobalHandle h = qelNewMetafilePict(copy);
  if (h == 0) DeleteMetaFile(copy.hMF);
  return h;
}

QELGlobalHandle QELCopyMetafile(QELGlobalHandle picture) {
  METAFILEPICT record{};
  return qelReadMetafilePict(picture, &record) ? QELMetafilePictToHandle(&record) : 0;
}

void QELDeleteMetafile(QELGlobalHandle picture) {
  METAFILEPICT record{};
  if (qelReadMetafilePict(picture, &record) && record.hMF != 0) DeleteMetaFile(record.hMF);
  // A block too small for a picture is freed all the same.
  qelGlobalFree(picture);
}

void QELGetMetafileSize(QELGlobalHandle picture, RECT* rect) {
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  METAFILEPICT p{};
  if (!qelReadMetafilePict(picture, &p)) return;
  *rect = RECT{0, 0, p.xExt, p.yExt};
  PictureDevice device;
  int64_t width = p.xExt, height = p.yExt;
  if (p.mm == MM_ISOTROPIC || p.mm == MM_ANISOTROPIC) {
    // An extent of 0 gives no size: the rectangle stays as it is.
    if (p.xExt == 0) return;
    if (p.xExt > 0) {
      width = int64_t(p.xExt) * device.pixels_x / 2540;
      height = int64_t(p.yExt) * device.pixels_y / 2540;
    } else if (!device.FitAspect(-int64_t(p.xExt), -int64_t(p.yExt), &width, &height)) {
      // A ratio with a part of 0 has nothing to fit to.
      return;
    }
  } else {
    POINT extent{p.xExt, p.yExt};
    device.LogicalToDevice(p.mm, &extent);
    width = extent.x;
    height = extent.y;
  }
  rect->right = rect->left + static_cast<LONG>(width);
  rect->bottom = rect->top + static_cast<LONG>(height);
}
