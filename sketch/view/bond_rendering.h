// Drawing bonds: the lines of every bond kind (order + 16 x stereo), the
// gaps where a bond passes under crossing bonds, the trimming and joins at
// ring and chain junctions, and the marks drawn on a bond (query topology,
// stereo search box, reacting-centre marks).
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Display word bit 5 (the bit the model also reads as the attachment
// stub): the bond is drawn with a dotted pen.
constexpr uint32_t kBondDotted = 1u << 5;

// Reacting-centre display modes.
constexpr int32_t kRxnCenterOff = 0;
constexpr int32_t kRxnCenterColor = 1;
constexpr int32_t kRxnCenterThicken = 2;
constexpr int32_t kRxnCenterHash = 3;

// The sequence display options the renderers read.
constexpr int32_t kShowSequenceBonds = 1;
constexpr int32_t kShowCrosslinkBonds = 2;
constexpr int32_t kShowResidueBrackets = 3;
constexpr int32_t kShowLeavingGroups = 4;

void DrawBond(Sketch* sketch, int32_t bond, int32_t mode);
// 1 when the sequence display hides the bond: a bond into a leaving group
// while leaving groups are hidden, a crosslink while crosslinks are.
int IsBondHiddenBySequenceDisplay(Sketch* sketch, int32_t bond);
int IsBondCenterMarked(Sketch* sketch, int32_t bond);
// Set while the 3D-rotate tool redraws the sketch during a drag: bonds run
// between the atom positions, and the outline feedback may colour each
// half in its atom's colour.
void Set3DRotateRedraw(int on);
int Is3DRotateRedraw();
int32_t GetRxnCenterDisplayMode();
// 1 when the mode in force shows reacting centres by hashing.
int IsRxnCenterHashMode();
// The global mode the Reacting Centres menu sets.
void SetRxnCenterDisplayMode(int32_t mode);
// A mode for the next painting only; -1 follows the global mode again.
void SetRxnCenterDisplayOverride(int32_t mode);
int32_t GetBondLineSpacing(Sketch* sketch, int32_t bond);
int32_t GetWedgeWideWidth(Sketch* sketch, int32_t bond);
int32_t GetBoldBondWidth(Sketch* sketch, int32_t bond);
void GetBondMarkRect(Sketch* sketch, int32_t bond, SkPoint centre, SkRect* out);
// After a bond was connected: the other bonds at its atoms are laid out
// again (unless it is a triple or double-line bond).
void MarkNeighbourBondsChanged(Sketch* sketch, int32_t bond);

// The lines of one bond by kind between its two end points (internal to
// the bond renderer, shared by its files).
void DrawBondLines(Sketch* sketch, int32_t bond, int32_t kind, POINT start, POINT end);
// Every straight line of a bond: split around a crossing bond when the
// bond is marked crossed.
void DrawBondSegment(Sketch* sketch, int32_t bond, POINT p, POINT q);
void DrawStereoBond(Sketch* sketch, int32_t bond, int32_t kind, POINT start, POINT end, int32_t narrow,
                    int32_t wide);
void DrawWavyBond(Sketch* sketch, int32_t bond, POINT start, POINT end);
void DrawDashedBond(Sketch* sketch, int32_t bond, POINT start, POINT end);
void DrawHashedWedge(POINT start, POINT end, int32_t narrow, int32_t wide, int32_t spacing);
