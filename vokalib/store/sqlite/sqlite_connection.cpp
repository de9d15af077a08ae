// SQLite statements and connections behind the storage interface. Every
// sqlite3 call's result is checked and mapped to a StoreResult; the engine's
// message is kept for the caller's error text.
#include "vokalib/store/sqlite/sqlite_connection.h"

#include "vokalib/store/text/store_text.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Only the low byte names the primary result code; extended codes add detail above it.
// SQLITE_BUSY_SNAPSHOT, 517, is 5 + 2 * 256, so the mask leaves 5, SQLITE_BUSY, and the caller
// sees kStoreBusy.
StoreResult MapCode(int code) {
  switch (code & 0xff) {
    case SQLITE_OK: return kStoreOk;
    case SQLITE_ROW: return kStoreRow;
    case SQLITE_DONE: return kStoreDone;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kStoreBusy;
    case SQLITE_CORRUPT: return kStoreCorrupt;
    case SQLITE_NOTADB: return kStoreNotADatabase;
    case SQLITE_CONSTRAINT: return kStoreConstraint;
    case SQLITE_FULL: return kStoreFull;
    default: return kStoreError;
  }
}

// Owns one prepared statement and finalizes it. The refusal text is shared with the connection, so
// a statement can still write to it after the connection object is gone.
class SqliteStatement : public StoreStatement {
 public:
  SqliteStatement(sqlite3_stmt* statement, std::shared_ptr<std::string> refusal)
      : statement_(statement), refusal_(std::move(refusal)) {}
  ~SqliteStatement() override { sqlite3_finalize(statement_); }
  StoreResult BindInt(int index, int64_t value) override {
    return MapCode(sqlite3_bind_int64(statement_, index, value));
  }
  StoreResult BindReal(int index, double value) override {
    return MapCode(sqlite3_bind_double(statement_, index, value));
  }
  StoreResult BindText(int index, const char* text, int32_t length) override {
    if (!text) return BindNull(index);
    std::string stored, why;
    if (!SystemTextToStore(std::string_view(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length)),
                           &stored, &why)) {
      // The statement runs no more until it is reset: nothing is written.
      *refusal_ = "the value cannot be stored: " + why;
      // Remembered so that Step fails even when the caller ignores the bind result, as
      // WriteVocabulary does. Without it the row would be written with this parameter left unset.
      refused_ = true;
      return kStoreError;
    }
    // The converted string dies with this call, so SQLite must take its own copy.
    return MapCode(sqlite3_bind_text(statement_, index, stored.data(), static_cast<int>(stored.size()),
                                     SQLITE_TRANSIENT));
  }
  StoreResult BindBlob(int index, const void* bytes, int32_t size) override {
    // SQLite binds a null pointer as NULL. The empty literal keeps a blob of size 0 a blob,
    // whatever pointer the caller passes with it.
    return MapCode(sqlite3_bind_blob(statement_, index, size > 0 ? bytes : "", size, SQLITE_TRANSIENT));
  }
  StoreResult BindNull(int index) override { return MapCode(sqlite3_bind_null(statement_, index)); }
  StoreResult Step() override {
    if (refused_) return kStoreError;
    return MapCode(sqlite3_step(statement_));
  }
  // Clears the bindings too, so a statement run again needs all its values bound again; an unbound
  // parameter counts as NULL. sqlite3_reset repeats the error of the last failed step, so a
  // failure here may be that older one.
  StoreResult Reset() override {
    refused_ = false;
    sqlite3_clear_bindings(statement_);
    return MapCode(sqlite3_reset(statement_));
  }
  StoreColumnType ColumnType(int column) override {
    switch (sqlite3_column_type(statement_, column)) {
      case SQLITE_INTEGER: return kStoreInteger;
      case SQLITE_FLOAT: return kStoreReal;
      case SQLITE_TEXT: return kStoreText;
      case SQLITE_BLOB: return kStoreBlob;
      default: return kStoreNull;
    }
  }
  int64_t ColumnInt(int column) override { return sqlite3_column_int64(statement_, column); }
  double ColumnReal(int column) override { return sqlite3_column_double(statement_, column); }
  std::string ColumnText(int column) override {
    // The type is read first because sqlite3_column_text may convert the value in place, after
    // which its type is undefined. Only real text goes through the code page conversion; numbers
    // turned to text and blobs come back byte for byte.
    bool isText = sqlite3_column_type(statement_, column) == SQLITE_TEXT;
    const unsigned char* text = sqlite3_column_text(statement_, column);
    // Asked after the text call, so that it measures the converted form.
    int size = sqlite3_column_bytes(statement_, column);
    if (!text) return std::string();
    std::string_view bytes(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    return isText ? StoreTextToSystem(bytes) : std::string(bytes);
  }
  // The bytes belong to SQLite and last only until the next step, reset or finalize, or a type
  // conversion of the column. A blob of length zero gives a null pointer with size 0.
  const void* ColumnBlob(int column, int32_t* size) override {
    const void* bytes = sqlite3_column_blob(statement_, column);
    *size = sqlite3_column_bytes(statement_, column);
    return bytes;
  }
  int ColumnCount() override { return sqlite3_column_count(statement_); }
  std::string ColumnName(int column) override {
    const char* name = sqlite3_column_name(statement_, column);
    return name ? name : "";
  }
  StoreDeclaredType ColumnDeclared(int column) override {
    // SQLite's declared types follow its affinity rules.
    const char* declared = sqlite3_column_decltype(statement_, column);
    // An expression has no declared type; it becomes an empty string here and ends as
    // kDeclaredOther.
    std::string type = declared ? declared : "";
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // DATE must match as a whole, while the later tests look for a part of the name, and the first
    // match wins. "varchar(20)" is raised to "VARCHAR(20)", has no INT, holds CHAR and is text;
    // "DATETIME" matches none of them and is kDeclaredOther.
    if (type == "DATE") return kDeclaredDate;
    if (type.find("INT") != std::string::npos) return kDeclaredInteger;
    if (type.find("CHAR") != std::string::npos || type.find("TEXT") != std::string::npos) return kDeclaredText;
    if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
        type.find("DOUB") != std::string::npos || type.find("NUMERIC") != std::string::npos)
      return kDeclaredReal;
    return kDeclaredOther;
  }

 private:
  sqlite3_stmt* statement_;
  std::shared_ptr<std::string> refusal_;  // the connection's: why a value was refused
  bool refused_ = false;
};

