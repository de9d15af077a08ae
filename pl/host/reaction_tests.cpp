#include "pl/host/reaction_tests.h"

#include "pl/host/intrinsic_locks.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_scheme.h"

#include <cstdint>

namespace pl {
namespace {

bool Live(Sketch* s, int32_t i) {
  return s->items[i].rec != nullptr && (s->items[i].flags & kItemDeleted) == 0;
}

int32_t CountOf(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type == type) ++n;
  return n;
}

}  // namespace

bool SketchHasReactionScheme(Sketch* s) {
  if (s == nullptr) return false;
  if (CountOf(s, kObjSchemeGroup) > 0) return true;
  int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
  if (arrow < 0) {
    // One chain group that holds a scheme stands for the sketch.
    int32_t chains = 0, holding = 0;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!Live(s, i) || s->items[i].type != kObjMolGroup || GetMolType(s, i) != kMolTypeChain) continue;
      ++chains;
      if (SketchHasReactionScheme(GetObjChildSketch(s, i))) ++holding;
    }
    return chains == 1 && holding == 1;
  }
  int32_t components = CountRxnComponents(s);
  int32_t structures = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && IsComponentObj(s, i)) ++structures;
  return components > 0 && components == structures;
}

bool SketchIsReaction(Sketch* s) {
  if (s == nullptr) return false;
  if (SketchHasReactionScheme(s)) return true;
  PLWindowContextScope context;
  // The recognition demotes the arrows of a drawing it refuses: asked
  // first on a copy, a question leaves a sketch that is no reaction (an
  // arrow without components, say) as it was.
  Sketch* trial = DuplicateSketch(s);
  if (trial == nullptr) return false;
  int32_t status = AnalyzeReaction(trial, 0, 0);
  DisposeSketch(trial);
  if ((status & kRxnErrorMask) != 0) return false;
  AnalyzeReaction(s, 0, 1);
  StoreReactionAttachments(s, 0);
  return true;
}

}  // namespace pl
