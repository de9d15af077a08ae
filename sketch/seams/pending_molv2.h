// Calls into work that lands beside this branch; each is a stand-in until
// it does.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// Stand-ins until the V3000 bindings land: the V3000 body read into a
// sketch (the file stands at the first body line), and a sketch written as
// the V3000 counts line and body. Both fail cleanly: null with the format
// error 3002, and 0.
Sketch* ReadSketchV3000(FILE* file, uint32_t* missingFeatures, int32_t* error);
int WriteSketchV3000(Sketch* sketch, FILE* file);

// Stand-ins until the S-group creation lands (same signatures). A
// superatom or other S-group over the selected atoms: crossing bonds as
// entries with their inner atom, the other selected atoms as member
// entries; the item or -1.
int32_t CreateSgroupFromSelection(Sketch* sketch, const char* label, int32_t type);
// A data S-group over the items passing the filter; the item or -1.
int32_t AttachDataSgroup(Sketch* sketch, uint32_t filter, const char* fieldName, int32_t fieldType,
                         const char* units, QELGlobalHandle valueText, const SkRect& displayRect, int32_t tagAlign,
                         Sketch** outSketch, int32_t reserved);
// Clears the bits everywhere and sets them on the S-group's member atoms:
// its entry atoms and what they reach without crossing a crossing bond.
void MarkSgroupObjects(Sketch* sketch, int32_t sgroup, uint32_t bits);
// The member item indices of a data S-group (at most max); their count.
int32_t GetDataSgroupMembers(Sketch* sketch, int32_t item, int32_t* dst, int32_t max);
