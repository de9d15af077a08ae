// A whole copy of a database file through SQLite's online backup: the copy
// holds every committed change, those still in the write-ahead log too,
// even while other connections have the file open.
#pragma once

#include <string>

// Copies the database `source` into `target` (created, or overwritten when
// it exists). False with a text in *error.
bool SqliteBackupFile(const std::string& source, const std::string& target, std::string* error);
