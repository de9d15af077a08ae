// The storage interface every database engine of the data-source layer
// implements: prepared statements with bound values only, transactions and
// the file's marks (application id, schema version). Everything above it is
// written once for all engines. No exception crosses it; calls answer a
// StoreResult and the connection keeps the engine's last error text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum StoreResult : int32_t {
  kStoreOk = 0,
  kStoreRow = 1,    // step produced a row
  kStoreDone = 2,   // step finished
  kStoreError = -1,
  kStoreBusy = -2,  // another process holds the lock
  kStoreCorrupt = -3,
  kStoreNotADatabase = -4,
  kStoreConstraint = -5,
  kStoreFull = -6,  // the database or the disk is full
  kStoreConnectionLost = -7,  // a server connection broke; reconnect before the next call
};

// The SQL each engine speaks beyond the common part (see store_dialect.h).
enum StoreDialect : int32_t { kStoreDialectSqlite, kStoreDialectPostgres };

// What a result column holds as its engine declares it.
enum StoreDeclaredType : int32_t { kDeclaredOther, kDeclaredInteger, kDeclaredReal, kDeclaredText, kDeclaredDate };

enum StoreColumnType : int32_t { kStoreNull, kStoreInteger, kStoreReal, kStoreText, kStoreBlob };

class StoreStatement {
 public:
  virtual ~StoreStatement() = default;
  // Parameters are 1-based, as in the SQL text's "?" order.
  virtual StoreResult BindInt(int index, int64_t value) = 0;
  virtual StoreResult BindReal(int index, double value) = 0;
  virtual StoreResult BindText(int index, const char* text, int32_t length) = 0;
  virtual StoreResult BindBlob(int index, const void* bytes, int32_t size) = 0;
  virtual StoreResult BindNull(int index) = 0;
  virtual StoreResult Step() = 0;
  virtual StoreResult Reset() = 0;
  // Columns are 0-based.
  virtual StoreColumnType ColumnType(int column) = 0;
  virtual int64_t ColumnInt(int column) = 0;
  virtual double ColumnReal(int column) = 0;
  virtual std::string ColumnText(int column) = 0;
  virtual const void* ColumnBlob(int column, int32_t* size) = 0;
  // The result's shape, known once the statement has run (stepped once).
  virtual int ColumnCount() = 0;
  virtual std::string ColumnName(int column) = 0;
  virtual StoreDeclaredType ColumnDeclared(int column) = 0;
};

// A message a server sent about a statement: an error, or a notice or
// warning beside a result.
struct StoreMessage {
  std::string severity;  // "ERROR", "WARNING", "NOTICE", ...
  std::string code;      // the server's five-character code, "" when none
  std::string text;
  std::string detail;
};

// Called while the engine waits for another process's lock; answer 0 to
// stop waiting (the call then fails with kStoreBusy).
typedef int (*StoreBusyProc)(void* context, int attempt);

class StoreConnection {
 public:
  virtual ~StoreConnection() = default;
  virtual StoreResult Prepare(const std::string& sql, std::unique_ptr<StoreStatement>* out) = 0;
  // SQL text without values (schema and pragmas only).
  virtual StoreResult Execute(const std::string& sql) = 0;
  virtual StoreResult Begin() = 0;  // takes the write lock at once
  virtual StoreResult Commit() = 0;
  virtual StoreResult Rollback() = 0;
  virtual int64_t LastInsertId() = 0;
  virtual std::string ErrorText() = 0;
  // True when the last failure was a full database or disk.
  virtual bool LastFailureWasFull() = 0;
  // True when the last failure was a damaged file (a page that does not read).
  virtual bool LastFailureWasDamage() { return false; }
  virtual void SetBusyHandler(StoreBusyProc proc, void* context) = 0;
  virtual StoreResult Checkpoint() = 0;
  virtual bool InTransaction() = 0;
  virtual StoreDialect Dialect() const = 0;
  // A server connection: true once it broke; every later call fails.
  virtual bool IsLost() { return false; }
  // The last failure as the server described it (severity "" when the
  // engine has nothing beyond ErrorText).
  virtual StoreMessage LastFailure() { return StoreMessage(); }
  // Notices and warnings the server sent since the last call, oldest first.
  virtual std::vector<StoreMessage> TakeNotices() { return {}; }
};

// Runs one statement with no result rows and no values.
StoreResult StoreExecute(StoreConnection* connection, const std::string& sql);
