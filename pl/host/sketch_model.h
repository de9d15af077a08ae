// What the chemistry object handles need of the sketch model: sketches with
// their own-object-ID field, their parent links and whether a window shows
// them, and the object-ID registry. The sketch model replaces
// sketch_model_stub.cpp, which keeps bare sketch records so that the id
// rules can be exercised before it exists.
#pragma once

#include <cstdint>

namespace pl {

typedef uint32_t PLSketchHandle;  // 0: none

PLSketchHandle PLModelNewSketch(int capacity);
void PLModelDisposeSketch(PLSketchHandle sketch);
bool PLModelLockSketch(PLSketchHandle sketch);
void PLModelUnlockSketch(PLSketchHandle sketch);
int PLModelLockCount(PLSketchHandle sketch);
int32_t PLModelGetOwnID(PLSketchHandle sketch);
void PLModelSetOwnID(PLSketchHandle sketch, int32_t id);
// The sketch holding this one's container item, 0 for a root sketch.
PLSketchHandle PLModelParent(PLSketchHandle sketch);
// True while a window shows the sketch.
bool PLModelShownInWindow(PLSketchHandle sketch);

// The object-ID registry: entries {sketch, item index (-5: the sketch), extra}.
int32_t PLRegistryNew(PLSketchHandle sketch, int32_t item, int32_t extra);
bool PLRegistryGet(int32_t id, PLSketchHandle* sketch, int32_t* item, int32_t* extra);
void PLRegistryFree(int32_t id);

// Test control of the stand-in.
PLSketchHandle PLModelNewChildForTest(PLSketchHandle parent);
void PLModelSetShownForTest(PLSketchHandle sketch, bool shown);
void PLModelResetForTest();

}  // namespace pl
