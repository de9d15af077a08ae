// What the Text menu and the view need of the selection's attributes and
// fonts: the headers of the editing code that holds them.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/selection_summary.h"
#include "sketch/view/font_description.h"
