// The race check of the database program: two `vokabase` programs, each
// on a desktop of its own, on one database file, driven only as users
// drive them (mode buttons, boxes and menus clicked at screen pixels, keys
// typed, message boxes answered by their buttons). For each way the
// program writes, the two race; the loser must be told once, in front, and
// afterwards both windows show what the file holds, nothing either program
// committed is lost and SQLite's integrity check passes.
#pragma once

#include <string>
#include <vector>

namespace deskcheck {

// The races by name, in the order they are run when `which` is "all" (the
// table-row race needs a form with a table box, as the table check leaves
// it; on a remote database it runs the table check first); a name
// "remote-" + race runs that race on a remote database, on a PostgreSQL
// server the check starts.
extern const char* const kBaseRaces[];
// What RunBaseRaces answers when every race it was to run was skipped: no
// PostgreSQL server can be had here.
constexpr int kRacesSkipped = -2;

// Runs the race `which` (or every race) of program on a copy of database
// in work; files: the SD file the import race imports, the two molfiles
// the structure race imports. One line per race; the number of races that
// failed, -1 when a desktop could not be set up, kRacesSkipped.
int RunBaseRaces(const std::string& program, const std::string& database, const std::string& work,
                 const std::string& which, const std::vector<std::string>& files);

}  // namespace deskcheck
