// Finding entries from cursor positions: the chain of repeating groups from
// the root down, the entries of a group under one parent entry, and the
// entry a set of 1-based indices names. Internal to vokalib.
#pragma once

#include "vokalib/store/database.h"

#include <map>
#include <vector>

// Groups from the root (0) down to group; empty when group is not one.
std::vector<int32_t> GroupChain(const Definition& definition, int32_t group);
// Entries of group under parentEntry (the hit list for the root), in order.
bool GroupEntries(Session* session, int32_t group, int64_t parentEntry, std::vector<int64_t>* ids);
// The seam searches and sorts fill: drops entries a search's filter left
// out of a group and puts the rest in the group's sorted order.
void ApplyGroupOrderAndFilter(Session* session, int32_t group, std::vector<int64_t>* ids);
// The hit list becomes ids; cursors go to the first record and the
// filters and deeper orders of the previous list are dropped.
void MakeCurrentList(Session* session, const std::vector<int64_t>& ids);
// The entry the indices name at group; 0 when there is none (an index past
// the end, or an entry another process deleted).
int64_t ResolveEntry(Session* session, int32_t group, const std::map<int32_t, int32_t>& indices);
// Entries at group under the entry the indices name one level up; -1 when
// the level above has no entry.
int32_t CountEntries(Session* session, int32_t group, const std::map<int32_t, int32_t>& indices);
int64_t CurrentEntry(Session* session, int32_t group);
