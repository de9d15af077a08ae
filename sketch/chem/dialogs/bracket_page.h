// The Bracket page of the Edit Objects dialog: the attributes the selected
// bracketed S-groups share, changed and written back to all of them on OK.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"

#include <cstdint>

constexpr int32_t kBracketPageTemplate = 2082;

int32_t BracketPageProc(QELEvent* event);
// The page's record: the values the selected S-groups share have their
// set flags.
SgroupAttributes* GetBracketPageAttributes();
void CollectSelectedBracketAttributes(SgroupAttributes* record);
void FillBracketPage(QELWindowRecord* dialog, SgroupAttributes* record);
// Writes the values whose flags are set into every selected S-group.
void ApplyBracketPage(SgroupAttributes* record, QELWindowRecord* dialog);
