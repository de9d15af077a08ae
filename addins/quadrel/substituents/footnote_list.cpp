/*
 * Keeps two lists for one export, both searched from the front: the records to footnote, where
 * letter case is ignored, and the generated abbreviations, where it counts. Clear empties both
 * together.
 */
#include "addins/quadrel/substituents/footnote_list.h"

#include <strings.h>

namespace quadrel {
namespace {

bool SameKey(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

bool CFootnoteList::Register(const std::string& key, int32_t db) {
  for (const FootnoteEntry& e : entries_)
    if (e.db == db && SameKey(e.key, key)) return false;
  entries_.push_back({key, db});
  return true;
}

// Indexes start at 0, and one out of range gives null. The pointer leads into the vector, so an
// appending Register or a Clear can leave it dangling.
const FootnoteEntry* CFootnoteList::Entry(int32_t i) const {
  return i >= 0 && i < Count() ? &entries_[static_cast<size_t>(i)] : nullptr;
}

void CFootnoteList::MarkGenerated(const std::string& abbreviation, int32_t db) {
  if (!WasGenerated(abbreviation, db)) generated_.push_back({abbreviation, db});
}

bool CFootnoteList::WasGenerated(const std::string& abbreviation, int32_t db) const {
  // Generated abbreviations are compared exactly: "ab7" typed by a user is
  // not the generated "AB7".
  for (const FootnoteEntry& e : generated_)
    if (e.db == db && e.key == abbreviation) return true;
  return false;
}

void CFootnoteList::Clear() {
  entries_.clear();
  generated_.clear();
}

}  // namespace quadrel
