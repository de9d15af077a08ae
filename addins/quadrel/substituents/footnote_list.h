// The footnote list of an export: the records to list in the substituent
// footnote table, by key and database, in the order they were registered,
// and the abbreviations this export generated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quadrel {

struct FootnoteEntry {
  std::string key;
  int32_t db = 0;
};

class CFootnoteList {
 public:
  // Appends the entry unless one with the same key (letter case aside) and
  // database is there; true when it was appended.
  bool Register(const std::string& key, int32_t db);
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  const FootnoteEntry* Entry(int32_t i) const;

  // Abbreviations generated during this export, by database.
  void MarkGenerated(const std::string& abbreviation, int32_t db);
  bool WasGenerated(const std::string& abbreviation, int32_t db) const;

  void Clear();

 private:
  std::vector<FootnoteEntry> entries_;
  std::vector<FootnoteEntry> generated_;
};

}  // namespace quadrel
