// The chain tool: one drag draws a zig-zag chain of single bonds, from an
// atom or from empty space. While the button is held the chain shows as an
// exclusive-or zig-zag with the number of atoms it will add at its end; the
// axis snaps to 15-degree steps and prefers the direction a new bond would
// sprout from the start atom; crossing the axis steeply flips the zig-zag;
// Shift keeps the bond count and stretches the bonds, Ctrl frees the axis
// and Ctrl+Shift lands the chain's end on a nearby atom (closing a ring).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// What the preview and the builder share. Angles are in radians with y
// pointing up (0 east), lengths in virtual units.
struct ChainState {
  int stretch = 0;            // Shift held: keep the count, stretch the bonds
  int atomCountOffset = 1;    // 1 when the start atom is new
  int side = 1;               // +1 or -1: the first bond goes at axis + side x 30 degrees
  int32_t bondCount = 0;
  double bondLength = 0;
  double axisAngle = 0;
  double axisStep = 0;        // cos 30 degrees x bond length
};

// The flip detector's memory: the mouse point of the previous test and the
// side of the axis the mouse was on (0 unset, 2 just started, else +1/-1).
struct ChainFlipState {
  SkPoint pivot{0, 0};
  int side = 0;
};

// Beyond this distance (0.25 cm) from the axis a crossing counts.
constexpr int32_t kChainFlipDistance = 71;

// The whole tool action for a press at the point.
void DoChainTool(Sketch* sketch, SkPoint point);

// The axis angle: the start-to-mouse direction rounded to the step, or the
// preferred angle when within 5 degrees of it; the mouse moves onto the
// axis at its own (integer) distance from the start.
double SnapChainAxis(SkPoint start, SkPoint* mouse, double stepDegrees, double preferred);
// 1 when the mouse crossed the axis steeply and far enough to flip the
// zig-zag.
int DetectChainFlip(SkPoint start, SkPoint mouse, ChainFlipState* state);
// Axis angle, axis step and, stretching, the bond length; a mouse nearer
// than one axis step moves out to one step.
void ComputeChainAxis(SkPoint start, SkPoint* mouse, ChainState* state);
// The number of bonds for the mouse: its distance in axis steps rounded
// half up (at least 1); a stretching chain keeps its count.
int32_t ChainBondCount(SkPoint start, SkPoint mouse, const ChainState& state);
// The bond count for the mouse and, with draw set, the zig-zag and its
// count label drawn in exclusive-or.
void DrawChainPreview(SkPoint start, SkPoint mouse, ChainState* state, int draw);
// The atom positions of the chain from the start (bondCount + 1 points).
void ChainPoints(SkPoint start, const ChainState& state, double axisAngle, SkPoint* out);
// Adds the atoms and bonds; the start atom's sketch receives them, or a
// new molecule group without a start atom. 1 when a bond was added.
int BuildChain(Sketch* sketch, SkPoint start, int32_t startAtom, Sketch* startSketch, const ChainState& state,
               double axisAngle);
// Ctrl+Shift: moves the mouse so that the chain's last atom lands on a
// nearby atom; the snap marker shows it. The atom found, or -1.
int32_t SnapChainEndToAtom(Sketch* sketch, SkPoint start, SkPoint* mouse, const ChainState& state);
