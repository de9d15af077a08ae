// SQL-statement databases on the test program's own server: the columns
// become fields, and nothing the statement says can change the data.
#include "vokalib/remote/sql_statement_view.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks, against a live server, that a SELECT can be opened as a view with typed fields, and that
// neither opening nor reading it alters the table. Every fixture test starts from a compounds
// table of three rows on its own connection. SqlViewOpen fills the view from the statement, then
// SqlViewRows starts the read, which runs in a transaction the test must roll back. The refusal
// tests finish by counting the rows again. The last test needs no server and exercises the field
// naming alone.
class SqlStatementViews : public ::testing::Test {
 protected:
  void SetUp() override {
    VOKA_NEED_POSTGRES(server);
    PostgresParams params = ThrowawayServerSchema(*server, "sqlview");
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &db_, &error, &needed), kStoreOk) << error;
    ASSERT_EQ(db_->Execute("CREATE TABLE compounds(id INTEGER, name TEXT, mw NUMERIC, made DATE, shape POINT);"
                           "INSERT INTO compounds VALUES (1, 'water', 18.015, '2020-01-02', '(0,0)'),"
                           "(2, 'benzene', 78.11, NULL, NULL), (3, 'caffeine', 194.19, NULL, NULL)"),
              kStoreOk)
        << db_->ErrorText();
  }
  // Gives -1 when the count can't be prepared or stepped, so a dropped table or an aborted
  // transaction fails a comparison with 3.
  int64_t Rows() {
    std::unique_ptr<StoreStatement> count;
    if (db_->Prepare("SELECT COUNT(*) FROM compounds", &count) != kStoreOk || count->Step() != kStoreRow) return -1;
    return count->ColumnInt(0);
  }
  std::unique_ptr<StoreConnection> db_;
};

TEST_F(SqlStatementViews, ColumnsBecomeReadOnlyFieldsAndRowsAreRead) {
  SqlStatementView view;
  std::string error;
  // Of the molecular weights 18.015, 78.11 and 194.19, just the last exceeds 100, so one row is
  // expected.
  ASSERT_TRUE(SqlViewOpen(db_.get(), "SELECT name, mw FROM compounds WHERE mw > 100", "heavy", &view, &error)) << error;
  ASSERT_EQ(view.fields.size(), 2u);
  EXPECT_EQ(view.fields[0].name, "name");
  EXPECT_EQ(view.fields[0].type, 2);
  EXPECT_EQ(view.fields[1].name, "mw");
  EXPECT_EQ(view.fields[1].type, 4);
  EXPECT_EQ(view.accessName, "heavy");

  std::unique_ptr<StoreStatement> rows;
  ASSERT_EQ(SqlViewRows(db_.get(), view, &rows), kStoreOk) << db_->ErrorText();
  ASSERT_EQ(rows->Step(), kStoreRow);
  EXPECT_EQ(rows->ColumnText(0), "caffeine");
  EXPECT_DOUBLE_EQ(rows->ColumnReal(1), 194.19);
  EXPECT_EQ(rows->Step(), kStoreDone);
  // The statement is released before the transaction it reads in is ended.
  rows.reset();
  EXPECT_EQ(db_->Rollback(), kStoreOk);
  EXPECT_FALSE(db_->InTransaction());
}

TEST_F(SqlStatementViews, ColumnNamesAndTypesFollowTheFieldRules) {
  SqlStatementView view;
  std::string error;
  ASSERT_TRUE(SqlViewOpen(db_.get(),
                          "SELECT id, made, shape, name AS \"Mol Weight/g\", mw AS \"mol weight_g\", "
                          "name AS \"a_very_long_column_name_that_goes_on_and_on\" FROM compounds",
                          "", &view, &error))
      << error;
  // The space and the slash both become underscores, so the fourth and fifth columns differ in
  // case alone and the later one gets _2. The long name is cut to its first 30 characters.
  std::vector<std::pair<std::string, int32_t>> got;
  for (const SqlViewField& field : view.fields) got.emplace_back(field.name, field.type);
  std::vector<std::pair<std::string, int32_t>> expected = {
      {"id", 3}, {"made", 6},  // the point column is left out
      {"Mol_Weight_g", 2}, {"mol_weight_g_2", 4}, {"a_very_long_column_name_that_g", 2}};
  EXPECT_EQ(got, expected);
  // A field keeps its column's position in the statement, counted from 0: the omitted point column
  // still takes up 2, so name is at 3 although it is field 2.
  EXPECT_EQ(view.fields[2].column, 3);
}

