// PostgreSQL statements and connections behind the storage interface.
// A statement runs when it is first stepped, with its values bound as
// parameters; its rows are then read one by one from the result. Inside a
// transaction every statement runs under a savepoint, so a failed one (a
// constraint, say) leaves the transaction usable, as the other engine does.
#include "vokalib/store/postgres/postgres_connection.h"

#include "vokalib/store/text/store_text.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Type ids of the server's built-in types (pg_type), fixed since long.
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;
constexpr Oid kNameOid = 19;
constexpr Oid kTextOid = 25;
constexpr Oid kBpcharOid = 1042;
constexpr Oid kVarcharOid = 1043;
constexpr Oid kDateOid = 1082;

// The PGconn shared by a connection and its statements; statements left
// over after the connection closed fail instead of touching freed memory.
struct Link {
  PGconn* conn = nullptr;
  std::string error;
  bool full = false;
  bool lost = false;
  int64_t statementCounter = 0;
  // Polled between the steps of a wait for another session's lock; 0
  // stops waiting.
  StoreBusyProc busy = nullptr;
  void* busyContext = nullptr;
  StoreMessage failure;
  std::vector<StoreMessage> notices;  // at most kMaxNotices, the newest dropped
};

constexpr size_t kMaxNotices = 100;
constexpr int kLockStepMs = 250;

