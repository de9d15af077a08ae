// Sketch tree iterator.
#include "sketch/model/sketch_iter.h"

#include "core/memory/small_alloc.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"

namespace {
SkIterFrame* NewFrame(Sketch* s, SkIterFrame* parent, int32_t inside) {
  auto* f = static_cast<SkIterFrame*>(qelmalloc(static_cast<int32_t>(sizeof(SkIterFrame))));
  if (!f) return nullptr;
  // Starts before the first item, because SkIterNext advances the position before reading it.
  f->position = -1;
  f->sketch = s;
  f->parent = parent;
  f->inside = inside;
  return f;
}
bool Passes(const SkIterator* it, Sketch* s, int32_t i) {
  return !it->filterOn || SkPassesFilter(s->items[i].flags, it->mask);
}
}  // namespace

SkIterator* CreateSkIterator(Sketch* sketch, int filterOn, uint32_t mask) {
  if (!sketch) return nullptr;
  auto* it = static_cast<SkIterator*>(qelmalloc(static_cast<int32_t>(sizeof(SkIterator))));
  if (!it) return nullptr;
  it->root = sketch;
  it->filterOn = filterOn;
  it->mask = filterOn ? mask : 0;
  return it;
}

// Frames form a stack linked through parent, innermost first. Only the frames are freed; the
// sketches are not the iterator's.
void FreeSkIterFrames(SkIterator* it) {
  if (!it) return;
  while (it->frame) {
    SkIterFrame* p = it->frame->parent;
    qelfree(it->frame);
    it->frame = p;
  }
}

void FreeSkIterator(SkIterator* it) {
  if (!it) return;
  FreeSkIterFrames(it);
  qelfree(it);
}

void ResetSkIterator(SkIterator* it, Sketch* sketch, int filterOn, uint32_t mask) {
  if (!it) return;
  FreeSkIterFrames(it);
  it->done = 0;
  it->deep = 0;
  it->root = sketch;
  it->filterOn = filterOn;
  // With the filter off the old mask stays but is not consulted.
  if (filterOn) it->mask = mask;
}

// Walks the tree depth first, with one frame per open level, and returns a container before its
// contents. For an atom, a group of two and a bond it gives 0, 1, then 0 and 1 in the child, then
// 2. The index means nothing without the sketch in out. The filter drops no items here; it only
// affects which containers are entered.
int32_t SkIterNext(SkIterator* it, Sketch** out) {
  if (!it || it->done || !it->root) return -1;
  if (!it->frame) {
    if (it->root->itemCount == 0) {
      it->done = 1;
      return -1;
    }
    it->frame = NewFrame(it->root, nullptr, 0);
    if (!it->frame) {
      it->done = 1;
      return -1;
    }
  }
  while (SkIterFrame* f = it->frame) {
    ++f->position;
    if (f->position >= f->sketch->itemCount) {
      // A finished level is popped and the loop goes on with the item after its container.
      it->frame = f->parent;
      qelfree(f);
      continue;
    }
    Sketch* s = f->sketch;
    int32_t i = f->position;
    if (out) *out = s;
    Sketch* child = nullptr;
    if (IsContainerType(s->items[i].type) && s->items[i].rec) child = SkRec<SkGraphicRec>(s, i)->child;
    if (!child || child->itemCount == 0) return i;
    bool passes = it->filterOn && SkPassesFilter(s->items[i].flags, it->mask);
    // Outside deep mode a container that passes the filter stands for its contents, so it is
    // returned without being entered.
    if (!it->deep && passes) return i;
    // Once an enclosing container has passed, the mark is handed down to all levels below it.
    int32_t inside = (it->deep && it->filterOn && (f->inside || passes)) ? 1 : 0;
    SkIterFrame* nf = NewFrame(child, f, inside);
    // If no frame can be allocated, the container is still returned and its contents are skipped.
    if (nf) it->frame = nf;
    return i;
  }
  it->done = 1;
  return -1;
}

// With the filter on, out is written only for a match and keeps its value at the end of the walk.
int32_t SkIterNextMatch(SkIterator* it, Sketch** out) {
  if (!it) return -1;
  if (!it->filterOn) return SkIterNext(it, out);
  for (;;) {
    Sketch* s = nullptr;
    int32_t i = SkIterNext(it, &s);
    if (i < 0) return -1;
    if (Passes(it, s, i)) {
      if (out) *out = s;
      return i;
    }
  }
}

int32_t SkIterNextDeep(SkIterator* it, Sketch** out) {
  if (!it) return -1;
  // Deep mode stays on until ResetSkIterator, so later plain SkIterNext calls also enter
  // containers that pass.
  it->deep = 1;
  for (;;) {
    Sketch* s = nullptr;
    int32_t i = SkIterNext(it, &s);
    if (i < 0) return -1;
    // The frame of the item is the current one unless the item is a
    // container just entered: then its frame is the new frame's parent.
    SkIterFrame* f = it->frame;
    if (f && f->sketch != s) f = f->parent;
    // An item counts when it passes itself or lies inside a container that passed: an unselected
    // atom in a selected group is returned by a filter for selected items.
    if (!it->filterOn || Passes(it, s, i) || (f && f->inside)) {
      if (out) *out = s;
      return i;
    }
  }
}

void SkIterSkipLevel(SkIterator* it) {
  if (!it || it->done || !it->frame) return;
  // The next step then moves past the end and pops the level: with 5 items the position becomes 4,
  // then 5. Right after a container was entered, this skips its contents.
  it->frame->position = it->frame->sketch->itemCount - 1;
}

SkIterator* CloneSkIterator(SkIterator* it) {
  if (!it) return nullptr;
  auto* c = static_cast<SkIterator*>(qelmalloc(static_cast<int32_t>(sizeof(SkIterator))));
  if (!c) return nullptr;
  *c = *it;
  // The copy must not share frames, or both iterators would free them. The loop rebuilds the stack
  // from the innermost level outwards, so the two then advance independently.
  c->frame = nullptr;
  SkIterFrame* prevCopy = nullptr;
  for (SkIterFrame* f = it->frame; f; f = f->parent) {
    SkIterFrame* nf = NewFrame(f->sketch, nullptr, f->inside);
    if (!nf) break;
    nf->position = f->position;
    if (prevCopy)
      prevCopy->parent = nf;
    else
      c->frame = nf;
    prevCopy = nf;
  }
  return c;
}
