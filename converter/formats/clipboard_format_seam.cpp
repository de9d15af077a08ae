// Stand-ins until the formats are built: nothing is recognised.
#include "converter/formats/clipboard_format_seam.h"

int QvxBufferIsCDP(FileBuffer*) { return 0; }
int QvxFindCDPInMetafile(const uint8_t*, uint32_t, uint32_t* offset) {
  if (offset) *offset = 0;
  return 0;
}
