// The record of every item type that is not chemistry (atoms, bonds,
// S-groups, data S-groups and 3D features have their records beside the
// chemistry code). One layout serves all these types so that the type
// accessors find a field at the same place whatever the type.
#pragma once

#include "sketch/model/obj_header.h"

#include <cstdint>

// Chain link positions of reaction scheme and R-group chains.
constexpr int32_t kChainPrev = 0;
constexpr int32_t kChainNext = 1;
constexpr int32_t kChainPrev2 = 2;
constexpr int32_t kChainNext2 = 3;

// Anchors of reaction arrows and mol groups.
struct SkAnchor {
  int32_t value;
  SkRect rect;
};

struct SkGraphicRec {
  SkObjHeader hdr;
  // Containers (10, 12, 22, 23): the child sketch, locked while the parent
  // is locked, and its handle.
  Sketch* child;
  HGLOBAL childHandle;
  // Rounded and bracket rectangles, arcs, circular arcs, chiral flags and
  // R-logic labels: the geometry rectangle.
  int32_t reserved0;
  SkRect geom;
  // Plus signs and R-group labels: their box.
  SkRect labelBox;
  // Chain links: previous, next, then the second pair.
  int32_t chain[4];
  // Lines, arrows and mol groups: two styled texts. No-structure items:
  // their label text in texts[0]. S-group labels are not kept here.
  HGLOBAL texts[2];
  int32_t plusFlag;
  int32_t fontIndex;
  int32_t molIndex;
  int32_t sgroupLink;
  uint8_t molType;
  uint8_t selectOrder;
  uint8_t componentNumber;
  uint8_t rgroupNumber;
  int32_t molWord;
  int32_t molPair[2];
  int32_t arcKind;
  SkPoint arcEnds[2];
  SkPoint corner;
  SkPoint circArc[3];
  HGLOBAL rlogicTable;
  int32_t rlogicCount;
  int32_t regNumber;
  int32_t selectOrder32;
  int32_t componentNumber32;
  SkAnchor anchors[2];
  // Lines and reaction arrows: the distance between the two shafts of a
  // curved arrow and its unit (0..15).
  double shaftSpacing;
  int32_t shaftSpacingUnit;
  int32_t reserved1;
};

static_assert(sizeof(SkGraphicRec) % 8 == 0, "records stay 8-byte aligned");

// One entry of an R-logic table and its fields (32-bit little-endian
// numbers; the occurrence text is at most 59 characters and a zero byte).
constexpr int32_t kRLogicEntrySize = 220;
constexpr int32_t kRLogicNumber = 148;
constexpr int32_t kRLogicOccurrence = 152;
constexpr int32_t kRLogicRestH = 212;
constexpr int32_t kRLogicIfThen = 216;
