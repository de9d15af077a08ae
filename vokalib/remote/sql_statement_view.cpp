// SQL-statement databases: the user's statement, checked and read as a
// read-only subquery.
#include "vokalib/remote/sql_statement_view.h"

#include "vokalib/store/postgres/postgres_connection.h"

#include <cctype>
#include <string>

namespace {

// Runs a user's SQL text as a subquery and describes its result columns as fields. SqlViewOpen
// runs the wrapped text once with LIMIT 0, fills the view from the column list and rolls back.
// SqlViewRows later prepares the same wrapped text without the limit and leaves the transaction
// open for the caller's stepping. Both go through SqlViewBegin first, so the timeout is set before
// the user's text reaches the server.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int32_t FieldType(StoreDeclaredType declared) {
  switch (declared) {
    case kDeclaredInteger: return 3;
    case kDeclaredReal: return 4;
    case kDeclaredText: return 2;
    case kDeclaredDate: return 6;
    default: return 0;
  }
}

}  // namespace

std::string SqlViewQuery(const std::string& statement) {
  // Line breaks keep a trailing "--" comment from swallowing the bracket.
  return "SELECT * FROM (\n" + statement + "\n) AS q";
}

StoreResult SqlViewBegin(StoreConnection* connection, int32_t timeoutMs) {
  StoreResult result = connection->Execute("BEGIN READ ONLY");
  if (result != kStoreOk) return result;
  // Zero or less falls back to the default, because PostgreSQL reads a statement_timeout of 0 as
  // no limit at all.
  int32_t timeout = timeoutMs > 0 ? timeoutMs : kSqlViewTimeoutMs;
  // SET LOCAL lasts until the transaction ends, so it must follow BEGIN, and Rollback gives the
  // session its old timeout back.
  return connection->Execute("SET LOCAL statement_timeout = " + std::to_string(timeout));
}

std::string SqlViewFieldName(const std::string& column, std::vector<std::string>* taken) {
  std::string base;
  for (char c : column) base += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
  if (base.empty()) base = "_";
  if (base.size() > 30) base.resize(30);
  std::string name = base;
  for (int n = 2;; ++n) {
    bool used = false;
    for (const std::string& other : *taken) used = used || Lower(other) == Lower(name);
    if (!used) break;
    std::string suffix = "_" + std::to_string(n);
    // The suffix replaces the tail of the base, not of the last try, so suffixes never pile up: a
    // 30-character base becomes 28 characters plus "_2", and 27 plus "_10".
    name = base.substr(0, 30 - suffix.size()) + suffix;
  }
  taken->push_back(name);
  return name;
}

bool SqlViewOpen(StoreConnection* connection, const std::string& statement, const std::string& accessName,
                 SqlStatementView* view, std::string* error) {
  int parameters = 0;
  PostgresPlaceholders(statement, &parameters);
  if (parameters > 0) {
    *error = "The SQL statement may not hold parameters (\"?\").";
    return false;
  }
  std::unique_ptr<StoreStatement> rows;
  view->statement = statement;
  view->accessName = accessName;
  view->fields.clear();
  if (SqlViewBegin(connection, kSqlViewTimeoutMs) != kStoreOk) {
    *error = "The SQL statement cannot be run: " + connection->ErrorText();
    // BEGIN may have succeeded and only the timeout failed, so a rollback is needed here too; the
    // error text is read before it.
    connection->Rollback();
    return false;
  }
  // The server refuses anything but one query as a subquery: a second
  // statement, DELETE or UPDATE, or a data-modifying WITH.
  StoreResult result = connection->Prepare(SqlViewQuery(statement) + " LIMIT 0", &rows);
  if (result == kStoreOk) {
    result = rows->Step();
    // LIMIT 0 yields no row, so kStoreDone is the expected answer and counts as success.
    if (result == kStoreDone) result = kStoreOk;
  }
  if (result != kStoreOk) {
    *error = "The SQL statement is refused: " + connection->ErrorText();
    rows.reset();
    connection->Rollback();
    return false;
  }
  std::vector<std::string> taken;
  for (int column = 0; column < rows->ColumnCount(); ++column) {
    int32_t type = FieldType(rows->ColumnDeclared(column));
    if (type == 0) continue;  // a type no field holds is left out
    SqlViewField field;
    field.name = SqlViewFieldName(rows->ColumnName(column), &taken);
    field.type = type;
    // The result's own index is kept, so skipped columns shift nothing: with the middle of three
    // columns left out, the fields read columns 0 and 2.
    field.column = column;
    view->fields.push_back(field);
  }
  rows.reset();
  connection->Rollback();
  if (view->fields.empty()) {
    *error = "The SQL statement gives no column a field can show.";
    return false;
  }
  return true;
}

StoreResult SqlViewRows(StoreConnection* connection, const SqlStatementView& view,
                        std::unique_ptr<StoreStatement>* rows) {
  StoreResult result = SqlViewBegin(connection, kSqlViewTimeoutMs);
  if (result != kStoreOk) return result;
  result = connection->Prepare(SqlViewQuery(view.statement), rows);
  if (result != kStoreOk) connection->Rollback();
  return result;
}
