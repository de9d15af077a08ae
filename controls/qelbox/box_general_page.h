// The General page's field list: the page connects to the core by itself,
// finds the box's database control by its name and lists the database's
// fields, indented by level; choosing one applies its shortest path name.
#pragma once

#include "platform/windows.h"

class CVOKACtrl;

namespace qelbox {

// Control ids of the General page that the field list works with.
constexpr int kGeneralDbControlEdit = 209;
constexpr int kGeneralFieldCombo = 203;
constexpr int kGeneralFieldNameEdit = 217;

// Runs once the page's bound values are loaded: connects the page's own
// client, fills the list for box (the box the frame shows; may be null)
// and takes over the page's notifications until the page is destroyed.
void OpenGeneralPage(HWND page, CVOKACtrl* box);

}  // namespace qelbox
