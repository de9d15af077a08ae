// A remote database that shows the rows of the user's own SQL statement.
// The statement runs only as the subquery of one prepared SELECT, inside a
// read-only transaction with a time-out, under the user's own login: it
// can read what the user may read and change nothing.
#pragma once

#include "vokalib/store/store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One column of the statement's result as a root field of the database.
struct SqlViewField {
  std::string name;  // letters, digits and '_', at most 30, unique
  int32_t type = 0;  // Integer 3, Real 4, Variable Text 2, Date 6
  int32_t column = 0;  // the result column it reads
};

struct SqlStatementView {
  std::string statement;
  std::string accessName;  // shown as the Hview name
  std::vector<SqlViewField> fields;
};

// The SELECT the statement runs as.
std::string SqlViewQuery(const std::string& statement);

// Starts the read-only transaction every read of the view runs in; the
// server stops a statement that runs longer than timeoutMs.
StoreResult SqlViewBegin(StoreConnection* connection, int32_t timeoutMs);

// Checks the statement on the server (one SELECT, no parameters, nothing it
// could change) and reads its columns into view->fields. Answers false with
// the refusal in *error; the transaction is ended either way.
bool SqlViewOpen(StoreConnection* connection, const std::string& statement, const std::string& accessName,
                 SqlStatementView* view, std::string* error);

// Runs the view's query in a new read-only transaction; the caller steps
// the rows and ends the transaction with Rollback.
StoreResult SqlViewRows(StoreConnection* connection, const SqlStatementView& view,
                        std::unique_ptr<StoreStatement>* rows);

// A result column's name as a field name: other characters become '_',
// cut to 30; *taken holds the names used so far (compared case-blind).
std::string SqlViewFieldName(const std::string& column, std::vector<std::string>* taken);

// The read timeout used when the user names none.
constexpr int32_t kSqlViewTimeoutMs = 30000;
