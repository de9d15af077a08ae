// The tools of each mode's palette, copied into every new form window.
#include "base/shell/form_window_record.h"

namespace {

// Tool codes: 1 select, 2 box, 3 table, 4 line, 5 text, 6 browse pointer,
// 8 previous, 9 go to record, 10 next, 11 transfer to the drawing program,
// 13 first, 14 last.
constexpr int32_t R = kToolKindRadio;
constexpr int32_t P = kToolKindPush;

constexpr ModeToolbar kDefaults[kFormModes] = {
    {"", 0, 6, {1, 2, 3, 4, 5, 11}, {R, R, R, R, R, P}, {151, 152, 153, 154, 155, 159},
     {200, 201, 202, 203, 204, 0}},
    {"", 0, 4, {6, 8, 10, 11}, {R, R, R, P}, {151, 156, 158, 159}, {}},
    {"", 0, 7, {6, 13, 8, 9, 10, 14, 11}, {R, R, R, R, R, R, P},
     {151, 161, 156, 157, 158, 160, 159}, {}},
    {"", 0, 7, {6, 13, 8, 9, 10, 14, 11}, {R, R, R, R, R, R, P},
     {151, 161, 156, 157, 158, 160, 159}, {}},
};

}  // namespace

const ModeToolbar* DefaultModeToolbars() { return kDefaults; }
