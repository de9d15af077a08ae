/*
 * Turns a sketch into a metafile picture, either written to a file or put on the clipboard. Both
 * ways enter a window context, take the frame from SketchPictureRect and delete the picture at the
 * end. The file way packs the sketch and hands it to the picture maker, while the clipboard way
 * records the drawing itself at 100% zoom and adds the caller's data.
 */
#include "pl/host/sketch_pictures.h"

#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/memory/global_handle.h"
#include "pl/host/intrinsic_locks.h"
#include "core/memory/global_handle.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"
#include "sketch/view/sketch_metafile.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_ops.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"

#include <cstring>

namespace pl {
namespace {

// The extension pattern of metafile files and the directory of a name
// without one.
constexpr int32_t kMetafileExtension = 36;
constexpr int32_t kMetafileDirectory = 91;
constexpr int32_t kNormalDrawing = 3;
constexpr int32_t kZoom100 = 1;
constexpr int32_t kNativeSketchFormat = 0;

// 100% zoom for the length of a picture.
class FullSizeScope {
 public:
  // The zoom is set only when it differs from 100%, and the destructor restores it on every way
  // out, early returns included.
  FullSizeScope() : saved_(GetZoomIndex()) {
    if (saved_ != kZoom100) SetZoom(kZoom100);
  }
  ~FullSizeScope() {
    if (saved_ != kZoom100) SetZoom(saved_);
  }
  // A copy would restore the zoom a second time when it is destroyed.
  FullSizeScope(const FullSizeScope&) = delete;
  FullSizeScope& operator=(const FullSizeScope&) = delete;

 private:
  int32_t saved_;
};

}  // namespace

SkRect SketchPictureRect(Sketch* s) {
  CalcSketchBounds(s);
  SkRect r{};
  // The address of the rectangle travels as an integer argument, and the operation fills it in
  // through that.
  SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&r), 1, 0);
  return r;
}

bool WriteSketchMetafile(Sketch* s, const char* fileName) {
  // The file goes where a created binary file of this kind would.
  char path[kQELLongPath + 8];
  // The limit passed is seven bytes short of the array, which leaves room for the extension step
  // below.
  qelMakeFilePathN(fileName, path, kMetafileDirectory, kQELLongPath + 1);
  if (path[0] == '\0') return false;
  QELFixExtension(path, kMetafileExtension);
  PLWindowContextScope context;
  SkRect rect = SketchPictureRect(s);
  int32_t length = 0;
  QELGlobalHandle packed = PackSketch(s, &length);
  QELGlobalHandle picture = MakeSketchMetafile(s, &rect, packed, length);
  bool written = false;
  if (picture != 0) {
    written = WritePlaceableMetafile(path, picture) != 0;
    QELDeleteMetafile(picture);
  }
  // The packed sketch is still owned here after the picture is made, and is freed even when no
  // picture came back.
  if (packed != 0) qelGlobalFree(packed);
  return written;
}

bool CopySketchPictureToClipboard(Sketch* s, int32_t format, const void* data, int32_t length) {
  PLWindowContextScope context;
  // Declared after the context, so it is destroyed first: the zoom is restored while the window
  // context still stands.
  FullSizeScope fullSize;
  SkRect rect = SketchPictureRect(s);
  RECT frame{rect.left, rect.top, rect.right, rect.bottom};
  if (QELOpenMetafile(&frame) == 0) return false;
  // The data has to be added while the metafile is open, and goes in ahead of the drawing.
  if (data != nullptr && length > 0) QELPutMetafileComment(format, data, length);
  SetMetafileDrawing(1);
  DrawSketchObjects(s, kNormalDrawing, &rect);
  SetMetafileDrawing(0);
  QELGlobalHandle picture = QELCloseMetafile();
  if (picture == 0) return false;
  // The clipboard takes the block's whole size: it must hold the bytes and
  // nothing after them (the program's allocator adds a spare byte).
  HGLOBAL block = 0;
  // Without data the block stays 0, and the picture goes to the clipboard alone.
  if (data != nullptr && length > 0) {
    block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length));
    if (void* p = block != 0 ? GlobalLock(block) : nullptr) {
      memcpy(p, data, static_cast<size_t>(length));
      GlobalUnlock(block);
    }
  }
  QELCopyMetafileToClipboard(picture, format, block);
  if (block != 0) GlobalFree(block);
  QELDeleteMetafile(picture);
  return true;
}

}  // namespace pl
