// The storage interface gives the same answers on both engines: SQLite on a
// temporary file and PostgreSQL on the test program's own server.
#include "vokalib/store/postgres/postgres_connection.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/vocabulary.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"
#include "vokalib/store/sqlite/sqlite_connection.h"
#include "vokalib/store/store_dialect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Runs one set of storage tests twice, once per engine, through the common connection and
// statement interface. The fixture opens the engine named by the test parameter and creates two
// small tables: v with a column for each kind of value, and u with a unique name. The first tests
// use these for binding, reset, transactions and new keys. The later ones build the real schema
// from a sample definition inside a transaction, then check loading, cascades, upserts and
// vocabularies. Expected results are the same for both engines, so a difference between them shows
// up as a failure of one.
std::string DialectUpsertForTest(const StoreConnection* connection) {
  return DialectUpsert(connection, "s4", {"entry", "sketch"}, 1);
}

enum Engine { kSqlite, kPostgres };

// Each test gets a new fixture object, so it starts with its own connection and fresh tables. If
// an assertion in SetUp fails, the test body is skipped but TearDown still runs, which is why it
// copes with a connection that was never opened.
class StoreEngines : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    std::string error;
    if (GetParam() == kSqlite) {
      // The process id keeps test programs that run at the same time apart. Tests of one program
      // run one after another and reuse the name, so a file left under it is removed before
      // opening.
      path_ = ::testing::TempDir() + "store_engines_" + std::to_string(getpid()) + ".db";
      std::remove(path_.c_str());
      ASSERT_EQ(OpenSqliteConnection(path_.c_str(), kSqliteCreate, &db_, &error), kStoreOk) << error;
      serialKey_ = "INTEGER PRIMARY KEY";
      blobType_ = "BLOB";
    } else {
      VOKA_NEED_POSTGRES(server);
      std::string schema = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      // The name of a parameterized test contains a slash, as in
      // "AStatementRunsAgainAfterReset/Postgres"; it becomes an underscore to give a plain schema
      // name. The cast is needed because isalnum is undefined for negative char values.
      for (char& c : schema) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      PostgresParams params = ThrowawayServerSchema(*server, "t_" + schema);
      bool needed = false;
      ASSERT_EQ(OpenPostgresConnection(&params, &db_, &error, &needed), kStoreOk) << error;
      serialKey_ = "BIGSERIAL PRIMARY KEY";
      blobType_ = "BYTEA";
    }
    ASSERT_EQ(db_->Execute("CREATE TABLE v (id " + serialKey_ + ", i BIGINT, r DOUBLE PRECISION, t TEXT, b " +
                           blobType_ + ")"),
              kStoreOk)
        << db_->ErrorText();
    ASSERT_EQ(db_->Execute("CREATE TABLE u (name TEXT NOT NULL UNIQUE)"), kStoreOk) << db_->ErrorText();
  }
  void TearDown() override {
    // The connection is closed before its file is removed. On PostgreSQL the path is empty and
    // there is no file to remove.
    db_.reset();
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // Gives -1 when the table cannot be read, so a missing table never passes for an empty one. The
  // table name goes into the SQL text as it is and must be a fixed name from a test.
  int64_t Count(const std::string& table) {
    std::unique_ptr<StoreStatement> statement;
    if (db_->Prepare("SELECT COUNT(*) FROM " + table, &statement) != kStoreOk) return -1;
    if (statement->Step() != kStoreRow) return -1;
    return statement->ColumnInt(0);
  }
  // Success is kStoreDone, the result of the step, and not kStoreOk. A name that is already there
  // gives kStoreConstraint, since the column is unique.
  StoreResult InsertName(const std::string& name) {
    std::unique_ptr<StoreStatement> statement;
    StoreResult code = db_->Prepare("INSERT INTO u (name) VALUES (?)", &statement);
    if (code != kStoreOk) return code;
    statement->BindText(1, name.c_str(), -1);
    return statement->Step();
  }

  std::unique_ptr<StoreConnection> db_;
  std::string path_;
  std::string serialKey_;
  std::string blobType_;
};

// One value to store and read back. The type selects which of the three value members counts; the
// others are filler. Text and blobs share the byte string, whose length is kept apart from its
// content so that zero bytes survive.
struct ValueCase {
  const char* what;
  StoreColumnType type;
  int64_t integer;
  double real;
  std::string bytes;
};

