// Small pieces the bracket and data dialogs share: enabling a control,
// walking the selected items of one type through a sketch tree, and
// bringing an S-group's brackets to one length.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <cstdint>

void EnableDlgControl(QELWindowRecord* dialog, int32_t id, bool on);

// Calls f(sketch, item) for every selected, undeleted item of the type in
// the tree, entering child sketches: everything inside a selected group
// counts as selected with it.
template <class F>
void ForSelectedOfType(Sketch* s, int32_t type, F f, bool inside = false) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    bool selected = inside || (s->items[i].flags & kItemSelected);
    if (selected && s->items[i].type == type) f(s, i);
    if (Sketch* c = GetObjChildSketch(s, i)) ForSelectedOfType(c, type, f, selected);
  }
}

// Scales every bracket of the S-group about its middle to the length; a
// bracket of length 0 stays.
void ScaleSgroupBrackets(Sketch* sketch, int32_t sgroup, double length);
