/*
 * Decides whether a sketch is a reaction by reading it first and running the recognition only if
 * that fails. SketchHasReactionScheme changes nothing itself and descends into chain groups by
 * calling itself. SketchIsReaction falls back on EnsureSketchReaction, which needs the window
 * context set up before it.
 */
#include "pl/host/reaction_tests.h"

#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_scheme.h"

#include <cstdint>

namespace pl {

bool SketchHasReactionScheme(Sketch* s) {
  if (s == nullptr) return false;
  if (CountItemsOfType(s, kObjSchemeGroup) > 0) return true;
  int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
  if (arrow < 0) {
    // One chain group that holds a scheme stands for the sketch.
    int32_t chains = 0, holding = 0;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!IsLiveItemOfType(s, i, kObjMolGroup) || GetMolType(s, i) != kMolTypeChain) continue;
      ++chains;
      if (SketchHasReactionScheme(GetObjChildSketch(s, i))) ++holding;
    }
    return chains == 1 && holding == 1;
  }
  int32_t components = CountRxnComponents(s);
  int32_t structures = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLiveItemOfType(s, i, 0) && IsComponentObj(s, i)) ++structures;
  // Three components beside four structures fail, since one structure lies outside the reaction;
  // none of either fails too.
  return components > 0 && components == structures;
}

bool SketchIsReaction(Sketch* s) {
  if (s == nullptr) return false;
  if (SketchHasReactionScheme(s)) return true;
  PLWindowContextScope context;
  return EnsureSketchReaction(s) != 0;
}

}  // namespace pl
