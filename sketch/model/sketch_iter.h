// Depth-first iteration over a sketch and the sketches nested in its
// container items, one (sketch, item) pair at a time, in pre-order.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

struct SkIterFrame {
  int32_t position;
  Sketch* sketch;
  SkIterFrame* parent;
  int32_t inside;
};

struct SkIterator {
  int32_t done;
  int32_t deep;
  int32_t filterOn;
  uint32_t mask;
  Sketch* root;
  SkIterFrame* frame;
};

SkIterator* CreateSkIterator(Sketch* sketch, int filterOn, uint32_t mask);
void FreeSkIterator(SkIterator* it);
void ResetSkIterator(SkIterator* it, Sketch* sketch, int filterOn, uint32_t mask);
void FreeSkIterFrames(SkIterator* it);
int32_t SkIterNext(SkIterator* it, Sketch** out);
int32_t SkIterNextMatch(SkIterator* it, Sketch** out);
int32_t SkIterNextDeep(SkIterator* it, Sketch** out);
void SkIterSkipLevel(SkIterator* it);
SkIterator* CloneSkIterator(SkIterator* it);
