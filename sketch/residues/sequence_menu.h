// The Sequence menu (menu 7936): four display switches, the Residue List
// switch, Customize Menu and one item per sequence type, the current type
// carrying a radio mark.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kSequenceMenu = 7936;
// Item numbers within the menu.
constexpr int32_t kSeqMenuShowSequenceBonds = 1;
constexpr int32_t kSeqMenuShowCrosslinkBonds = 2;
constexpr int32_t kSeqMenuShowLeavingGroups = 3;
constexpr int32_t kSeqMenuShowResidueBrackets = 4;
constexpr int32_t kSeqMenuResidueList = 6;
constexpr int32_t kSeqMenuCustomize = 7;
constexpr int32_t kSeqMenuFirstType = 8;

// Type i as the menu and the type lists show it: its name, " - " and its
// code length ("Amino Acids - 3 letter", "Peptides - Delimited").
void SequenceTypeLabel(int32_t i, char* out, int32_t size);
// Replaces the type items by one per type; an out-of-range current index
// becomes 0 and the current type is applied.
void RebuildSequenceMenu();
// One command of the menu by its item number (window: the sketch window
// the command came from).
void DoSequenceMenu(QELWindowRecord* window, int32_t item);
// The check marks, before the menu shows.
void UpdateSequenceMenuChecks();
// Customize Sequence Menu; 1 for OK.
int CustomizeSequenceMenu(QELWindowRecord* window);