std::string Field(const PGresult* result, int code) {
  const char* text = result ? PQresultErrorField(result, code) : nullptr;
  std::string value = text ? text : "";
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void ReceiveNotice(void* context, const PGresult* result) {
  Link* link = static_cast<Link*>(context);
  if (link->notices.size() >= kMaxNotices) return;
  StoreMessage message;
  message.severity = Field(result, PG_DIAG_SEVERITY_NONLOCALIZED);
  message.code = Field(result, PG_DIAG_SQLSTATE);
  message.text = Field(result, PG_DIAG_MESSAGE_PRIMARY);
  message.detail = Field(result, PG_DIAG_MESSAGE_DETAIL);
  link->notices.push_back(message);
}

StoreResult MapResult(Link* link, PGresult* result) {
  ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return kStoreOk;
  link->error = result ? PQresultErrorMessage(result) : "";
  if (link->error.empty()) link->error = PQerrorMessage(link->conn);
  while (!link->error.empty() && link->error.back() == '\n') link->error.pop_back();
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string code = state ? state : "";
  link->failure.severity = result ? Field(result, PG_DIAG_SEVERITY_NONLOCALIZED) : "";
  if (link->failure.severity.empty()) link->failure.severity = "ERROR";
  link->failure.code = code;
  link->failure.text = link->error;
  link->failure.detail = Field(result, PG_DIAG_MESSAGE_DETAIL);
  // A broken connection, or the server shutting down or crashing under it
  // (class 08, 57P01-57P03): every later call fails the same way.
  // An error libpq made itself (no SQLSTATE) is the socket's when reading
  // from it fails now.
  bool socketBroken = !state && (PQconsumeInput(link->conn) == 0 || PQstatus(link->conn) == CONNECTION_BAD);
  if (socketBroken || code.rfind("08", 0) == 0 || code.rfind("57P0", 0) == 0)
    link->lost = true;
  if (link->lost) return kStoreConnectionLost;
  link->full = code == "53100";  // disk_full
  if (code.rfind("23", 0) == 0) return kStoreConstraint;
  if (code == "55P03" || code == "40P01") return kStoreBusy;  // lock not available, deadlock
  if (link->full) return kStoreFull;
  return kStoreError;
}

// Runs SQL text without values; the result's status is mapped.
StoreResult ExecText(Link* link, const char* sql) {
  if (!link->conn || link->lost) return kStoreConnectionLost;
  PGresult* result = PQexec(link->conn, sql);
  StoreResult code = MapResult(link, result);
  PQclear(result);
  return code;
}

// SAVEPOINT, RELEASE and ROLLBACK TO statements, in any case.
bool IsSavepointStatement(const std::string& sql) {
  size_t start = sql.find_first_not_of(" \t\n");
  if (start == std::string::npos) return false;
  std::string head;
  for (size_t i = start; i < sql.size() && head.size() < 11; ++i)
    head += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  return head.rfind("SAVEPOINT", 0) == 0 || head.rfind("RELEASE", 0) == 0 || head.rfind("ROLLBACK TO", 0) == 0;
}

bool InTransaction(PGconn* conn) {
  PGTransactionStatusType status = PQtransactionStatus(conn);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

struct BoundValue {
  bool null = true;
  bool binary = false;
  std::string bytes;
};

class PostgresStatement : public StoreStatement {
 public:
  PostgresStatement(std::shared_ptr<Link> link, std::string name, int count)
      : link_(std::move(link)), name_(std::move(name)), values_(static_cast<size_t>(count)) {}
  ~PostgresStatement() override {
    Clear();
    if (link_->conn && !link_->lost && PQstatus(link_->conn) == CONNECTION_OK &&
        PQtransactionStatus(link_->conn) != PQTRANS_INERROR) {
      std::string sql = "DEALLOCATE " + name_;
      PQclear(PQexec(link_->conn, sql.c_str()));
    }
  }
  StoreResult BindInt(int index, int64_t value) override {
    return Put(index, std::to_string(value), false);
  }
  StoreResult BindReal(int index, double value) override {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return Put(index, text, false);
  }
  StoreResult BindText(int index, const char* text, int32_t length) override {
    if (!text) return BindNull(index);
    size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    std::string stored, why;
    if (!SystemTextToStore(std::string_view(text, size), &stored, &why)) {
      // The statement runs no more until it is reset: nothing is written.
      link_->error = "the value cannot be stored: " + why;
      refused_ = true;
      return kStoreError;
    }
    return Put(index, std::move(stored), false);
  }
  StoreResult BindBlob(int index, const void* bytes, int32_t size) override {
    const char* begin = static_cast<const char*>(bytes);
    return Put(index, size > 0 ? std::string(begin, static_cast<size_t>(size)) : std::string(), true);
  }
  StoreResult BindNull(int index) override {
    if (index < 1 || index > static_cast<int>(values_.size())) return kStoreError;
    values_[static_cast<size_t>(index - 1)] = BoundValue();
    return kStoreOk;
  }
  StoreResult Step() override {
    if (refused_) return kStoreError;
    if (!result_) {
      StoreResult code = Run();
      if (code != kStoreOk) return code;
      row_ = -1;
    }
    ++row_;
    return row_ < PQntuples(result_) ? kStoreRow : kStoreDone;
  }
  StoreResult Reset() override {
    Clear();
    refused_ = false;
    for (BoundValue& value : values_) value = BoundValue();
    return kStoreOk;
  }
  StoreColumnType ColumnType(int column) override {
    if (!Valid(column) || PQgetisnull(result_, row_, column)) return kStoreNull;
    switch (PQftype(result_, column)) {
      case kBoolOid:
      case kInt2Oid:
      case kInt4Oid:
      case kInt8Oid:
      case kOidOid: return kStoreInteger;
      case kFloat4Oid:
      case kFloat8Oid:
      case kNumericOid: return kStoreReal;
      case kByteaOid: return kStoreBlob;
      default: return kStoreText;
    }
  }
  int64_t ColumnInt(int column) override {
    if (!Valid(column) || PQgetisnull(result_, row_, column)) return 0;
    const char* text = PQgetvalue(result_, row_, column);
    if (PQftype(result_, column) == kBoolOid) return text[0] == 't' ? 1 : 0;
    if (ColumnType(column) == kStoreReal) return static_cast<int64_t>(std::strtod(text, nullptr));
    return std::strtoll(text, nullptr, 10);
  }
  double ColumnReal(int column) override {
    if (!Valid(column) || PQgetisnull(result_, row_, column)) return 0;
    if (PQftype(result_, column) == kBoolOid) return ColumnInt(column);
    return std::strtod(PQgetvalue(result_, row_, column), nullptr);
  }
  std::string ColumnText(int column) override {
    if (!Valid(column) || PQgetisnull(result_, row_, column)) return std::string();
    if (PQftype(result_, column) == kByteaOid) {
      int32_t size = 0;
      const void* bytes = ColumnBlob(column, &size);
      return std::string(static_cast<const char*>(bytes), static_cast<size_t>(size));
    }
    return StoreTextToSystem(std::string_view(PQgetvalue(result_, row_, column),
                                              static_cast<size_t>(PQgetlength(result_, row_, column))));
  }
  const void* ColumnBlob(int column, int32_t* size) override {
    *size = 0;
    if (!Valid(column) || PQgetisnull(result_, row_, column)) return nullptr;
    if (PQftype(result_, column) != kByteaOid) {
      *size = PQgetlength(result_, row_, column);
      return PQgetvalue(result_, row_, column);
    }
    // Results come as text; a bytea value is unescaped once per row read,
    // and stays until the next step, as every column's value does.
    if (blobRow_ != row_) FreeBlobs();
    blobRow_ = row_;
    auto found = blobs_.find(column);
    if (found == blobs_.end()) {
      size_t length = 0;
      unsigned char* bytes =
          PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row_, column)), &length);
      found = blobs_.emplace(column, std::make_pair(bytes, static_cast<int32_t>(bytes ? length : 0))).first;
    }
    *size = found->second.second;
    return found->second.first;
  }
  int ColumnCount() override { return result_ ? PQnfields(result_) : 0; }
  std::string ColumnName(int column) override {
    const char* name = result_ && column >= 0 && column < PQnfields(result_) ? PQfname(result_, column) : nullptr;
    return name ? name : "";
  }
  StoreDeclaredType ColumnDeclared(int column) override {
    if (!result_ || column < 0 || column >= PQnfields(result_)) return kDeclaredOther;
    switch (PQftype(result_, column)) {
      case kInt2Oid:
      case kInt4Oid:
      case kInt8Oid: return kDeclaredInteger;
      case kFloat4Oid:
      case kFloat8Oid:
      case kNumericOid: return kDeclaredReal;
      case kTextOid:
      case kVarcharOid:
      case kBpcharOid:
      case kNameOid: return kDeclaredText;
      case kDateOid: return kDeclaredDate;
      default: return kDeclaredOther;
    }
  }

 private:
  StoreResult Put(int index, std::string bytes, bool binary) {
    if (index < 1 || index > static_cast<int>(values_.size())) return kStoreError;
    BoundValue& value = values_[static_cast<size_t>(index - 1)];
    value.null = false;
    value.binary = binary;
    value.bytes = std::move(bytes);
    return kStoreOk;
  }
  bool Valid(int column) const {
    return result_ && row_ >= 0 && row_ < PQntuples(result_) && column >= 0 && column < PQnfields(result_);
  }
  void FreeBlobs() {
    for (auto& entry : blobs_) PQfreemem(entry.second.first);
    blobs_.clear();
  }
  void Clear() {
    FreeBlobs();
    blobRow_ = -1;
    if (result_) PQclear(result_);
    result_ = nullptr;
    row_ = -1;
  }
  StoreResult Run() {
    PGconn* conn = link_->conn;
    if (!conn || link_->lost || PQstatus(conn) != CONNECTION_OK) {
      link_->lost = true;
      link_->error = "the connection to the server is lost";
      return kStoreConnectionLost;
    }
    std::vector<const char*> pointers(values_.size());
    std::vector<int> lengths(values_.size());
    std::vector<int> formats(values_.size());
    for (size_t i = 0; i < values_.size(); ++i) {
      pointers[i] = values_[i].null ? nullptr : values_[i].bytes.c_str();
      lengths[i] = static_cast<int>(values_[i].bytes.size());
      formats[i] = values_[i].binary ? 1 : 0;
    }
    bool guarded = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    // A wait for another session's lock ends after each step of the
    // connection's lock_timeout; the busy handler then says whether to
    // wait another step.
    for (int attempt = 1;; ++attempt) {
      if (guarded) {
        StoreResult code = ExecText(link_.get(), "SAVEPOINT voka_statement");
        if (code != kStoreOk) return code;
      }
      PGresult* result = PQexecPrepared(conn, name_.c_str(), static_cast<int>(values_.size()), pointers.data(),
                                        lengths.data(), formats.data(), 0);
      StoreResult code = MapResult(link_.get(), result);
      if (code == kStoreOk) {
        if (guarded) ExecText(link_.get(), "RELEASE SAVEPOINT voka_statement");
        result_ = result;
        return kStoreOk;
      }
      PQclear(result);
      if (guarded && code != kStoreConnectionLost) {
        std::string kept = link_->error;
        ExecText(link_.get(), "ROLLBACK TO SAVEPOINT voka_statement");
        ExecText(link_.get(), "RELEASE SAVEPOINT voka_statement");
        link_->error = kept;
      }
      bool lockWait = code == kStoreBusy && link_->failure.code == "55P03";
      if (!lockWait || !link_->busy || !link_->busy(link_->busyContext, attempt)) return code;
    }
  }

  std::shared_ptr<Link> link_;
  std::string name_;
  std::vector<BoundValue> values_;
  bool refused_ = false;  // a text value could not be bound
  PGresult* result_ = nullptr;
  int row_ = -1;
  std::map<int, std::pair<unsigned char*, int32_t>> blobs_;  // column -> unescaped bytes of row blobRow_
  int blobRow_ = -1;
};