TEST_P(StoreEngines, BoundValuesComeBackWithTheirTypes) {
  // The values sit at the edges of a text or binary transfer: both ends of the 64-bit range, a sum
  // that is not exactly 0.3 and needs 17 digits, the smallest positive double, and text that looks
  // like SQL. The blob's length of 6 is given because a plain literal would end at its first zero
  // byte.
  const ValueCase cases[] = {
      {"largest integer", kStoreInteger, std::numeric_limits<int64_t>::max(), 0, ""},
      {"smallest integer", kStoreInteger, std::numeric_limits<int64_t>::min(), 0, ""},
      {"real", kStoreReal, 0, 0.1 + 0.2, ""},
      {"tiny real", kStoreReal, 0, 4.9e-324, ""},
      {"text with quotes and marks", kStoreText, 0, 0, "it's a \"?\" -- $1 \\x"},
      {"text in UTF-8", kStoreText, 0, 0, "\xce\xb1-D-gluc\xc3\xb3se"},
      {"empty text", kStoreText, 0, 0, ""},
      {"blob with zero bytes", kStoreBlob, 0, 0, std::string("\0\x01\xff\0\\'", 6)},
      {"null", kStoreNull, 0, 0, ""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(db_->Execute("DELETE FROM v"), kStoreOk);
    std::unique_ptr<StoreStatement> insert;
    ASSERT_EQ(db_->Prepare("INSERT INTO v (i, r, t, b) VALUES (?, ?, ?, ?)", &insert), kStoreOk) << db_->ErrorText();
    // All four parameters start as null and at most one is then overwritten, so the other columns
    // must come back as null.
    for (int i = 1; i <= 4; ++i) insert->BindNull(i);
    if (c.type == kStoreInteger) insert->BindInt(1, c.integer);
    if (c.type == kStoreReal) insert->BindReal(2, c.real);
    if (c.type == kStoreText) insert->BindText(3, c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    if (c.type == kStoreBlob) insert->BindBlob(4, c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    ASSERT_EQ(insert->Step(), kStoreDone) << db_->ErrorText();

    std::unique_ptr<StoreStatement> select;
    ASSERT_EQ(db_->Prepare("SELECT i, r, t, b FROM v", &select), kStoreOk);
    ASSERT_EQ(select->Step(), kStoreRow);
    // The null case also lands on column 3, but the loop below then checks all four columns and
    // the rest of the pass is skipped.
    int column = c.type == kStoreInteger ? 0 : c.type == kStoreReal ? 1 : c.type == kStoreText ? 2 : 3;
    for (int other = 0; other < 4; ++other) {
      if (other != column || c.type == kStoreNull) {
        EXPECT_EQ(select->ColumnType(other), kStoreNull) << other;
      }
    }
    if (c.type == kStoreNull) continue;
    // Checked before the value is read, because SQLite may convert a column when it is read as
    // another type. It also tells empty text from null, which the text alone might not.
    EXPECT_EQ(select->ColumnType(column), c.type);
    if (c.type == kStoreInteger) {
      EXPECT_EQ(select->ColumnInt(0), c.integer);
    } else if (c.type == kStoreReal) {
      EXPECT_EQ(select->ColumnReal(1), c.real);
    } else if (c.type == kStoreText) {
      EXPECT_EQ(select->ColumnText(2), c.bytes);
    }
    if (c.type == kStoreBlob) {
      int32_t size = -1;
      const void* bytes = select->ColumnBlob(3, &size);
      ASSERT_EQ(size, static_cast<int32_t>(c.bytes.size()));
      EXPECT_EQ(std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)), c.bytes);
    }
    EXPECT_EQ(select->Step(), kStoreDone);
  }
}

TEST_P(StoreEngines, AValueNeverChangesTheStatement) {
  // Pasted into the INSERT of InsertName, this would close the literal and drop v. Bound, it is
  // stored as plain text and found again by comparison.
  const std::string hostile = "x'); DROP TABLE v; --";
  ASSERT_EQ(InsertName(hostile), kStoreDone) << db_->ErrorText();
  std::unique_ptr<StoreStatement> select;
  // The "?" inside the quotes is text, the one outside a parameter.
  ASSERT_EQ(db_->Prepare("SELECT '?', name FROM u WHERE name = ?", &select), kStoreOk) << db_->ErrorText();
  select->BindText(1, hostile.c_str(), -1);
  ASSERT_EQ(select->Step(), kStoreRow);
  EXPECT_EQ(select->ColumnText(0), "?");
  EXPECT_EQ(select->ColumnText(1), hostile);
  EXPECT_EQ(Count("v"), 0);  // still there
}

TEST_P(StoreEngines, EveryBlobOfARowStaysReadableUntilTheNextStep) {
  std::unique_ptr<StoreStatement> insert;
  ASSERT_EQ(db_->Prepare("INSERT INTO v (b) VALUES (?)", &insert), kStoreOk);
  for (const char* bytes : {"first", "second"}) {
    insert->BindBlob(1, bytes, static_cast<int32_t>(std::strlen(bytes)));
    ASSERT_EQ(insert->Step(), kStoreDone) << db_->ErrorText();
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    insert->Reset();
  }
  std::unique_ptr<StoreStatement> select;
  // With two rows, the condition on the ids leaves one pair, so the result is a single row holding
  // "first" and then "second".
  ASSERT_EQ(db_->Prepare("SELECT a.b, b.b FROM v a, v b WHERE a.id < b.id", &select), kStoreOk);
  ASSERT_EQ(select->Step(), kStoreRow);
  int32_t size1 = 0, size2 = 0;
  const void* one = select->ColumnBlob(0, &size1);
  const void* two = select->ColumnBlob(1, &size2);
  // The first is still there after the second column was read.
  EXPECT_EQ(std::string(static_cast<const char*>(one), static_cast<size_t>(size1)), "first");
  EXPECT_EQ(std::string(static_cast<const char*>(two), static_cast<size_t>(size2)), "second");
}

// The rows hold 10, 20 and 30. From 20 upwards the sum is 50 over 2 rows; after a reset the same
// statement, now bound to 0, gives 60. PostgreSQL returns the sum of a BIGINT column as NUMERIC,
// so ColumnInt has to read that type as well.
TEST_P(StoreEngines, AStatementRunsAgainAfterReset) {
  std::unique_ptr<StoreStatement> insert;
  ASSERT_EQ(db_->Prepare("INSERT INTO v (i) VALUES (?)", &insert), kStoreOk);
  for (int i = 1; i <= 3; ++i) {
    insert->BindInt(1, i * 10);
    ASSERT_EQ(insert->Step(), kStoreDone) << db_->ErrorText();
    insert->Reset();
  }
  std::unique_ptr<StoreStatement> select;
  ASSERT_EQ(db_->Prepare("SELECT SUM(i), COUNT(*) FROM v WHERE i >= ?", &select), kStoreOk);
  select->BindInt(1, 20);
  ASSERT_EQ(select->Step(), kStoreRow);
  EXPECT_EQ(select->ColumnInt(0), 50);
  EXPECT_EQ(select->ColumnInt(1), 2);
  select->Reset();
  select->BindInt(1, 0);
  ASSERT_EQ(select->Step(), kStoreRow);
  EXPECT_EQ(select->ColumnInt(0), 60);
}

// PostgreSQL by itself rejects further statements in a transaction after an error until it is
// rolled back. The interface has to confine the damage to the failed statement, whether it fails
// in Step, as the second "a" does, or in Prepare. The names "a" and "b" are then both committed,
// which makes 2.
TEST_P(StoreEngines, AFailedStatementLeavesTheTransactionUsable) {
  ASSERT_EQ(db_->Begin(), kStoreOk);
  EXPECT_TRUE(db_->InTransaction());
  ASSERT_EQ(InsertName("a"), kStoreDone);
  EXPECT_EQ(InsertName("a"), kStoreConstraint);
  EXPECT_FALSE(db_->ErrorText().empty());
  std::unique_ptr<StoreStatement> bad;
  EXPECT_NE(db_->Prepare("SELECT nothing FROM nowhere", &bad), kStoreOk);
  EXPECT_EQ(InsertName("b"), kStoreDone) << db_->ErrorText();
  ASSERT_EQ(db_->Commit(), kStoreOk) << db_->ErrorText();
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(Count("u"), 2);
}

TEST_P(StoreEngines, RollbackDiscardsAndIsHarmlessOutsideATransaction) {
  ASSERT_EQ(InsertName("kept"), kStoreDone);
  ASSERT_EQ(db_->Begin(), kStoreOk);
  ASSERT_EQ(InsertName("dropped"), kStoreDone);
  ASSERT_EQ(db_->Rollback(), kStoreOk);
  EXPECT_EQ(Count("u"), 1);
  EXPECT_EQ(db_->Rollback(), kStoreOk);
  EXPECT_FALSE(db_->InTransaction());
}

// The key is read once outside and once inside a transaction. Nothing else inserts into v here, so
// the second key is exactly one higher than the first, and the highest id in the table confirms
// it.
TEST_P(StoreEngines, LastInsertIdIsTheNewRowsKey) {
  std::unique_ptr<StoreStatement> insert;
  ASSERT_EQ(db_->Prepare("INSERT INTO v (i) VALUES (7)", &insert), kStoreOk);
  ASSERT_EQ(insert->Step(), kStoreDone);
  int64_t first = db_->LastInsertId();
  insert->Reset();
  ASSERT_EQ(db_->Begin(), kStoreOk);
  ASSERT_EQ(insert->Step(), kStoreDone);
  int64_t second = db_->LastInsertId();
  ASSERT_EQ(db_->Commit(), kStoreOk) << db_->ErrorText();
  EXPECT_EQ(second, first + 1);
  std::unique_ptr<StoreStatement> select;
  ASSERT_EQ(db_->Prepare("SELECT MAX(id) FROM v", &select), kStoreOk);
  ASSERT_EQ(select->Step(), kStoreRow);
  EXPECT_EQ(select->ColumnInt(0), second);
}

// Root 0, ID 1 (Integer), PREP 2 (Parent), NAME 3 (Fixed Text 20), MOL 4
// (Structure).
Definition SampleDefinition() {
  Definition definition;
  struct {
    const char* name;
    int32_t type, length, parent;
  } rows[] = {{"Root", 8, 0, -1}, {"ID", 3, 0, 0}, {"PREP", 8, 0, 0}, {"NAME", 1, 20, 2}, {"MOL", 9, 0, 2}};
  for (const auto& row : rows) {
    FieldDef field;
    // The id is the position in the list, so the parent numbers above are positions too: NAME has
    // parent 2, which is PREP. The root has no parent and uses -1.
    field.id = static_cast<int32_t>(definition.fields.size());
    field.name = row.name;
    field.type = row.type;
    field.length = row.length;
    field.parent = row.parent;
    definition.fields.push_back(field);
  }
  return definition;
}

TEST_P(StoreEngines, ASchemaIsCheckedAsAFileIs) {
  int32_t version = 0;
  std::string why;
  Definition read;
  // The tables v and u exist by now but carry no marks, so the database counts as foreign and not
  // as damaged.
  EXPECT_EQ(LoadSchema(db_.get(), &read, &version, &why), kSchemaForeign) << why;

  ASSERT_EQ(db_->Begin(), kStoreOk);
  ASSERT_EQ(CreateSchema(db_.get(), SampleDefinition()), kStoreOk) << db_->ErrorText();
  ASSERT_EQ(db_->Commit(), kStoreOk);
  ASSERT_EQ(LoadSchema(db_.get(), &read, &version, &why), kSchemaOk) << why;
  ASSERT_EQ(read.fields.size(), 5u);
  EXPECT_EQ(read.fields[3].name, "NAME");
  EXPECT_EQ(read.fields[3].length, 20);
  EXPECT_EQ(read.fields[4].parent, 2);
  EXPECT_EQ(version, kVokaSchemaVersion);

  // Meta values are replaced, not added.
  ASSERT_EQ(PutMeta(db_.get(), "note", "one"), kStoreOk) << db_->ErrorText();
  ASSERT_EQ(PutMeta(db_.get(), "note", "two"), kStoreOk) << db_->ErrorText();
  std::string note;
  ASSERT_TRUE(GetMeta(db_.get(), "note", &note));
  EXPECT_EQ(note, "two");

  // A field whose parent is itself breaks the tree.
  ASSERT_EQ(db_->Execute("UPDATE fields SET parent=3 WHERE id=3"), kStoreOk);
  EXPECT_EQ(LoadSchema(db_.get(), &read, &version, &why), kSchemaDamaged);
  EXPECT_FALSE(why.empty());
}

// Builds a chain of three tables: a row in g0, its child in g2, and a structure in s4 that belongs
// to the child. Two upserts for the same entry must leave one row. Deleting from g0 alone must
// then empty the other two through the cascading references, which SQLite by default follows only
// when foreign keys are switched on for the connection.
TEST_P(StoreEngines, ChildEntriesGoWithTheirParentAndStructuresAreReplaced) {
  ASSERT_EQ(db_->Begin(), kStoreOk);
  ASSERT_EQ(CreateSchema(db_.get(), SampleDefinition()), kStoreOk) << db_->ErrorText();
  ASSERT_EQ(db_->Commit(), kStoreOk);
  ASSERT_EQ(db_->Execute("INSERT INTO g0(f1) VALUES(7)"), kStoreOk) << db_->ErrorText();
  int64_t root = db_->LastInsertId();
  std::unique_ptr<StoreStatement> insert;
  ASSERT_EQ(db_->Prepare("INSERT INTO g2(parent, f3) VALUES(?, ?)", &insert), kStoreOk) << db_->ErrorText();
  insert->BindInt(1, root);
  insert->BindText(2, "N1", -1);
  ASSERT_EQ(insert->Step(), kStoreDone) << db_->ErrorText();
  int64_t prep = db_->LastInsertId();
  for (const char* bytes : {"first", "second"}) {
    std::unique_ptr<StoreStatement> put;
    ASSERT_EQ(db_->Prepare(DialectUpsertForTest(db_.get()), &put), kStoreOk) << db_->ErrorText();
    put->BindInt(1, prep);
    // Both blobs are 6 bytes long: "second" has six letters, and "first" has five plus its closing
    // zero.
    put->BindBlob(2, bytes, 6);
    ASSERT_EQ(put->Step(), kStoreDone) << db_->ErrorText();
  }
  EXPECT_EQ(Count("s4"), 1);
  // Case-blind text lookups use the index of either engine.
  std::unique_ptr<StoreStatement> find;
  ASSERT_EQ(db_->Prepare("SELECT COUNT(*) FROM g2 WHERE lower(f3)=lower(?)", &find), kStoreOk);
  find->BindText(1, "n1", -1);
  ASSERT_EQ(find->Step(), kStoreRow);
  EXPECT_EQ(find->ColumnInt(0), 1);

  ASSERT_EQ(db_->Execute("DELETE FROM g0"), kStoreOk) << db_->ErrorText();
  EXPECT_EQ(Count("g2"), 0);
  EXPECT_EQ(Count("s4"), 0);
}

TEST_P(StoreEngines, VocabulariesRoundTrip) {
  ASSERT_EQ(db_->Begin(), kStoreOk);
  ASSERT_EQ(CreateSchema(db_.get(), SampleDefinition()), kStoreOk) << db_->ErrorText();
  ASSERT_EQ(db_->Commit(), kStoreOk);
  Vocabulary words;
  words.kind = kVocabText;
  words.words = {"acid", "base"};
  ASSERT_EQ(WriteVocabulary(db_.get(), 3, words), kStoreOk) << db_->ErrorText();
  words.words.push_back("salt");
  // Writing field 3 again replaces its row, so together with the range for field 1 there are 2
  // rows and not 3.
  ASSERT_EQ(WriteVocabulary(db_.get(), 3, words), kStoreOk) << db_->ErrorText();
  Vocabulary range;
  range.kind = kVocabReal;
  // Both limits are exact in binary, so they can be compared for equality after the round trip.
  range.low = -1.5;
  range.high = 2.25;
  ASSERT_EQ(WriteVocabulary(db_.get(), 1, range), kStoreOk) << db_->ErrorText();
  EXPECT_EQ(Count("vocab"), 2);
  Vocabulary read;
  ASSERT_TRUE(ReadVocabulary(db_.get(), 3, &read));
  EXPECT_EQ(read.words, words.words);
  ASSERT_TRUE(ReadVocabulary(db_.get(), 1, &read));
  EXPECT_EQ(read.kind, kVocabReal);
  EXPECT_EQ(read.low, -1.5);
  EXPECT_EQ(read.high, 2.25);
}

// The generator supplies the readable ending of each test name, which SetUp also uses as part of
// the PostgreSQL schema name.
INSTANTIATE_TEST_SUITE_P(BothEngines, StoreEngines, ::testing::Values(kSqlite, kPostgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return std::string(info.param == kSqlite ? "Sqlite" : "Postgres");
                         });

}  // namespace
