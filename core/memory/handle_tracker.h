// A debugging aid that records pointers and handles as they are obtained
// and released, to find leaks. Passive until qelTrackInit is called.
#pragma once

#include <cstdint>

// Kind of a loaded resource (the resource loaders record with it).
constexpr int32_t kQelTrackResource = 2;

// Tracked values are pointer-sized: a 32-bit field cannot hold a pointer.
void qelTrackInit(int32_t count);
void qelTrackHandle(uintptr_t pointer, int32_t value, int32_t kind);
void qelTrackReplace(uintptr_t new_pointer, uintptr_t old_pointer, int32_t value, int32_t kind);
void qelTrackAddRefs(uintptr_t pointer, int32_t kind, int32_t amount);
void qelTrackRelease(uintptr_t pointer, int32_t kind);
// Index of the entry, -1 when none. A pointer of 0 finds the first free entry.
int32_t qelTrackFind(uintptr_t pointer, int32_t kind);
// Writes the entries of tag (every entry in use for a negative tag).
void qelTrackReport(int32_t tag);
void qelTrackSetTag(int32_t tag);
// Whether tracking has been switched on.
int qelTrackIsOn();