class PostgresConnection : public StoreConnection {
 public:
  explicit PostgresConnection(PGconn* conn) : link_(std::make_shared<Link>()) { link_->conn = conn; }
  ~PostgresConnection() override {
    PQfinish(link_->conn);
    link_->conn = nullptr;
  }
  StoreResult Prepare(const std::string& sql, std::unique_ptr<StoreStatement>* out) override {
    if (!link_->conn || link_->lost || PQstatus(link_->conn) != CONNECTION_OK) {
      link_->lost = true;
      link_->error = "the connection to the server is lost";
      return kStoreConnectionLost;
    }
    int count = 0;
    std::string text = PostgresPlaceholders(sql, &count);
    std::string name = "voka_s" + std::to_string(++link_->statementCounter);
    bool guarded = PQtransactionStatus(link_->conn) == PQTRANS_INTRANS;
    if (guarded) {
      StoreResult code = ExecText(link_.get(), "SAVEPOINT voka_prepare");
      if (code != kStoreOk) return code;
    }
    PGresult* result = PQprepare(link_->conn, name.c_str(), text.c_str(), 0, nullptr);
    StoreResult code = MapResult(link_.get(), result);
    PQclear(result);
    if (guarded && code != kStoreConnectionLost) {
      std::string kept = link_->error;
      ExecText(link_.get(), code == kStoreOk ? "RELEASE SAVEPOINT voka_prepare"
                                             : "ROLLBACK TO SAVEPOINT voka_prepare");
      if (code != kStoreOk) ExecText(link_.get(), "RELEASE SAVEPOINT voka_prepare");
      link_->error = kept;
    }
    if (code != kStoreOk) return code;
    out->reset(new PostgresStatement(link_, name, count));
    return kStoreOk;
  }
  // Text statements wait for other sessions' locks in steps as prepared
  // ones do; inside a transaction a savepoint lets a timed-out step be
  // tried again.
  // A caller's own savepoint statements run unguarded: the guard's
  // savepoint, released after the statement, would take the caller's
  // savepoint made after it along.
  StoreResult Execute(const std::string& sql) override {
    bool savepointControl = IsSavepointStatement(sql);
    for (int attempt = 1;; ++attempt) {
      bool guarded = !savepointControl && link_->busy && link_->conn &&
                     PQtransactionStatus(link_->conn) == PQTRANS_INTRANS;
      if (guarded && ExecText(link_.get(), "SAVEPOINT voka_execute") != kStoreOk) return kStoreError;
      StoreResult code = ExecText(link_.get(), sql.c_str());
      if (guarded && code != kStoreConnectionLost) {
        std::string kept = link_->error;
        if (code != kStoreOk) ExecText(link_.get(), "ROLLBACK TO SAVEPOINT voka_execute");
        ExecText(link_.get(), "RELEASE SAVEPOINT voka_execute");
        link_->error = kept;
      }
      bool lockWait = code == kStoreBusy && link_->failure.code == "55P03";
      if (!lockWait || !link_->busy || !link_->busy(link_->busyContext, attempt)) return code;
    }
  }
  // A transaction begun inside another is a savepoint of it, as on the
  // other engine.
  StoreResult Begin() override {
    if (!InTransaction()) {
      nested_ = 0;
      return ExecText(link_.get(), "BEGIN");
    }
    std::string sql = "SAVEPOINT voka_nested" + std::to_string(nested_ + 1);
    StoreResult result = ExecText(link_.get(), sql.c_str());
    if (result == kStoreOk) ++nested_;
    return result;
  }
  StoreResult Commit() override {
    if (nested_ > 0 && InTransaction()) {
      std::string sql = "RELEASE SAVEPOINT voka_nested" + std::to_string(nested_--);
      return ExecText(link_.get(), sql.c_str());
    }
    nested_ = 0;
    return ExecText(link_.get(), "COMMIT");
  }
  StoreResult Rollback() override {
    if (!link_->conn || !::InTransaction(link_->conn)) {
      nested_ = 0;
      return kStoreOk;
    }
    if (nested_ > 0) {
      std::string name = "voka_nested" + std::to_string(nested_--);
      StoreResult result = ExecText(link_.get(), ("ROLLBACK TO SAVEPOINT " + name).c_str());
      ExecText(link_.get(), ("RELEASE SAVEPOINT " + name).c_str());
      return result;
    }
    return ExecText(link_.get(), "ROLLBACK");
  }
  int64_t LastInsertId() override {
    if (!link_->conn) return 0;
    // lastval() fails when nothing was inserted into a serial column yet.
    PGresult* result = PQexec(link_->conn, InTransaction() ? "SAVEPOINT voka_lastval; SELECT lastval()"
                                                           : "SELECT lastval()");
    int64_t id = 0;
    bool ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
    if (ok) id = std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
    PQclear(result);
    if (InTransaction()) {
      if (!ok) PQclear(PQexec(link_->conn, "ROLLBACK TO SAVEPOINT voka_lastval"));
      PQclear(PQexec(link_->conn, "RELEASE SAVEPOINT voka_lastval"));
    }
    return id;
  }
  std::string ErrorText() override { return link_->error; }
  bool LastFailureWasFull() override { return link_->full; }
  // With a handler, a statement waits for another session's lock in steps
  // of kLockStepMs, polling the handler between them.
  void SetBusyHandler(StoreBusyProc proc, void* context) override {
    link_->busy = proc;
    link_->busyContext = context;
    std::string sql = "SET lock_timeout = " + std::to_string(proc ? kLockStepMs : 0);
    ExecText(link_.get(), sql.c_str());
  }
  StoreResult Checkpoint() override { return kStoreOk; }  // the server checkpoints itself
  bool InTransaction() override { return link_->conn && ::InTransaction(link_->conn); }
  StoreDialect Dialect() const override { return kStoreDialectPostgres; }
  bool IsLost() override { return link_->lost || !link_->conn || PQstatus(link_->conn) != CONNECTION_OK; }
  StoreMessage LastFailure() override { return link_->failure; }
  std::vector<StoreMessage> TakeNotices() override {
    std::vector<StoreMessage> taken;
    taken.swap(link_->notices);
    return taken;
  }
  void ListenForNotices() { PQsetNoticeReceiver(link_->conn, &ReceiveNotice, link_.get()); }

