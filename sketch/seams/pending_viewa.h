// The headers of what the view code calls from other parts of the
// program, for the callers that include this file.
#pragma once

#include "sketch/chem/records/atom_labels.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/font_description.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rlogic_drawing.h"

