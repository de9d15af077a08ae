// Reaction-centre hash codes: a Morgan-like refinement of real atom values
// restricted to the centre (and optional spheres around it) gives one value
// per component; the reaction value condenses into a pair of integers
// printed as a 15-digit text.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>

namespace rxtype {

struct LevelCode {
  int32_t high = 0;
  int32_t low = 0;
};

// Prints "%07d%08d" into buf (at least 17 bytes).
void formatCode(const LevelCode& code, char* buf, int size);
LevelCode codeFromValue(double v);

// First-generation level code (level 0..2) of the current reaction.
int32_t levelCode(int32_t level, LevelCode& code);
int32_t componentHash(const RxMolRecord* mol, const unsigned char* flags, double& hash, int32_t level);
int32_t componentHashV2(const RxMolRecord* mol, const unsigned char* flags, double& hash,
                        int32_t spheres, int32_t alkyl, int32_t normalised, int32_t unite);
int32_t overallHashV2(double& value, int32_t spheres, int32_t alkyl, int32_t normalised,
                      int32_t unite);
// One value per pair of a product cluster and an educt cluster of the
// saved centre flags; values 1..count, sorted. Returns count.
int32_t clusterHash(double* values, int32_t capacity, int32_t spheres, int32_t alkyl,
                    int32_t normalised, int32_t unite);
int32_t shellSort(double* v, int32_t* idx, int32_t n);

}  // namespace rxtype
