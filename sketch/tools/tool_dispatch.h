// The chemistry tool dispatcher: a press on the canvas with a chemistry
// tool goes to the template, chain, multi-bond, atom, plus or bond tool.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kToolAtom = 1013;
constexpr int32_t kToolFirstTemplate = 1025;
constexpr int32_t kToolLastTemplate = 1076;
constexpr int32_t kToolPlus = 1105;
constexpr int32_t kToolChain = 1106;
constexpr int32_t kToolMultiBond = 1107;

// Handles a press at the position of the last mouse message; a tool id
// that names no bond waits for the release and does nothing.
void DoChemToolAction(Sketch* sketch, int32_t tool, int shift, int ctrl, int doubleClick);