 private:
  std::shared_ptr<Link> link_;
  int nested_ = 0;  // savepoints open inside the transaction
};

}  // namespace

void PostgresParams::Set(const std::string& keyword, const std::string& value) {
  for (auto& pair : values) {
    if (pair.first == keyword) {
      WipeString(&pair.second);
      pair.second = value;
      return;
    }
  }
  values.emplace_back(keyword, value);
}

const std::string* PostgresParams::Find(const std::string& keyword) const {
  for (const auto& pair : values)
    if (pair.first == keyword) return &pair.second;
  return nullptr;
}

void WipeString(std::string* text) {
  volatile char* bytes = text->data();
  for (size_t i = 0; i < text->size(); ++i) bytes[i] = 0;
  text->clear();
  text->shrink_to_fit();
}

std::string PostgresPlaceholders(const std::string& sql, int* count) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      size_t end = sql.find(c, i + 1);
      // A doubled quote inside is found as the end of one run and the start
      // of the next, which copies it unchanged.
      if (end == std::string::npos) end = sql.size() - 1;
      out.append(sql, i, end - i + 1);
      i = end;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t end = sql.find('\n', i);
      if (end == std::string::npos) end = sql.size() - 1;
      out.append(sql, i, end - i + 1);
      i = end;
    } else if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  *count = n;
  return out;
}

