// Numbers that describe atoms and rings independently of atom numbering:
// sphere-refined atom values, their integer descriptors, ring descriptors,
// and the grouping and pairing of equal descriptors across a reaction.
#pragma once

#include "reaction/rxmap32/reaction_sides.h"

#include <cstdint>

namespace rxmap {

constexpr uint32_t kDescriptorScale = 1073741800u;

struct RxGroupTable {
  int32_t members[300];
  int32_t groupStart[300];
  int32_t groupSize[300];
  int32_t groupCount;
};

struct RxPairTable {
  int32_t pairCount;
  int32_t firstType[300];
  int32_t sizeDiff[300];
  int32_t descriptor[300];
  int32_t memberCount[300];
  int32_t partner[300];
  int32_t memberStart[300];
  int32_t members[300];
  int32_t unpairedCount;
  int32_t unpaired[300];
};

// The two group tables and two pair tables (educt side, product side).
RxGroupTable& groupTable(int side);
RxPairTable& pairTable(int side);

// The current sphere values (atoms from 1) of the last sphDesc.
double* sphereValues();

void iniVal(const RxMolRecord* mol);
void sphStep(int32_t s, const RxMolRecord* mol);
int32_t normVal(double& value);
double sphDesc(int32_t spheres, bool correction, const RxMolRecord* mol, int32_t count,
               const int16_t* atoms);
void valInt(const RxMolRecord* mol, double* values, int32_t* descriptors);
void ringDesc(RxSide& side);
void subDesc(int32_t spheres, RxWorkRecord* work, RxMolRecord* mol);
void atmGrp(int32_t spheres, RxWorkRecord* work, const RxMolRecord* mol, RxGroupTable* groups);
void grpDesc(RxGroupTable* groups, RxWorkRecord* work, int32_t first, int32_t end);
bool pairGrp(RxWorkRecord* workR, RxWorkRecord* workP, const RxMolRecord* molR,
             const RxMolRecord* molP, RxGroupTable* groupsR, RxGroupTable* groupsP,
             RxPairTable* pairsR, RxPairTable* pairsP);
int32_t grpPair(RxWorkRecord* workR, RxWorkRecord* workP, const RxMolRecord* molR,
                const RxMolRecord* molP, RxGroupTable* groupsR, RxGroupTable* groupsP,
                int32_t firstR, int32_t endR, int32_t firstP, int32_t endP);

// Truncates a descriptor product toward zero into 32 bits.
int32_t descriptorOf(double normalised);

}  // namespace rxmap
