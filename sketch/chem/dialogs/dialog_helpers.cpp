/*
 * Enables or disables a dialog control by id, passing over a missing one, and brings S-group
 * brackets to one length.
 */
#include "sketch/chem/dialogs/dialog_helpers.h"

#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/view/geometry_ops.h"

#include <vector>

void EnableDlgControl(QELWindowRecord* d, int32_t id, bool on) {
  if (HWND h = d ? GetDlgItem(d->window, id) : 0) EnableWindow(h, on ? TRUE : FALSE);
}

void ScaleSgroupBrackets(Sketch* s, int32_t g, double height) {
  for (int32_t i = 0; i < SkGetSgroupBracketCount(s, g); ++i) {
    SkRect b;
    SkGetSgroupBracket(s, g, i, &b);
    double len = CoordDistance(b.left, b.top, b.right, b.bottom);
    if (len <= 0) continue;
    SkRect out;
    // A bracket 20 long with a height of 30 is scaled by 1.5.
    ScaleBracket(height / len, b, &out);
    SkSetSgroupBracket(s, g, i, out);
  }
}
