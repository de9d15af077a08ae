// The atom-atom map tools: 1108 gives a reactant atom and a product atom
// the same map number (and steps a bond's reacting-centre status), 1109
// removes maps and reacting-centre marks. Both run only on a sketch that
// is one valid reaction. The tool's state travels beside the single undo
// snapshot, so an undo also brings back a pending first atom.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

constexpr int32_t kToolAtomMap = 1108;
constexpr int32_t kToolDeleteAtomMap = 1109;
constexpr int32_t kDlgMapToolError = 2079;
constexpr int32_t kDlgDeleteMapToolError = 2080;

// Problem bits of CheckAtomMaps (also marked in mark word 4).
constexpr int32_t kMapProblemSides = 0x10;
constexpr int32_t kMapProblemElements = 0x20;
constexpr int32_t kMapProblemHydrogen = 0x40;
constexpr int32_t kMapProblemLinkNode = 0x80;

int BeginAtomMapTool(Sketch* sketch, int32_t tool);
void EndAtomMapTool(Sketch* sketch);
void RestartAtomMapTool(Sketch* sketch);
int CheckReactionForMapTool(Sketch* sketch, int32_t tool);
void AtomMapToolClick(Sketch* sketch, int32_t tool);
int32_t CheckAtomMaps(Sketch* sketch, int selectedOnly);

int IsMappableAtom(Sketch* sketch, int32_t atom);
int CanPairAtoms(Sketch* sketchA, int32_t a, Sketch* sketchB, int32_t b);
// The next value of a bond's reacting-centre cycle 4, 8, 12, 15, 1.
int32_t NextReactingCentreStatus(int32_t status);

// Undo hooks: before a snapshot, after it, before an undo swaps sketches,
// after the swap, and when the snapshot is discarded.
void SaveMapToolUndoState();
void ReleaseMapToolUndoBit();
void MarkMapToolPendingAtom();
void SwapMapToolUndoState(Sketch* restored);
void FreeMapToolUndoState();

// The pending first atom of the running tool (-1 when none) and its
// sketch; -1 when the tool is not running.
int32_t GetMapToolPendingAtomForTest(Sketch** level);
