// Feeds arbitrary bytes to the metafile reader and plays whatever it
// accepts onto a small bitmap, and to the DIB reader.
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(0);
    SelectObject(d, CreateBitmap(64, 64, 1, 32, nullptr));
    return d;
  }();
  if (HMETAFILE hmf = SetMetaFileBitsEx(UINT(size), data)) {
    PlayMetaFile(dc, hmf);
    DeleteMetaFile(hmf);
  }
  if (HBITMAP bm = VokaBitmapFromDib(data, size)) DeleteObject(bm);
  return 0;
}
