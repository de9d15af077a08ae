// Changing a residue's attachments: releasing the attachment of a bond
// that went, and releasing every attachment whose bond was removed from a
// residue atom's bond list.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// In the residue atom's fragment: deletes entry k's stub atom and crossing
// bond. The entry stays as an open attachment (a member entry keeping its
// letter, angle and direction) when it has a letter or a direction or was
// the only crossing-bond entry; otherwise it goes. The fragment is
// compacted. The residue atom's own bond list is left alone.
void ReleaseAttachment(Sketch* sketch, int32_t residueAtom, int32_t k);
// Removes the -1 places from the residue atom's bond list and releases
// the matching attachment of each.
void ReleaseDeletedAttachments(Sketch* sketch, int32_t residueAtom);
