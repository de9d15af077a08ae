// Picture buffers arrive in sketch files, PL buffers and databases: any
// bytes must give a picture or 0, and a picture must measure, give up its
// comments and play into a bitmap without harm.
#include "core/clipboard/data_formats.h"
#include "core/drawing/drawing_layer.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  static HDC dc = [] {
    QELInitDataFormats();
    HDC memory = CreateCompatibleDC(0);
    SelectObject(memory, CreateCompatibleBitmap(memory, 64, 64));
    QELSetTargetDC(memory);
    return memory;
  }();
  (void)dc;
  QELGlobalHandle picture = QELBufToMetafile(data, static_cast<int32_t>(size));
  if (picture == 0) return 0;
  RECT rect{};
  QELGetMetafileSize(picture, &rect);
  int32_t length = 0;
  QELGlobalHandle comments = QELGetMetafileCommentData(picture, kQELDataFormatSketch, &length);
  if (comments != 0) qelGlobalFree(comments);
  RECT into{0, 0, 63, 63};
  QELDisplayMetafile(picture, &into);
  QELDeleteMetafile(picture);
  return 0;
}
