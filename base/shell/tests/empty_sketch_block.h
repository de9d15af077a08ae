// The block the drawing program pokes for a structure the user emptied:
// a packed sketch of nothing. Built apart from the form tests, whose
// object kinds share names with the sketch model's.
#pragma once

#include "platform/win_types.h"

HGLOBAL PackedEmptySketch();
