/*
 * Moves one form object to a new sequence number while closing the gap it leaves, and walks the
 * boxes by those numbers with wraparound. Both functions are handed an object's index in the form
 * but order objects by their sequence field.
 */
#include "base/properties/box_navigation.h"

#include "base/forms/form_record.h"

void RenumberObjSequence(FormRecord* form, int32_t index, int32_t next) {
  if (form == nullptr || index < 0 || index >= form->count) return;
  FormObject* object = FormObjAt(form, index);
  int32_t old = object->sequence;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* other = FormObjAt(form, i);
    if (i == index) continue;
    // Moving the object from 1 to 3 turns the others' 2 and 3 into 1 and 2; moving it from 3 to 1
    // turns 1 and 2 into 2 and 3.
    if (next > old && other->sequence > old && other->sequence <= next) --other->sequence;
    if (next < old && other->sequence >= next && other->sequence < old) ++other->sequence;
  }
  object->sequence = next;
}

namespace {

int32_t ObjectWithSequence(FormRecord* form, int32_t sequence) {
  for (int32_t i = 0; i < form->count; ++i) {
    if (FormObjAt(form, i)->sequence == sequence) return i;
  }
  return -1;
}

}  // namespace

int32_t FindNextBox(FormRecord* form, int32_t index, int32_t step, bool (*accept)(FormObject* box)) {
  if (form == nullptr || index < 0 || index >= form->count || form->count <= 0) return -1;
  int32_t count = form->count;
  int32_t start = FormObjAt(form, index)->sequence;
  int32_t sequence = start;
  // Twice the object count is enough to see every number once, with room
  // for numbers that no object holds.
  for (int32_t tries = 0; tries < 2 * count; ++tries) {
    // Adding count a second time keeps a backward step in range: with five objects, 0 - 1 becomes
    // 4.
    sequence = ((sequence + step) % count + count) % count;
    if (sequence == start) return -1;
    int32_t found = ObjectWithSequence(form, sequence);
    if (found < 0 || found == index) continue;
    FormObject* object = FormObjAt(form, found);
    if (object->kind != kObjBox) continue;
    if (accept != nullptr && !accept(object)) continue;
    return found;
  }
  return -1;
}