// Takes over an opened handle and closes it at the end. Transactions are tracked by SQLite's
// autocommit flag together with nested_, and the flag has the last word, since SQLite can end a
// transaction by itself after some errors.
class SqliteConnection : public StoreConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  // With statements still alive, sqlite3_close_v2 puts off the real close until the last one is
  // finalized, so the order of destruction does not matter.
  ~SqliteConnection() override { sqlite3_close_v2(db_); }
  StoreResult Prepare(const std::string& sql, std::unique_ptr<StoreStatement>* out) override {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
      sqlite3_finalize(statement);
      return MapCode(code);
    }
    refusal_->clear();
    out->reset(new SqliteStatement(statement, refusal_));
    return kStoreOk;
  }
  StoreResult Execute(const std::string& sql) override {
    // A refusal left from an earlier bind would otherwise hide the engine's message in ErrorText.
    refusal_->clear();
    return MapCode(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
  }
  // A transaction begun inside another is a savepoint of it: its commit
  // keeps its changes for the outer commit, its rollback undoes only them.
  StoreResult Begin() override {
    // Autocommit is on only outside a transaction, so a count left from one that SQLite ended
    // itself is dropped here. IMMEDIATE takes the write lock now, so a busy database shows at
    // Begin and not at the first write.
    if (sqlite3_get_autocommit(db_)) {
      nested_ = 0;
      return Execute("BEGIN IMMEDIATE");
    }
    // Savepoints are named by depth: the first inside a transaction is voka_nested1, the next
    // voka_nested2. The count rises only after success, so it never names a savepoint that was not
    // made.
    StoreResult result = Execute("SAVEPOINT voka_nested" + std::to_string(nested_ + 1));
    if (result == kStoreOk) ++nested_;
    return result;
  }
  StoreResult Commit() override {
    // The name uses the count before it drops: at depth 2 this releases voka_nested2 and leaves 1.
    // At depth 0 the outer transaction is committed.
    if (nested_ > 0 && !sqlite3_get_autocommit(db_)) return Execute("RELEASE voka_nested" + std::to_string(nested_--));
    nested_ = 0;
    return Execute("COMMIT");
  }
  StoreResult Rollback() override {
    // SQLite may have rolled the transaction back already, after a full disk for example. Nothing
    // is left to undo then, and a ROLLBACK would fail.
    if (sqlite3_get_autocommit(db_)) {
      nested_ = 0;
      return kStoreOk;
    }
    if (nested_ > 0) {
      std::string name = "voka_nested" + std::to_string(nested_--);
      // ROLLBACK TO undoes the changes but leaves the savepoint open, so it is released as well.
      // The caller gets the result of the undo.
      StoreResult result = Execute("ROLLBACK TO " + name);
      Execute("RELEASE " + name);
      return result;
    }
    return Execute("ROLLBACK");
  }
  int64_t LastInsertId() override { return sqlite3_last_insert_rowid(db_); }
  // A refused value never reached the engine, so its own message would speak of something else;
  // the refusal goes first.
  std::string ErrorText() override { return refusal_->empty() ? sqlite3_errmsg(db_) : *refusal_; }
  // The code belongs to the most recent call on the handle, so ask right after the failure, before
  // other calls replace it.
  bool LastFailureWasFull() override { return (sqlite3_errcode(db_) & 0xff) == SQLITE_FULL; }
  bool LastFailureWasDamage() override {
    int code = sqlite3_errcode(db_) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
  }
  // SQLite keeps the address of this object, and OnBusy forwards from it to the caller's function
  // with the caller's context. A null proc removes the handler, and a lock then fails at once.
  void SetBusyHandler(StoreBusyProc proc, void* context) override {
    proc_ = proc;
    context_ = context;
    sqlite3_busy_handler(db_, proc ? &SqliteConnection::OnBusy : nullptr, this);
  }
  // Copies the whole write-ahead log into the database and cuts the log file to zero bytes. It
  // needs other readers and writers out of the way, waits for them through the busy handler, and
  // answers kStoreBusy if they stay.
  StoreResult Checkpoint() override {
    return MapCode(sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr));
  }
  bool InTransaction() override { return !sqlite3_get_autocommit(db_); }
  StoreDialect Dialect() const override { return kStoreDialectSqlite; }

 private:
  static int OnBusy(void* self, int attempt) {
    auto* connection = static_cast<SqliteConnection*>(self);
    return connection->proc_(connection->context_, attempt);
  }
  sqlite3* db_;
  std::shared_ptr<std::string> refusal_ = std::make_shared<std::string>();
  int nested_ = 0;  // savepoints open inside the transaction
  StoreBusyProc proc_ = nullptr;
  void* context_ = nullptr;
};

