// Connection-table text packed into memory buffers.
#include "sketch/file/ct_buffers.h"

#include "core/memory/small_alloc.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/model/sketch.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/reaction_scheme.h"

#include <cctype>
#include <cstring>

namespace {

bool HoldsReactionArrow(Sketch* s) {
  if (!s) return false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjRxnArrow) return true;
    if (HoldsReactionArrow(GetObjChildSketch(s, i))) return true;
  }
  return false;
}

bool StartsWithRxn(const uint8_t* data, int32_t length) {
  // The first packed line: its length byte, then its bytes.
  if (length < 5 || data[0] < 4 || data[0] > length - 1) return false;
  const char* tag = "$RXN";
  for (int k = 0; k < 4; ++k)
    if (std::toupper(data[1 + k]) != tag[k]) return false;
  return true;
}

}  // namespace

int WriteCTLine(const char* text) {
  PackString(text ? text : "");
  return 1;
}

int ReadCTLine(char* buffer, int32_t size, int* cut) {
  if (cut) *cut = 0;
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const int64_t before = UnpackBytesLeft();
  if (UnpackAtEnd() || before <= 0) return 0;
  UnpackStringOrSkip(buffer, size - 1);
  // A length byte and its bytes: more than the room means it was skipped.
  if (cut && before - UnpackBytesLeft() - 1 > size - 1) *cut = 1;
  return 1;
}

QELGlobalHandle WriteSketchCTText(Sketch* s, int32_t* length) {
  if (length) *length = 0;
  if (!s) return 0;
  PackBufferInit();
  SetMemoryLineMode(1);
  SketchStructureChanged(s, 0);
  int ok = 0;
  if (HoldsReactionArrow(s)) {
    // The drawing is analysed first, so that its chain follows what is
    // drawn; one that does not analyse goes out with the chain it holds.
    // Writing regroups and numbers the reaction in place.
    Sketch* copy = DuplicateSketch(s);
    if (copy && (AnalyzeReaction(copy, 0, 0) & kRxnErrorMask) != 0) {
      DisposeSketch(copy);
      copy = DuplicateSketch(s);
    }
    if (copy) {
      ok = WriteReactionFile(nullptr, copy, 0);
      DisposeSketch(copy);
    }
  } else if (Sketch* copy = DuplicateSketch(s)) {
    // The writer puts the sketch into export order in place.
    ok = WriteMolfileStream(copy, nullptr, 1);
    DisposeSketch(copy);
  }
  SetMemoryLineMode(0);
  ClearPackRangeError();
  int32_t n = 0;
  uint8_t* bytes = PackGetBuffer(&n);
  if (!bytes) return 0;
  QELGlobalHandle h = ok ? qelGlobalAlloc(n) : 0;
  if (h) {
    std::memcpy(QELGlobalLock(h), bytes, static_cast<size_t>(n));
    QELGlobalUnlock(h);
    if (length) *length = n;
  }
  qelfree(bytes);
  return h;
}

Sketch* ReadSketchCTText(QELGlobalHandle handle, int32_t length) {
  if (!handle || length < 0) return nullptr;
  // Never read past the block, whatever length the caller gives.
  int32_t size = QELGlobalSize(handle);
  if (length > size) length = size;
  auto* data = static_cast<const uint8_t*>(QELGlobalLock(handle));
  if (!data) return nullptr;
  UnpackBufferInit(data, length);
  SetMemoryLineMode(1);
  Sketch* result = StartsWithRxn(data, length) ? ReadRxnfileStream(nullptr, 1) : ReadMolfileStream(nullptr, 1);
  UnpackBufferEnd();
  SetMemoryLineMode(0);
  QELGlobalUnlock(handle);
  return result;
}
