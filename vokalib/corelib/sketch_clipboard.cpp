// The clipboard formats of structures, shared with the drawing program:
// what is read is unpacked by the checked readers of the sketch library
// and the metafile layer, so foreign bytes never reach a box unchecked.
#include "vokalib/corelib/sketch_clipboard.h"

#include "core/ole/ole1_client.h"
#include "vokalib/corelib/sketch_ole.h"

#include "core/clipboard/custom_data.h"
#include "core/clipboard/data_formats.h"
#include "core/memory/small_alloc.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "platform/clipboard.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/view/sketch_metafile.h"

#include <cstring>
#include <string>

namespace {

int32_t g_ctToClipboard = 0;

bool Available(int32_t index) {
  uint32_t format = QELGetDataFormat(index);
  return format != 0 && IsClipboardFormatAvailable(format);
}

// Takes over the block: it is freed whether or not the unpacking works, so callers must not touch
// it afterwards. A length of 0 or less skips the unpacking and gives 0. UnlockSketch turns the new
// sketch's pointer into the handle that is returned.
QELGlobalHandle Unpacked(QELGlobalHandle block, int32_t length) {
  if (!block) return 0;
  Sketch* s = length > 0 ? UnpackSketchFromHandle(block, length) : nullptr;
  qelGlobalFree(block);
  return s ? UnlockSketch(s) : 0;
}

// One arrow among the top-level items is enough; the export uses the answer to choose the reaction
// form of the connection table.
bool ReactionLike(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjRxnArrow) return true;
  return false;
}

}  // namespace

int IsSketchOnClipboard() { return Available(kQELDataFormatSketch) || Available(kQELDataFormatCtab) ? 1 : 0; }

QELGlobalHandle ImportSketchFromClipboard() {
  int32_t length = 0;
  // The packed sketch goes first; when it is there but does not unpack, the connection table still
  // gets its chance.
  if (Available(kQELDataFormatSketch)) {
    // The length is known only once the data is read: two statements, as
    // the order of a call's arguments is not fixed.
    QELGlobalHandle block = QELGetCustomDataFromClipboard(QELGetDataFormat(kQELDataFormatSketch), &length);
    QELGlobalHandle sketch = Unpacked(block, length);
    if (sketch) return sketch;
  }
  if (!Available(kQELDataFormatCtab)) return 0;
  QELGlobalHandle block = QELGetCustomDataFromClipboard(QELGetDataFormat(kQELDataFormatCtab), &length);
  if (!block) return 0;
  std::string text(static_cast<const char*>(QELGlobalLock(block)), static_cast<size_t>(length));
  QELGlobalUnlock(block);
  qelGlobalFree(block);
  // Cuts the text at its first null, because the export below puts the terminator on the clipboard
  // too: a table of 100 characters arrives as 101 bytes and becomes 100 again.
  text.resize(strnlen(text.c_str(), text.size()));
  if (text.empty()) return 0;
  Sketch* s = ReadConnectionTableText(text);
  return s ? UnlockSketch(s) : 0;
}

QELGlobalHandle ConvertClipboardMetaToSketch() {
  RECT size{};
  QELGlobalHandle picture = QELGetClipboardMetafile(&size);
  if (!picture) return 0;
  int32_t length = 0;
  QELGlobalHandle comments = QELGetMetafileCommentData(picture, kQELDataFormatSketch, &length);
  // The comment data is a block of its own, so the picture can go before the sketch is unpacked.
  QELDeleteMetafile(picture);
  return Unpacked(comments, length);
}

// The clipboard is open only while the object is created. From then on the object has one owner:
// the new sketch when it is made, otherwise this function, which deletes it.
QELGlobalHandle ConvertClipboardOleObjToSketch() {
  if (!QELOleClipboardHasOleObj() || !OpenClipboard(0)) return 0;
  RECT size{0, 0, 400, 300};
  QELGlobalHandle object = CreateOle1ObjectFromClipboard(&size, 0);
  CloseClipboard();
  if (object == 0) return 0;
  QELGlobalHandle sketch = MakeOleObjectSketch(object, &size);
  if (sketch == 0) DeleteOle1Object(object);
  return sketch;
}

// The data comes from the stored sketch and only the picture from the displayed one. A missing
// stored sketch or a failed packing ends the export before the clipboard is touched.
int ExportSketchToClipboard(QELGlobalHandle stored, QELGlobalHandle displayed) {
  Sketch* data = stored ? LockSketch(stored) : nullptr;
  if (!data) return 0;
  int32_t length = 0;
  QELGlobalHandle packed = PackSketch(data, &length);
  std::string table = g_ctToClipboard ? WriteConnectionTableText(data, ReactionLike(data)) : std::string();
  UnlockSketch(data);
  if (!packed) return 0;
  QELGlobalHandle picture = 0;
  if (Sketch* shown = displayed ? LockSketch(displayed) : nullptr) {
    picture = MakeSketchMetafile(shown, nullptr, packed, length);
    UnlockSketch(shown);
  }
  // Without a displayed sketch, or when its metafile cannot be made, the packed bytes go out alone
  // and the export can still succeed.
  int ok = picture ? QELCopyMetafileToClipboard(picture, kQELDataFormatSketch, packed)
                   : QELPutCustomDataToClipboard(QELGlobalLock(packed), length,
                                                 QELGetDataFormat(kQELDataFormatSketch));
  // Only the branch without a picture locked the block, inside the call's arguments, so only that
  // branch unlocks it.
  if (!picture) QELGlobalUnlock(packed);
  if (picture) QELDeleteMetafile(picture);
  qelGlobalFree(packed);
  // The table is an addition to data already placed, so it waits for that to succeed, and its own
  // outcome does not change the result.
  if (ok && !table.empty())
    QELAddCustomDataToClipboard(table.c_str(), static_cast<int32_t>(table.size() + 1),
                                QELGetDataFormat(kQELDataFormatCtab));
  return ok ? 1 : 0;
}

void SetCTFileToClipboard(int32_t on) { g_ctToClipboard = on ? 1 : 0; }
int32_t GetCTFileToClipboard() { return g_ctToClipboard; }
