// What the view code calls that another part of the program builds: the
// text alignment of the selection attributes' text styles, with a small
// stand-in until then. The renderers' measures and painting have landed;
// their headers stand here for the callers that include this file.
#pragma once

#include "sketch/chem/records/atom_labels.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/font_description.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rlogic_drawing.h"

// The horizontal (1, 2, 4) and vertical (16, 32, 64) alignment of a text
// or data S-group's styled text. Stand-ins until the text styles of the
// selection attributes land: they set the styled text's alignment word.
void SetTextObjHAlign(Sketch* sketch, int32_t item, int32_t align);
void SetTextObjVAlign(Sketch* sketch, int32_t item, int32_t align);