// Shared by the whole process and read once per connection in Finish; a change leaves connections
// already open as they are.
int64_t g_page_limit = 0;

// Configures an opened handle and hands it over as a connection; closes it
// on failure.
StoreResult Finish(sqlite3* db, std::unique_ptr<StoreConnection>* out, std::string* error) {
  // Foreign keys carry the cascading deletes of child entries.
  int code = sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  // A structure search reads the rows of every candidate its keys let
  // through, often most of a structure table; with a cache smaller than
  // the table each repeated search reads the file again. The cache only
  // grows as pages are read.
  if (code == SQLITE_OK) code = sqlite3_exec(db, "PRAGMA cache_size=-262144", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK && g_page_limit > 0) {
    std::string limit = "PRAGMA max_page_count=" + std::to_string(g_page_limit);
    code = sqlite3_exec(db, limit.c_str(), nullptr, nullptr, nullptr);
  }
  // The message lives in the handle, so it is copied before the close.
  if (code != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return MapCode(code);
  }
  out->reset(new SqliteConnection(db));
  return kStoreOk;
}

}  // namespace

void SqliteSetPageLimit(int64_t pages) { g_page_limit = pages > 0 ? pages : 0; }

StoreResult StoreExecute(StoreConnection* connection, const std::string& sql) {
  return connection->Execute(sql);
}

StoreResult OpenSqliteConnection(const char* path, SqliteOpenMode mode,
                                 std::unique_ptr<StoreConnection>* out, std::string* error) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own locking of the handle: two threads must not use one connection
  // at the same time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == kSqliteCreate) flags |= SQLITE_OPEN_CREATE;
  int code = sqlite3_open_v2(path, &db, flags, nullptr);
  if (code != SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return MapCode(code);
  }
  return Finish(db, out, error);
}

StoreResult OpenSqliteImage(const void* bytes, int64_t size, std::unique_ptr<StoreConnection>* out,
                            std::string* error) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
  if (code != SQLITE_OK) {
    *error = "out of memory";
    sqlite3_close_v2(db);
    return kStoreError;
  }
  // The buffer must come from SQLite's allocator, because the flags below let SQLite grow and free
  // it. At least one byte is asked for, since a request for 0 bytes returns null and would look
  // like lack of memory.
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(size > 0 ? size : 1));
  if (!copy) {
    sqlite3_close_v2(db);
    *error = "out of memory";
    return kStoreError;
  }
  if (size > 0) std::memcpy(copy, bytes, static_cast<size_t>(size));
  code = sqlite3_deserialize(db, "main", copy, size, size,
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
  // With FREEONCLOSE SQLite frees the buffer even when this call fails, so freeing it here would
  // free it twice.
  if (code != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return MapCode(code);
  }
  return Finish(db, out, error);
}
