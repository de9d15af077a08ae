// The menus that only make sense with a sketch window: Edit, Object, Text,
// Options, Templates and Chemistry. They are enabled while a sketch window
// is usable and grayed when none is left (or while a modal tool owns the
// window); the Text menu's styling items stay grayed until a text is being
// edited.
#pragma once

#include <cstdint>

constexpr int32_t kEditMenu = 768;
constexpr int32_t kObjectMenu = 1280;
constexpr int32_t kTextMenu = 1536;
constexpr int32_t kOptionsMenu = 1024;
constexpr int32_t kTemplatesMenu = 1792;
constexpr int32_t kChemistryMenu = 3072;
// Text > "&Font...\tCtrl+M" and "&Regular\tCtrl+T" to "For&mula".
constexpr int32_t kTextFontItem = 1537;
constexpr int32_t kTextFirstStyleItem = 1539;
constexpr int32_t kTextLastStyleItem = 1545;
// Flip > "&Horizontal" and "&Vertical", drawn with the pictures of the
// same ids.
constexpr int32_t kFlipHorizontalItem = 25601;
constexpr int32_t kFlipVerticalItem = 25602;

void EnableSketchMenus();
void DisableSketchMenus();
// Makes the two Flip items owner-drawn; 1.
int PrepareFlipMenuItems();
