// The order of boxes for Next and Previous of the Box Properties dialog
// (their sequence numbers, going round), and renumbering an object's
// place in that order.
#pragma once

#include <cstdint>

struct FormRecord;
struct FormObject;

// Gives the object at index the sequence number `next`, the objects in
// between moving by one so that the numbers stay a permutation.
void RenumberObjSequence(FormRecord* form, int32_t index, int32_t next);

// The index of the next box after (step 1) or before (step -1) the box at
// index in sequence order, going round; boxes the filter refuses are
// passed over. -1 when there is none but the box itself.
int32_t FindNextBox(FormRecord* form, int32_t index, int32_t step, bool (*accept)(FormObject* box));