bool PostgresHostIsLocal(const std::string& host) {
  if (host.empty() || host[0] == '/') return true;  // libpq's default is the local socket
  std::string name = host;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "localhost" || name == "::1") return true;
  // Any 127.x.y.z address is loopback.
  unsigned a, b, c, d;
  char tail;
  if (std::sscanf(name.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4) return a == 127 && b < 256 && c < 256 && d < 256;
  return false;
}

StoreResult OpenPostgresConnection(PostgresParams* params, std::unique_ptr<StoreConnection>* out,
                                   std::string* error, bool* passwordNeeded) {
  *passwordNeeded = false;
  // Text travels as UTF-8 whatever the server keeps (store_text.h).
  if (!params->Find("client_encoding")) params->Set("client_encoding", "UTF8");
  std::vector<const char*> keys;
  std::vector<const char*> values;
  bool havePassword = false;
  for (const auto& pair : params->values) {
    keys.push_back(pair.first.c_str());
    values.push_back(pair.second.c_str());
    if (pair.first == "password" && !pair.second.empty()) havePassword = true;
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
  // The password has done its work: nothing keeps it from here on.
  for (auto& pair : params->values)
    if (pair.first == "password") WipeString(&pair.second);
  if (!conn) {
    *error = "out of memory";
    return kStoreError;
  }
  if (PQstatus(conn) != CONNECTION_OK) {
    *passwordNeeded = !havePassword && PQconnectionNeedsPassword(conn);
    *error = PQerrorMessage(conn);
    while (!error->empty() && error->back() == '\n') error->pop_back();
    PQfinish(conn);
    return kStoreError;
  }
  // Notices go to the caller through the host error list, not to stderr.
  auto connection = std::make_unique<PostgresConnection>(conn);
  connection->ListenForNotices();
  *out = std::move(connection);
  return kStoreOk;
}
