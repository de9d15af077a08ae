// Lining up the selected objects: their left sides, centres or right sides
// and their tops, centres or bottoms, optionally spaced evenly, or against
// a point or a line the user clicks or drags next. Molecules take part as
// a whole or through the one atom or bond selected inside them.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The dialog's radio and check box ids are the stored values.
constexpr int32_t kAlignHNone = 256;
constexpr int32_t kAlignLeft = 257;
constexpr int32_t kAlignHCentre = 258;
constexpr int32_t kAlignRight = 260;
constexpr int32_t kAlignVNone = 512;
constexpr int32_t kAlignTop = 513;
constexpr int32_t kAlignVCentre = 514;
constexpr int32_t kAlignBottom = 516;
constexpr int32_t kAlignToLineBox = 768;
constexpr int32_t kAlignSpaceEvenlyBox = 1024;
constexpr int32_t kAlignPreview = 1280;
// The modal tool that finishes an alignment to a point or a line.
constexpr int32_t kAlignToLineTool = 1130;

// Item flags of one alignment run: a target, and a molecule group aligned
// through one atom or bond.
constexpr uint32_t kAlignTarget = kItemScratch10;
constexpr uint32_t kAlignAnchored = kItemScratch800;

// The options, kept from one use of the dialog to the next.
struct AlignOptions {
  int32_t horizontal;
  int32_t vertical;
  int32_t toLine;
  int32_t spaceEvenly;
  int32_t pickMode;  // 0 none, 1 a point, 2 a line
  int32_t gap;
};
AlignOptions* GetAlignOptions();

void AlignDialogCommand(Sketch* sketch);
int32_t AlignDialogProc(struct QELEvent* event);
void AlignToLineToolClick(Sketch* sketch);
void AlignMarkedObjects(Sketch* sketch);
void AlignAlongLine(Sketch* sketch, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void AlignObject(Sketch* sketch, int32_t item, SkRect* reference);
void GetAlignRect(Sketch* sketch, int32_t item, SkRect* out);
void MarkAlignTargets(Sketch* sketch, uint32_t target, uint32_t anchor);
// Recomputes the bounds of the items carrying either flag and clears both
// flags everywhere in the tree.
void RecalcMarkedBounds(Sketch* sketch, uint32_t a, uint32_t b);
void ClearAlignedMark(Sketch* sketch, uint32_t filter);
