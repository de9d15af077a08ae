// Rxnfiles: a reaction as a header and one molfile per reactant and
// product. Components are always written with V2000 tables, so a
// component of 1,000 or more atoms or bonds, or with an atom list of more
// than 16 elements, makes the write answer 0 before its first line.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

constexpr int32_t kStageRxnHeader = 13;
constexpr int32_t kStageRxnCounts = 14;
constexpr int32_t kStageRxnSketch = 15;
constexpr int32_t kStageRxnMarker = 16;
constexpr int32_t kStageRxnComponent = 17;
constexpr int32_t kStageRxnPlaced = 18;

Sketch* ReadRxnFileByName(const char* name);
// An rxnfile, or a molfile holding a whole reaction in its component
// fields when line 1 lacks "$RXN".
Sketch* ReadRxnfileStream(FILE* file, int wrap);
Sketch* ReadRxnfileBody(FILE* file);
// The components of a reaction sketch, numbered 1.. by select order, the
// first `reactants` of them reactants.
int WriteRxnfileComponents(FILE* file, Sketch* reaction, int32_t reactants, int32_t products);
// A component that a V2000 table cannot carry is told by
// ReactionWriteRefused (molfile_writer.h).
int WriteRxnfileHeader(FILE* file, int32_t reactants, int32_t products);
// "      VOKA     " and the date and time `at` as MMDDYYYYHHmm.
void FormatRxnfileProgramLine(char* out, int32_t size, const std::tm& at);
