// The chemistry inspector's rules and check run: which rules apply to an
// intended use (registering or querying a molecule or reaction in a local
// or host database, or saving a Molfile or Rxnfile), the counters that find
// and mark the objects behind each finding, and the run that leaves the
// rules that fired in four masks and the objects in the items' mark words.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Rule kinds; each has its own mask and item mark word.
constexpr int32_t kRuleError = 1;
constexpr int32_t kRuleFormat = 2;
constexpr int32_t kRuleWarning = 4;
constexpr int32_t kRuleInfo = 8;

// Intended uses (command ids of the "Intended use" menu).
constexpr int32_t kTargetLocalMolQuery = 7169;
constexpr int32_t kTargetLocalMolRegister = 7170;
constexpr int32_t kTargetRxnfileRegister = 7180;

struct InspectorMasks {
  uint32_t error, format, warning, info;
};

struct InspectorSettings {
  Sketch* sketch;
  void* window;
  InspectorMasks masks;
  int32_t targetIndex;
  int32_t recheck;
  int32_t target;
};

struct InspectorTargetRow {
  int32_t command;
  InspectorMasks masks;
};

// A new record (every field 0, targetIndex -1); null when out of memory.
InspectorSettings* NewInspectorSettings();
InspectorSettings* NewInspectorSettingsFor(Sketch* sketch);
void FreeInspectorSettings(InspectorSettings* settings);
// Sets the sketch and its owner window; the previous sketch.
Sketch* SetInspectorSketch(InspectorSettings* settings, Sketch* sketch);
void ClearInspectorMasks(InspectorMasks* masks);
// Row of the command in the target table, -1 when absent.
int32_t FindTargetIndex(int32_t command);
int32_t FindTargetMasks(InspectorTargetRow* row, int32_t command);
int IsReactionTarget(int32_t command);
int IsMoleculeTarget(int32_t command);
Sketch* GetInspectorSketch(InspectorSettings* settings);
void* GetInspectorWindow(InspectorSettings* settings);
InspectorMasks* GetInspectorMasks(InspectorSettings* settings);
// 0 when either is null.
int CopyInspectorSettings(InspectorSettings* destination, const InspectorSettings* source);
void SetInspectorTarget(InspectorSettings* settings, int32_t command);
int32_t GetInspectorTarget(InspectorSettings* settings);
int32_t GetInspectorTargetIndex(InspectorSettings* settings);
// The setters answer the previous value.
int32_t SetInspectorTargetIndex(InspectorSettings* settings, int32_t index);
int32_t GetInspectorRecheck(InspectorSettings* settings);
int32_t SetInspectorRecheck(InspectorSettings* settings, int32_t flag);
// ANDed into every error mask (all bits set at start).
void SetErrorRuleMask(uint32_t mask);

// The check run: 1 when it ran; 0 without settings, sketch or items.
int RunInspectorChecks(InspectorSettings* settings, int32_t target, int selectedOnly);

// 1 for a chemical item; drawing objects and empty S-groups are not.
int IsChemicalItem(Sketch* sketch, int32_t item);
void OrObjCheckFlags(Sketch* sketch, int32_t item, uint32_t error, uint32_t format, uint32_t warning, uint32_t info);
void SetObjCheckFlags(Sketch* sketch, int32_t item, int32_t kind, uint32_t value);
// Items of the tree whose mark word of that kind carries the mask; the
// contracted sketches of residue atoms count too, their share also going
// to *residueCount (when given).
int32_t CountMarkedItems(Sketch* sketch, int32_t kind, uint32_t mask, int32_t* residueCount);

// Counters: -1 when nothing is found, else the number found; countAll 0
// stops at the first, 1 counts everything and marks each object found.
int32_t CountOverlappedAtoms(Sketch* sketch, uint32_t filter, int countAll);
int32_t CountAliasAtoms(Sketch* sketch, uint32_t filter, int countAll);
int32_t CountNonChemicalObjects(Sketch* sketch, uint32_t filter, int countAll);
int32_t CountTextLabels(Sketch* sketch, uint32_t filter, int countAll);
int32_t CountSearchIgnoredSgroups(Sketch* sketch, uint32_t filter, int countAll);
int32_t CountValenceExceeded(Sketch* sketch, uint32_t filter, int countAll);
int32_t CountHydrogenDisplayAtoms(Sketch* sketch, uint32_t filter, int countAll);
int32_t CountRGroupFeatures(Sketch* sketch, uint32_t filter, int countAll);
// Items that belong to a residue of a class other than the leaving group,
// marked with information bit 0x2; no filter.
int32_t CountResidueItems(Sketch* sketch, int countAll);
