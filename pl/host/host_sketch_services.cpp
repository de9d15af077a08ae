// Packed sketches for extension libraries and the automation server.
#include "pl/host/host_sketch_services.h"

#include "core/memory/small_alloc.h"
#include "pl/core/host_services.h"
#include "pl/core/pl_buffers.h"
#include "pl/host/object_handles.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/sketch.h"

#include <cstring>

namespace pl {
namespace {

HostSketchRegistration g_registration;

// The bytes become a sketch, brought up to date and offered for
// registration; with no id given it is freed again.
int32_t SketchFromPacked(const uint8_t* bytes, int32_t length) {
  Sketch* s = UnpackSketchFromBuffer(bytes, length);
  if (s == nullptr) return 0;
  UpdateChangedObjs(s);
  int32_t id = RegisterHostSketch(s, HostSketchIsReaction(s) ? 10 : 9);
  if (id == 0) {
    DisposeSketch(s);
    return 0;
  }
  UnlockSketch(s);
  return id;
}

// The packed sketch in a new PL buffer. The caller hands the sketch over:
// a top-level sketch that no window shows is freed afterwards.
int32_t PackSketch(int32_t sketchId, int32_t* size) {
  *size = 0;
  Sketch* s = PLLockSketch(sketchId);
  if (s == nullptr) return 0;
  int32_t length = 0;
  uint8_t* packed = PackSketchToBuffer(s, &length);
  int32_t buffer = 0;
  if (packed != nullptr && length > 0) {
    uint8_t* bytes = PLAllocatePLBuffer(static_cast<uint32_t>(length), &buffer);
    if (bytes != nullptr) {
      memcpy(bytes, packed, static_cast<size_t>(length));
      *size = length;
    }
  }
  if (packed != nullptr) qelfree(packed);
  bool handedOver = s->parentSlot == nullptr && s->ownerWindow == nullptr;
  UnlockSketch(s);
  if (handedOver) PLDeleteSketch(sketchId);
  return buffer;
}

}  // namespace

void SetHostSketchRegistration(const HostSketchRegistration* registration) {
  g_registration = registration != nullptr ? *registration : HostSketchRegistration{};
}

int32_t RegisterHostSketch(Sketch* sketch, int32_t kind) {
  return g_registration.registerSketch != nullptr ? g_registration.registerSketch(sketch, kind) : 0;
}

int HostSketchIsReaction(Sketch* sketch) {
  return g_registration.isReaction != nullptr ? g_registration.isReaction(sketch) : 0;
}

void PLInstallHostSketchServices() {
  PLHostSketchServices services{SketchFromPacked, PackSketch};
  PLSetHostSketchServices(&services);
}

}  // namespace pl
