// The box's four property pages (General, Names, Formatting, Chemistry),
// their controls bound to the box's properties by name, and the frame that
// shows them.
#pragma once

#include "platform/property_frame.h"

#include <vector>

class CVOKACtrl;

namespace qelbox {

// The pages in the order the box lists them: its own four, then the stock
// font and colour pages over its font and colour properties.
std::vector<VokaPropertyPage> BoxPropertyPages();
bool ShowBoxProperties(IDispatch* box, HWND owner);

// The box the pages work on (the one whose properties verb ran last); the
// General page finds the box's database control relative to it.
void SetPropertyPagesBox(CVOKACtrl* box);
CVOKACtrl* PropertyPagesBoxForTest();
// A box going away stops being the pages' box.
void ForgetPropertyPagesBox(CVOKACtrl* box);

}  // namespace qelbox