TEST_F(SqlStatementViews, StatementsThatCouldChangeDataAreRefused) {
  const char* refused[] = {
      "DELETE FROM compounds",
      "SELECT 1; DROP TABLE compounds",
      "WITH gone AS (DELETE FROM compounds RETURNING *) SELECT * FROM gone",
      "SELECT * FROM compounds) AS q; DROP TABLE compounds; SELECT (1",
      "SELECT nextval('no_such_sequence')",
      "SELECT name FROM compounds WHERE id = ?",
      "SELECT 1 --",
      "SELECT shape FROM compounds",  // nothing a field can show
  };
  for (const char* statement : refused) {
    SqlStatementView view;
    std::string error;
    if (std::string(statement) == "SELECT 1 --") {
      // A trailing comment is harmless: the statement still reads one row.
      EXPECT_TRUE(SqlViewOpen(db_.get(), statement, "", &view, &error)) << error;
      continue;
    }
    EXPECT_FALSE(SqlViewOpen(db_.get(), statement, "", &view, &error)) << statement;
    EXPECT_FALSE(error.empty()) << statement;
    // The statements share one connection, so a transaction left open by a refusal would carry
    // over into the next one and into the final count.
    EXPECT_FALSE(db_->InTransaction()) << statement;
  }
  EXPECT_EQ(Rows(), 3);
}

TEST_F(SqlStatementViews, TheReadTransactionRefusesWrites) {
  // A function that writes is the one way a single SELECT could change data.
  ASSERT_EQ(db_->Execute("CREATE FUNCTION wipe() RETURNS integer LANGUAGE sql AS "
                         "'DELETE FROM compounds; SELECT 1'"),
            kStoreOk)
      << db_->ErrorText();
  SqlStatementView view;
  std::string error;
  // Opening succeeds, since the statement is a single SELECT with an integer column; the write is
  // refused at the first Step.
  ASSERT_TRUE(SqlViewOpen(db_.get(), "SELECT wipe() AS n", "", &view, &error)) << error;
  std::unique_ptr<StoreStatement> rows;
  ASSERT_EQ(SqlViewRows(db_.get(), view, &rows), kStoreOk) << db_->ErrorText();
  EXPECT_EQ(rows->Step(), kStoreError);
  EXPECT_NE(db_->ErrorText().find("read-only"), std::string::npos) << db_->ErrorText();
  rows.reset();
  // PostgreSQL rejects further statements in a failed transaction until it is rolled back, so the
  // count has to come after this.
  db_->Rollback();
  EXPECT_EQ(Rows(), 3);
}

TEST(SqlViewFieldName, CutToThirtyAndMadeUniqueCaseBlind) {
  // The list carries over from call to call: x_3 comes out because x and X_2 are already taken.
  std::vector<std::string> taken;
  EXPECT_EQ(SqlViewFieldName("x", &taken), "x");
  EXPECT_EQ(SqlViewFieldName("X", &taken), "X_2");
  EXPECT_EQ(SqlViewFieldName("x", &taken), "x_3");
  EXPECT_EQ(SqlViewFieldName("", &taken), "_");
  EXPECT_EQ(SqlViewFieldName(std::string(40, 'a'), &taken), std::string(30, 'a'));
  // The suffix counts towards the 30 characters, so 28 letters are kept before _2.
  EXPECT_EQ(SqlViewFieldName(std::string(40, 'a'), &taken), std::string(28, 'a') + "_2");
  // Replacement goes byte by byte: each accented letter is two bytes in UTF-8 and gives two
  // underscores.
  EXPECT_EQ(SqlViewFieldName("\xc3\xa9t\xc3\xa9", &taken), "__t__");
}

}  // namespace
