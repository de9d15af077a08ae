// The substituent database's side of the R-group columns: its export
// bracket, footnote list and abbreviation numbers (substituents/).
#include "addins/quadrel/rgroup/rgroup_seam.h"
#include "addins/quadrel/substituents/substituent_database.h"

namespace quadrel {

bool IsSubstituentDbOpen() { return SubstituentDatabase().IsOpen(); }
bool BeginSubstituentExport() { return SubstituentDatabase().BeginExport(); }
void EndSubstituentExport() { SubstituentDatabase().EndExport(); }
// Clears the found database together with the cache, so that nothing found for one record is
// carried into the next.
void ClearSubstituentLookupCache() {
  SubstituentDatabase().ClearLookupCache();
  SubstituentDatabase().SetFoundDb(0);
}
void ResetGeneratedAbbreviationNumber() { SubstituentDatabase().ResetAbbreviationNumber(); }
// Creating and deleting both just empty the one footnote list the database object holds.
void CreateFootnoteLists() { SubstituentDatabase().Footnotes().Clear(); }
void DeleteFootnoteLists() { SubstituentDatabase().Footnotes().Clear(); }
std::vector<SubstituentColumn> SubstituentColumnsOf(uint16_t r) {
  CSubstituentDatabase& d = SubstituentDatabase();
  // The host is dereferenced below, so an open database alone is not enough; without either, the
  // R-group gets no extra columns.
  if (!d.IsOpen() || !d.Host()) return {};
  return SubstituentColumnsFor(*d.Host(), d.Db(), r);
}

}  // namespace quadrel
