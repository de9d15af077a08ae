// Internal steps of the classification entries: mapping through the
// mapping library, the quality check and the second-generation driver.
#pragma once

#include "reaction/rxtype32/code_texts.h"

#include <cstdint>

namespace rxtype {

// setOptionCenter("PELVAREN_CENTER"), element folding, autoMap, unfolding.
int32_t mapReactionAtoms();
void foldAtomTypes();
void restoreAtomTypes();
// Clears the flag slices of the current reaction's components.
int32_t clearFlags();
// 0, or 1 (more than 4 changed heavy bonds in a component), 2 (nothing
// flagged), 3 (fewer than minPercent of the product's heavy atoms mapped).
int32_t checkMapping(int32_t minPercent);
// The check every entry runs: at least 55 percent mapped.
int32_t checkMappingQuality();

// Second-generation codes of the current reaction. firstGeneration adds the
// first-generation codes before the centre marking.
int32_t classifyReaction(CodeTexts& texts, bool firstGeneration);
int32_t markCentre();
int32_t dropOneSidedMaps();

}  // namespace rxtype
