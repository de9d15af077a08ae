// Drops of data objects made from the input on boxes of any field type:
// formats, media and bytes as they come (text without its zero included).
#include "controls/qelbox/box_control.h"
#include "platform/clipboard.h"
#include "platform/drag_drop.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  CVOKACtrl* box = new CVOKACtrl;
  box->AddRef();
  static const int32_t kTypes[] = {-1, 1, 2, 3, 4, 5, 9, 10, 15};
  box->state().fieldType = kTypes[data[0] % 9];
  box->state().autoPaste = (data[1] & 1) != 0;
  VokaDataSource* source = VokaDataSource::Create();
  const UINT formats[] = {CF_TEXT, CF_METAFILEPICT, 7, 13};
  const UINT format = formats[data[2] % 4];
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size - 3);
  if (block != 0 && size > 3) {
    memcpy(GlobalLock(block), data + 3, size - 3);
    GlobalUnlock(block);
  }
  if (block != 0) source->CacheGlobal(format, block, format == CF_METAFILEPICT ? TYMED_MFPICT : TYMED_HGLOBAL);
  DWORD effect = 0;
  IDropTarget* target = box->dropTarget();
  target->DragEnter(source, data[1], POINT{0, 0}, &effect);
  target->DragOver(data[1], POINT{1, 1}, &effect);
  target->Drop(source, data[1], POINT{1, 1}, &effect);
  source->Release();
  box->Release();
  return 0;
}
