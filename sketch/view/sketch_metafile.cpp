/*
 * Records a sketch by opening a metafile over the frame, writing any packed copy as a comment and
 * sending the ordinary object drawing into it, with the metafile flag raised only for that
 * drawing.
 */
#include "sketch/view/sketch_metafile.h"

#include "core/clipboard/data_formats.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ops.h"
#include "sketch/view/object_drawing.h"

QELGlobalHandle MakeSketchMetafile(Sketch* sketch, const SkRect* rect, QELGlobalHandle packed, int32_t length) {
  if (sketch == nullptr) return 0;
  SkRect r{0, 0, 1440, 1440};
  if (rect != nullptr) {
    r = *rect;
  } else {
    RecalcChangedBounds(sketch);
    SketchObjOp(sketch, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&r), 1, 0);
  }
  RECT frame{r.left, r.top, r.right, r.bottom};
  if (!QELOpenMetafile(&frame)) return 0;
  // A length that is not positive or exceeds the block skips the comment, and the picture is still
  // recorded.
  if (packed != 0 && length > 0 && length <= QELGlobalSize(packed)) {
    QELPutMetafileComment(kQELDataFormatSketch, QELGlobalLock(packed), length);
    QELGlobalUnlock(packed);
  }
  // Bond geometry in sketch units, not device pixels, while recording.
  int was = IsMetafileDrawing();
  SetMetafileDrawing(1);
  DrawSketchObjects(sketch, kDrawNormal, &r);
  SetMetafileDrawing(was);
  return QELCloseMetafile();
}
