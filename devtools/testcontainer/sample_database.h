// The database the container's forms show: a local database of an SD file
// with the key field ID (filled from each record's registry number), the
// structure field MOL and the text field SOURCE.
#pragma once

#include <string>

namespace testcontainer {

// Creates the database (its file must not exist) and loads the SD file into
// it, in a data-source session of its own. False with the reason in *error.
// Without `withId` the database has no ID field (MOL comes first), as the
// database program's sample databases of SD files without registry numbers.
bool MakeDatabaseFromSDFile(const std::string& database, const std::string& sdfile, std::string* error,
                            bool withId = true);

}  // namespace testcontainer
