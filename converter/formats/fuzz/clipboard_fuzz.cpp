// Detection and extraction over a clipboard filled from the input: the
// first byte picks the formats offered, the rest is their data (text, the
// drawing program's sketch format, and a metafile picture whose comment
// carries the bytes, so the embedded-data searches run over them).
#include <cstdlib>
#include <unistd.h>

#include <cstring>
#include <string>

#include "converter/formats/clipboard.h"
#include "converter/formats/format_table.h"
#include "converter/store/mem_manager.h"

namespace {
HGLOBAL Block(const uint8_t* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size + 1);
  if (h && size) std::memcpy(GlobalLock(h), data, size), GlobalUnlock(h);
  return h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    setenv("VOKA_HOME", "/tmp/voka-clipboard-fuzz", 0);
    return HMemInit();
  }();
  (void)ready;
  if (size < 1 || size > 70000) return 0;
  uint8_t which = data[0];
  ++data;
  --size;
  if (!OpenClipboard(0)) return 0;
  EmptyClipboard();
  if (which & 1) SetClipboardData(CF_TEXT, Block(data, size));
  if (which & 2) SetClipboardData(FyClipFormat(kFyClipQelsk), Block(data, size));
  if ((which & 4) && size <= 0xFFFF) {
    HDC dc = CreateMetaFileA(nullptr);
    Escape(dc, MFCOMMENT, static_cast<int>(size), reinterpret_cast<const char*>(data), nullptr);
    HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* mp = static_cast<METAFILEPICT*>(GlobalLock(pict));
    *mp = METAFILEPICT{MM_ANISOTROPIC, 100, 100, CloseMetaFile(dc)};
    GlobalUnlock(pict);
    SetClipboardData(CF_METAFILEPICT, pict);
  }
  CloseClipboard();
  uint16_t code = FyClipHas();
  char path[] = "/tmp/voka-clipboard-fuzz-XXXXXX";
  int fd = mkstemp(path);
  if (fd >= 0) {
    close(fd);
    for (uint16_t c : {code, FY_SKC, FY_MPG, FY_QVX, FY_CDP, FY_MOL}) FyClipToFile(c, path);
    unlink(path);
  }
  return 0;
}
