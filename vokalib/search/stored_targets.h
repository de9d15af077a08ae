// Stored molecules kept unpacked between substructure searches, so that a
// repeated search tests the kept molecule instead of reading its bytes
// again: only for rows without a readable fit form (vokalib/ds/fit_form.h),
// which a search reads afresh instead. An entry is only reused while the
// stored bytes are the same. Internal to vokalib.
#pragma once

#include "vokalib/ds/structure_keys.h"

#include <cstdint>

// The kept molecule of the stored bytes of (database, field, entry) (the
// database is the open file's identity, as two files share entry numbers),
// unpacked with
// its fragments ungrouped, its rings perceived and normalised for the
// substructure test, which leaves it as it is: borrowed, valid until the
// next call. Null when it is not kept: a reaction, bytes past the bound,
// bytes that do not unpack; StoredTargetForFit then reads them.
Sketch* KeptTargetForTest(const void* database, int32_t field, int64_t entry, const unsigned char* bytes, int32_t size);

// A sketch of the stored bytes that the caller may change (the fit marks
// and regroups it): a molecule unpacked with its fragments ungrouped and
// its rings perceived; a reaction unpacked grouped, as its tests need its
// components. Null for bytes that do not unpack.
OwnedSketch StoredTargetForFit(const unsigned char* bytes, int32_t size);

// Drops every kept structure (a database closes, the layer ends).
void ForgetStoredTargets();
