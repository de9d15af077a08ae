// The query language's searches on a remote database: the same records
// and the same table of cases as on a database file, on the test server.
#include "vokalib/search/tests/search_fixture.h"

#include "sketch/model/tests/sketch_fixtures.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/fit_form.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

namespace {

std::string g_password;

// Gives the host password, never asks to stop (30), goes on otherwise.
int32_t GivePassword(int32_t code, int32_t, int32_t) {
  if (code == kStatusBusy) return 0;
  if (code != kStatusHostPassword) return 1;
  DSSetUserResponse(g_password.c_str());
  return 1;
}

class RemoteQuerySearch : public QuerySearch {
 protected:
  void SetUp() override {
    std::string reason;
    server_ = ThrowawayServerGet(&reason);
    if (!server_) VOKA_POSTGRES_UNAVAILABLE(reason);
    QuerySearch::SetUp();
  }
  void TearDown() override {
    DSFreeConnBlock(block_);
    QuerySearch::TearDown();
  }
  void BeforeCreateClose(int32_t h) override {
    PostgresParams params = ThrowawayServerParams(*server_, "postgres");
    std::unique_ptr<StoreConnection> admin;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &admin, &error, &needed), kStoreOk) << error;
    ASSERT_EQ(admin->Execute("DROP SCHEMA IF EXISTS searched CASCADE"), kStoreOk);
    g_password = server_->password;
    DSInit(10, GivePassword);
    block_ = DSAllocConnBlock();
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block_, 3, server_->folder.c_str(), "postgres", server_->user.c_str(), &status), 1);
    DSSetConnBlockTCPPort(block_, std::to_string(server_->port).c_str());
    ASSERT_EQ(WSCreateRemoteDB(h, "searched", block_), 1);
  }
  const ThrowawayServer* server_ = nullptr;
  DSConnBlock block_ = nullptr;
};

TEST_F(RemoteQuerySearch, AThousandConditionsRunAsInAFile) {
  ASSERT_EQ(DSRemote(), 1);
  for (const SearchCase& c : LongCases()) EXPECT_EQ(Search(c.text), c.ids) << c.text.substr(0, 80);
}

TEST_F(RemoteQuerySearch, TheTableOfConditionsFindsWhatItFindsInAFile) {
  ASSERT_EQ(DSRemote(), 1);
  for (const SearchCase& c : ConditionCases()) EXPECT_EQ(Search(c.text), c.ids) << c.text;
  // A condition's entries filter what the group shows.
  ASSERT_EQ(Search("PREP>YIELD > 80"), (Ids{1, 2}));
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"b"}));
  // Searches stay inside the domain.
  ASSERT_EQ(Search("ID <= 2"), (Ids{1, 2}));
  ASSERT_EQ(DSSetDomain(), 1);
  EXPECT_EQ(Search("ID >= 2"), (Ids{2}));
  DSClearDomain();
  EXPECT_EQ(Search("ID >= 2"), (Ids{2, 3, 4}));
  // Another record's key is taken; the current record's own is not.
  EXPECT_EQ(DSIDCheck(1, "2"), 1);
  EXPECT_EQ(DSIDCheck(1, "3"), 0);
  EXPECT_EQ(DSIDCheck(1, "5"), 1);
}

TEST_F(RemoteQuerySearch, StructuresAreStoredOnTheServerAndFoundBySubstructure) {
  DSSetStatusCallback(GivePassword);
  Sketch* chain = NewSketch(8);
  ASSERT_NE(chain, nullptr);
  AddChain(chain, 4);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  ASSERT_EQ(DSPutField(9, chain, -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  DisposeSketch(chain);
  // The server keeps the structure's fit form beside its bytes, which the
  // substructure search reads instead of unpacking them.
  {
    PostgresParams params = ThrowawayServerParams(*server_, "postgres");
    std::unique_ptr<StoreConnection> admin;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &admin, &error, &needed), kStoreOk) << error;
    std::unique_ptr<StoreStatement> row;
    ASSERT_EQ(admin->Prepare("SELECT sketch, fitform FROM searched.s9", &row), kStoreOk) << admin->ErrorText();
    ASSERT_EQ(row->Step(), kStoreRow);
    int32_t size = 0, formSize = 0;
    const auto* bytes = static_cast<const unsigned char*>(row->ColumnBlob(0, &size));
    const auto* form = static_cast<const unsigned char*>(row->ColumnBlob(1, &formSize));
    ASSERT_GT(formSize, 0);
    EXPECT_EQ(std::vector<unsigned char>(form, form + formSize), FitFormOfStructure(bytes, size));
  }
  Sketch* query = NewSketch(8);
  AddChain(query, 3);
  ASSERT_GE(DSPutObj(-1, "query", 1, &query, -1, nullptr), 0);
  DisposeSketch(query);
  // The chemistry is matched in the layer; its hits meet the rest of the
  // query in a table of the server session's own.
  EXPECT_EQ(Search("MOL sss query or ID = 3"), (Ids{1, 3}));
  EXPECT_EQ(Search("MOL exists"), (Ids{1}));
  EXPECT_EQ(Search("not MOL sss query"), (Ids{2, 3, 4}));
}

// An Hview made before the fit forms (its side tables without the column,
// its marks at version 2) is not upgraded: structures are still stored in
// it and found by substructure, the molecules unpacked.
TEST_F(RemoteQuerySearch, AnHviewOfTheVersionBeforeFitFormsStoresAndFindsStructures) {
  PostgresParams params = ThrowawayServerParams(*server_, "postgres");
  std::unique_ptr<StoreConnection> admin;
  std::string error;
  bool needed = false;
  ASSERT_EQ(OpenPostgresConnection(&params, &admin, &error, &needed), kStoreOk) << error;
  ASSERT_EQ(DSClose(DSGetCurDBID()), 1);
  for (const char* sql : {"ALTER TABLE searched.s9 DROP COLUMN fitform",
                          "UPDATE searched.meta SET value='2' WHERE key IN ('user_version', 'schema')"})
    ASSERT_EQ(admin->Execute(sql), kStoreOk) << sql << ": " << admin->ErrorText();
  DSSetStatusCallback(GivePassword);
  ASSERT_GE(DSOpen(Path("search.db").c_str()), 0) << ErrorText();
  EXPECT_EQ(DSGetVersion(), 2);
  ASSERT_EQ(DSFindAll(), 1);
  Sketch* chain = NewSketch(8);
  ASSERT_NE(chain, nullptr);
  AddChain(chain, 4);
  ASSERT_EQ(DSSetCursorIndex(2), 1);
  ASSERT_EQ(DSPutField(9, chain, -1), 1) << ErrorText();
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1) << ErrorText();
  DisposeSketch(chain);
  Sketch* query = NewSketch(8);
  AddChain(query, 3);
  ASSERT_GE(DSPutObj(-1, "query", 1, &query, -1, nullptr), 0);
  DisposeSketch(query);
  EXPECT_EQ(Search("MOL sss query"), (Ids{2}));
}

}  // namespace
