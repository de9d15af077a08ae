// The features of a drawing that a connection table cannot carry: display
// settings, styles and graphics that a molfile written from the sketch
// would drop. The clipboard copy and the chemistry inspector ask for them.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr uint32_t kLostHydrogenDots = 0x1;
constexpr uint32_t kLostPenColor = 0x2;
constexpr uint32_t kLostGraphics = 0x4;
constexpr uint32_t kLostFont = 0x8;
constexpr uint32_t kLostPenWidth = 0x10;
constexpr uint32_t kLostLineStyle = 0x20;
constexpr uint32_t kLostArrowStyle = 0x40;
constexpr uint32_t kLostHydrogenDisplay = 0x80;
constexpr uint32_t kLostNumberDisplay = 0x100;
constexpr uint32_t kLostValueDisplay = 0x400;
constexpr uint32_t kLostCarbonDisplay = 0x1000;
constexpr uint32_t kLostAltStereo = 0x2000;
constexpr uint32_t kLostCrossed = 0x4000;
constexpr uint32_t kLostBondSpacing = 0x8000;
constexpr uint32_t kLostDoubleSide = 0x10000;
constexpr uint32_t kLostGrouping = 0x20000;
constexpr uint32_t kLostHashSpacing = 0x40000;

// Walks the items passing the filter (a molecule group that does not pass
// is still entered) and answers the features they would lose; each item's
// own bits go to its formatting check mark (kind 2). With the reaction flag the
// grouping of molecules is kept (a reaction carries its components).
uint32_t CollectLostFeatures(Sketch* sketch, int reaction, uint32_t filter);
