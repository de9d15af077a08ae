// Reaction schemes and R-group definitions as chains of items: building
// them from components and selections, reading their components, and the
// reacting-centre marks computed from atom-atom maps.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

int32_t AddComponentSketchObj(Sketch* sketch, Sketch* child);
int CreateEmptyReaction(Sketch* sketch);
int32_t AddReactionComponent(Sketch* sketch, Sketch* component, int32_t role);
void BuildReactionFromSelection(Sketch* sketch, int32_t reactants);
int32_t CreateRGroupLabel(Sketch* sketch, int32_t number);
int32_t AddRGroupMember(Sketch* sketch, int32_t label, Sketch* member);
int32_t BuildRGroupFromSelection(Sketch* sketch, int32_t number);
void DeleteRGroupChain(Sketch* sketch, int32_t label);
int32_t CountRxnComponents(Sketch* sketch);
int32_t GetRxnComponent(Sketch* sketch, int32_t n, int32_t* role);
void MarkReactingCentresFromMaps(Sketch* sketch, uint32_t filter);
void ReplaceObjLinkRefs(Sketch* sketch, int32_t oldValue, int32_t newValue, int32_t old2, int32_t new2);
// Unlinks an item from its chain, joining its neighbours.
void RemoveFromChain(Sketch* sketch, int32_t item);
