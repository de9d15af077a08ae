/*
 * Wraps two shared intrinsic groups so that the database programs answer a few numbers themselves
 * and pass the rest on. Each wrapper adds the group's base to the local number, serves its own
 * numbers when there is a record, and otherwise calls the shared dispatcher. Installing puts both
 * wrappers in the dispatcher table and sets the sketch registration, line buffer, drawing target
 * and long-search hook; removal clears those four services.
 */
#include "pl/host/database_host.h"

#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/host/chem_intrinsics.h"
#include "pl/host/ct_line_buffer.h"
#include "pl/host/host_sketch_services.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/object_handles.h"
#include "pl/host/reaction_tests.h"
#include "pl/host/sketch_intrinsics.h"
#include "pl/host/window_context.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/pl_line_buffer_seam.h"
#include "sketch/seams/pl_seam.h"

#include <cstring>

namespace pl {
namespace {

constexpr int kCopySketch = 2077;
constexpr int kReadSingleMolFile = 5169;
constexpr int kReadSingleRxnFile = 5170;

// A group's position in BuiltinIntrinsicGroups is the index its dispatcher is set under, so it is
// looked up by resource type; a type that is not listed changes nothing.
void Install(const char* resourceType, PLGroupDispatcher dispatcher) {
  const std::vector<IntrinsicGroup>& groups = BuiltinIntrinsicGroups();
  for (size_t i = 0; i < groups.size(); ++i)
    if (strcmp(groups[i].resourceType, resourceType) == 0) PLSetGroupDispatcher(static_cast<int>(i), dispatcher);
}

// A sketch the host services unpacked becomes a top-level PL sketch.
int32_t RegisterAsPLSketch(Sketch* sketch, int32_t) { return sketch != nullptr ? PLSketchID(sketch) : 0; }
int IsReactionSketch(Sketch* sketch) { return sketch != nullptr && SketchIsReaction(sketch) ? 1 : 0; }

}  // namespace

int32_t PLCopySketchAsNew(int32_t id) {
  Sketch* source = PLLockSketch(id);
  if (source == nullptr) return 0;
  Sketch* copy = DuplicateSketch(source);
  UnlockSketch(source);
  if (copy == nullptr) return 0;
  // The copy belongs to this function until it has an id, so a failed registration must dispose of
  // it.
  int32_t made = PLSketchID(copy);
  if (made == 0) {
    DisposeSketch(copy);
    return 0;
  }
  UnlockSketch(copy);
  return made;
}

void PLDispatchDatabaseGroup2000(XILArgs* record, int localNumber) {
  if (record != nullptr && 2000 + localNumber == kCopySketch) {
    HostArgs a{{record}};
    a.SetInt(PLCopySketchAsNew(a.Int(0)));
    return;
  }
  PLDispatchGroup2000(record, localNumber);
}

void PLDispatchDatabaseGroup5000(XILArgs* record, int localNumber) {
  int number = 5000 + localNumber;
  if (record != nullptr && (number == kReadSingleMolFile || number == kReadSingleRxnFile)) {
    HostArgs a{{record}};
    a.SetInt(PLReadSingleCtfile(a.Str(0), number == kReadSingleRxnFile));
    return;
  }
  PLDispatchGroup5000(record, localNumber);
}

void PLInstallDatabaseHost(PLLongSearchProc longSearch) {
  Install("ARGS2LIST", PLDispatchDatabaseGroup2000);
  Install("ARGS5LIST", PLDispatchDatabaseGroup5000);
  // Static because its address is handed over and has to stay valid after this function returns.
  static const HostSketchRegistration kRegistration{RegisterAsPLSketch, IsReactionSketch};
  SetHostSketchRegistration(&kRegistration);
  InstallPLLineBuffer();
  InstallPLDrawTarget();
  SetLongSearchHook(longSearch);
}

void PLRemoveDatabaseHost() {
  SetHostSketchRegistration(nullptr);
  SetPLLineBufferOps(nullptr);
  SetPLDrawTargetOps(nullptr);
  SetLongSearchHook(nullptr);
}

}  // namespace pl
