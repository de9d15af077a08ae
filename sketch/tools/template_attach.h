// A click with a template tool: the window's tool template is merged into
// the drawing and placed on empty canvas, fused with or bonded to an atom,
// or laid onto a bond; pressing and dragging turns it about its anchor
// first. The procedure-language form attaches a template to a given atom
// or bond.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The click at the point; 1 when a template was merged. A cancelled
// attachment leaves the pending undo request set for the caller, who
// restores the snapshot taken here.
int AttachTemplateAtPoint(Sketch* sketch, int32_t tool, SkPoint point);

// Turns the merged template (item flag 8) about its anchor while the
// button is held: its marked atom and that atom's first neighbour, else
// the atoms of its marked or first selected bond, else its first selected
// atom. Leaving and re-entering the start square mirrors it. 1 when it
// moved; *atom is a drawing atom the anchor went onto, *second the atom
// under the mouse at the end, both in *level (-1 when none).
int DragRotateTemplate(Sketch* sketch, SkPoint press, int32_t* atom, int32_t* second, Sketch** level);

// A typed fragment (label text) attached as a template is: its marked atom
// (item flag 0x20, else its first atom) is fused into the atom, or with
// bond set joined to it by a new bond; without an atom (-1) the fragment
// is placed at the point. With fuse, overlapping atoms are fused with the
// atom as the preferred partner. The merged objects stay selected. The
// fragment sketch is freed.
void AttachFragmentAtAtom(Sketch* sketch, int32_t atom, Sketch* atomSketch, Sketch* fragment, SkPoint point, int bond,
                          int fuse);

// The procedure-language attachment: the template (its attachment atom or
// bond carries item flag 0x20) is merged into the root of the group
// sketch and fused with the item: at an atom (atomFlag), with a new bond
// when bondFlag is set; else onto the bond. 0 when the template has no
// such marked item.
int AttachTemplateForPL(Sketch* groupSketch, Sketch* templ, int32_t item, int atomFlag, int bondFlag);
