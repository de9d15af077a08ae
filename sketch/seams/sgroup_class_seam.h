// S-group classes ("LGRP" for leaving groups and the other residue
// classes) by name. The residue code replaces sgroup_class_seam.cpp; the
// stand-in keeps one table of names for the process.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Finds or adds the name and gives the S-group that class; an empty name
// clears it. 1 when stored.
int SetSgroupClassName(Sketch* sketch, int32_t sgroup, const char* name);
// The S-group's class name into dst (size bytes); the class number, 0
// when it has none.
int32_t GetSgroupClassName(Sketch* sketch, int32_t sgroup, char* dst, int32_t size);
