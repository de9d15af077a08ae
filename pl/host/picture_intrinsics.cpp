// Group 2000: sketches as metafile pictures: a placeable metafile file, an
// RTF picture in a PL text file, pictures in PL buffers in the two header
// forms, and sketches or picture items made from such buffers.
#include "core/memory/global_handle.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_files.h"
#include "pl/host/intrinsic_locks.h"
#include "core/memory/global_handle.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"
#include "sketch/view/sketch_metafile.h"
#include "pl/host/pl_file_lines.h"
#include "pl/host/sketch_intrinsics.h"
#include "pl/host/sketch_pictures.h"
#include "platform/clipboard.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/view/object_bounds.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pl {
namespace {

constexpr int32_t kNativeSketchFormat = 0;
// The platform's metafile-picture record: four 32-bit values.
// The platform's metafile-picture record as a buffer holds it; a shorter
// buffer is never read as one.
constexpr int32_t kPictureRecordSize = 32;
static_assert(sizeof(METAFILEPICT) <= kPictureRecordSize, "a record fits the size read");
const SkRect kPictureItemRect{100, 100, 820, 820};

// A picture of the sketch; with pack the packed sketch rides in its
// comments. 0 when none could be made.
QELGlobalHandle PictureOf(Sketch* s, bool pack) {
  PLWindowContextScope context;
  CalcSketchBounds(s);
  int32_t length = 0;
  QELGlobalHandle packed = pack ? PackSketch(s, &length) : 0;
  QELGlobalHandle picture = MakeSketchMetafile(s, nullptr, packed, length);
  if (packed != 0) qelGlobalFree(packed);
  return picture;
}

void WriteSystemMetaFile(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  if (!WriteSketchMetafile(s.get(), a.Str(1))) PLArgError(kArgErrFailed);
}

std::string RtfOf(QELGlobalHandle picture) {
  char* text = nullptr;
  size_t size = 0;
  FILE* memory = open_memstream(&text, &size);
  if (memory == nullptr) return std::string();
  QELMetafileToRTF(memory, picture);
  fclose(memory);
  std::string out(text != nullptr ? text : "", size);
  free(text);
  return out;
}

void WriteRTFSketchFile(const HostArgs& a) {
  int32_t* file = a.IntRef(0);
  int32_t fileId = file != nullptr ? *file : 0;
  if (!IsPLFileWritable(fileId)) {
    PLArgError(kArgErrValue);
    return a.SetBool(false);
  }
  PLSketchLock s(a.Int(1));
  if (!s) return a.SetBool(false);
  QELGlobalHandle picture = PictureOf(s.get(), true);
  std::string rtf = picture != 0 ? RtfOf(picture) : std::string();
  if (picture != 0) QELDeleteMetafile(picture);
  PLFileLines lines(fileId);
  bool written = !rtf.empty() && lines.ok() && lines.Write(rtf);
  if (!written) PLArgError(kArgErrFailed);
  a.SetBool(written);
}

// 2067 (the 16-byte record header) and 2078 (the 8-byte short header);
// a negative sketch id gives a picture without the packed sketch.
void MetafileToBuffer(const HostArgs& a, bool shortHeader) {
  a.SetIntRef(1, 0);
  int32_t id = a.Int(0);
  PLSketchLock s(id < 0 ? -id : id);
  if (!s) return a.SetInt(0);
  QELGlobalHandle picture = PictureOf(s.get(), id > 0);
  if (picture == 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  int32_t size = shortHeader ? QELOleGetMetafileBufSize(picture) : QELGetMetafileBufSize(picture);
  int32_t buffer = 0;
  uint8_t* bytes = size > 0 ? PLAllocatePLBuffer(static_cast<uint32_t>(size), &buffer) : nullptr;
  if (bytes != nullptr) {
    if (shortHeader) {
      QELOleMetafileToBuf(picture, bytes);
    } else {
      QELMetafileToBuf(picture, bytes);
    }
  } else {
    buffer = 0;
    size = 0;
    PLArgError(kArgErrFailed);
  }
  QELDeleteMetafile(picture);
  a.SetIntRef(1, size);
  a.SetInt(buffer);
}

// The bytes of a PL buffer as a picture: either header form, or else a
// metafile-picture record of this process. requireRecordSize: only a
// length of exactly one record is taken as one.
QELGlobalHandle PictureFromBuffer(const HostArgs& a, int bufArg, bool requireRecordSize, bool* badBuffer) {
  uint32_t capacity = 0;
  uint8_t* bytes = PLGetPtrFromBufID(a.Int(bufArg), &capacity);
  *badBuffer = bytes == nullptr;
  if (bytes == nullptr) return 0;
  int32_t wanted = a.Int(bufArg + 1);
  int32_t length = wanted > 0 && static_cast<uint32_t>(wanted) < capacity ? wanted : static_cast<int32_t>(capacity);
  QELGlobalHandle picture = QELBufToMetafile(bytes, length);
  bool record = requireRecordSize ? length == kPictureRecordSize : length >= kPictureRecordSize;
  if (picture == 0 && record) picture = QELMetafilePictToHandle(reinterpret_cast<const METAFILEPICT*>(bytes));
  return picture;
}

void ReadSystemMetafileFromBuffer(const HostArgs& a) {
  PLWindowContextScope context;
  bool badBuffer = false;
  QELGlobalHandle picture = PictureFromBuffer(a, 0, false, &badBuffer);
  if (badBuffer) {
    PLArgError(kArgErrBufferId);
    return a.SetInt(0);
  }
  if (picture == 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  int32_t length = 0;
  QELGlobalHandle packed = QELGetMetafileCommentData(picture, kNativeSketchFormat, &length);
  Sketch* s = nullptr;
  if (packed != 0) {
    s = UnpackSketchFromHandle(packed, length);
    qelGlobalFree(packed);
    QELDeleteMetafile(picture);
  } else {
    s = NewSketch(1);
    if (s != nullptr && AddMetaObj(s, kPictureItemRect, picture) < 0) {
      DisposeSketch(s);
      s = nullptr;
    }
    if (s == nullptr) QELDeleteMetafile(picture);
  }
  a.SetInt(AdoptNewSketch(s));
}

void CreateMetafileSkObj(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  PLWindowContextScope context;
  bool badBuffer = false;
  QELGlobalHandle picture = PictureFromBuffer(a, 1, true, &badBuffer);
  if (badBuffer) {
    PLArgError(kArgErrBufferId);
    return a.SetInt(0);
  }
  int32_t item = picture != 0 ? AddMetaObj(s.get(), SkRect{0, 0, 0, 0}, picture) : -1;
  if (item < 0) {
    if (picture != 0) QELDeleteMetafile(picture);
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(s.get(), item));
}

}  // namespace

bool DispatchSketchPictures(const HostArgs& a, int number) {
  switch (number) {
    case 2063: WriteSystemMetaFile(a); return true;
    case 2066: WriteRTFSketchFile(a); return true;
    case 2067: MetafileToBuffer(a, false); return true;
    case 2068: ReadSystemMetafileFromBuffer(a); return true;
    case 2069: CreateMetafileSkObj(a); return true;
    case 2078: MetafileToBuffer(a, true); return true;
    default: return false;
  }
}

}  // namespace pl
