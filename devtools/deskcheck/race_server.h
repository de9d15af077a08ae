// The remote side of the race check: a PostgreSQL server of the check's
// own (started as the test programs start theirs), a login role with a
// password made up for the run, and the database made on it from an SD
// file, reached by the programs through a local file as a user's remote
// database is. The password lives in this process only: the programs get
// it typed into their login dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace deskcheck {

class RaceServer {
 public:
  RaceServer();
  ~RaceServer();
  // Starts the server (or finds it started) and makes the database at
  // path (a local file naming the Hview) with the SD file's fields and
  // records, a group LOTS with a number field QTY (for calculated fields)
  // and the form "Sample". 1 made; 0 no server can be had here
  // (*why: the reason, e.g. its programs are not installed); -1 failed.
  int Make(const std::string& path, const std::string& sdfile, std::string* why);
  const std::string& Password() const { return password_; }
  // The rows of a query on the Hview (first column, as text; "?" values
  // bound in order); a failure comes back as the only row, in parentheses.
  std::vector<std::string> Rows(const std::string& query, const std::vector<std::string>& args);

 private:
  std::string password_, hview_;
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace deskcheck
