// The R-group dialogs: "Point To Rgroup", which names the R-groups an
// R-group atom stands for, and the Rgroup page of Edit Objects (also
// opened alone from the R-Query menu), which numbers an R-group definition
// or makes one from the selected molecule groups.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch.h"

#include <cstdint>

constexpr int32_t kRGroupAtomTemplate = 2009;
constexpr int32_t kRGroupPageTemplate = 2060;
constexpr int32_t kRGroupFirstToggle = 1200;  // R1; R32 is 1231
constexpr int32_t kMsgAtomListFull = 1088;

// Dialog 2009 on an atom record: 275 when the atom is to become an
// R-group atom with the R numbers chosen (its list replaced), 0 when it
// keeps its element and list.
int32_t RunRGroupAtomDialog(QELWindowRecord* window, SkAtom* atom);
int32_t RGroupAtomDialogProc(QELEvent* event);
// The sketch the Rgroup page works on: the first selected, usable R-group
// identifier item of the active window's tree, with its R number; null,
// -1 and 0 when there is none (or the page is alone).
Sketch* FindRGroupTarget(int alone, int32_t* item, int32_t* number);
int32_t RGroupPageProc(QELEvent* event, int alone);
// The R number the Rgroup page has pressed.
int32_t GetRGroupPageNumberForTest();
