// Object menu commands that work on the selection directly: smoothing,
// chiral flags, the scale-by-percent prompt and the Flip submenu.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kSmoothMaxPoints = 50;

// Smooths the selected top-level polygons and continuous lines of at most
// 50 points (message 1078 for each longer one); Unsmooth clears the flag.
void SmoothSelected(Sketch* sketch);
void UnsmoothSelected(Sketch* sketch);
// A chiral flag at the top right of each molecule holding a selected atom
// or a selected molecule group that has none yet.
void CreateChiralFlags(Sketch* sketch);
void AddChiralFlagToGroup(Sketch* sketch, int32_t group);
// The percentage typed at the scale prompt: 1 and the value for a whole
// number from 10 to 1000, else 0.
int ParseScalePercent(const char* text, int32_t* percent);
// Asks until a valid percentage or Cancel (0).
int32_t AskScalePercent();
// The Flip submenu: 1 horizontal, 2 vertical, 3 the chemical group.
void DoFlipCommand(Sketch* sketch, int32_t item);
