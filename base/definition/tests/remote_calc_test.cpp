// Calculated fields of a remote database, on a PostgreSQL server of this
// test's own: the working tree reads the CALC object, a calculation added
// in the dialog's tree is created by the batch and recorded in the object,
// and a deleted one is invalidated there.
#include "base/definition/calc_table.h"
#include "base/definition/tests/calc_records.h"
#include "base/definition/definition_tree.h"

#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes one calculated field through its life on a remote database: built as a node, added to the
// tree, created by the batch, reloaded and deleted. The fixture creates a small database, opens it
// through a local file and hands the server's password to the host callback through a global. The
// CALC object is written when the tree closes, so the test closes the tree before it reads the
// records back.
std::string g_password;

// The password must be handed over before the callback returns 1. Codes other than the password
// request and the opening notice get 0.
int32_t AnswerHost(int32_t code, int32_t, int32_t) {
  if (code == kStatusHostPassword) DSSetUserResponse(g_password.c_str());
  return code == kStatusHostPassword || code == kStatusOpeningHview ? 1 : 0;
}

// Gives the item of the first label whose node has this current name, or -1. The search covers the
// labels as they stand, so BuildTreeLabels must have run.
int32_t ItemNamed(const char* name) {
  for (size_t i = 0; i < TreeLabels().size(); ++i)
    if (std::strcmp(TreeLabels()[i].node->current.name, name) == 0) return static_cast<int32_t>(i);
  return -1;
}

class RemoteCalcTest : public ::testing::Test {
 protected:
  // The tree goes first because closing it writes the CALC object, which needs the session that
  // DSEnd ends. The folder is removed last, once the database file in it is no longer in use;
  // folder_ stays empty when a test stops before making it.
  void TearDown() override {
    CloseDefinitionTree();
    DSEnd();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  // Root 0, ID 1, PREP 2 holding YIELD 3 (Integer) and NOTE 4 (Fixed Text).
  void OpenHview(const ThrowawayServer* server) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/voka_defcalc_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    g_password = server->password;
    DSInit(10, AnswerHost);
    std::string path = folder_ + "/remote.db";
    DSConnBlock block = DSAllocConnBlock();
    ASSERT_NE(block, nullptr);
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block, 3, server->folder.c_str(), "postgres", server->user.c_str(), &status), 1);
    DSSetConnBlockTCPPort(block, std::to_string(server->port).c_str());
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    // Each call returns the new field's number, counting from 0, and children name their parent by
    // that number: YIELD and NOTE pass the 2 returned for PREP. The test relies on YIELD being 3.
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateAddField(h, "PREP", 8, 0, 0, -1), 2);
    EXPECT_EQ(WSCreateAddField(h, "YIELD", 3, 0, 2, -1), 3);
    EXPECT_EQ(WSCreateAddField(h, "NOTE", 1, 20, 2, -1), 4);
    // The process id keeps the names of runs going on at the same time apart.
    std::string hview = "defcalc" + std::to_string(getpid());
    EXPECT_EQ(WSCreateRemoteDB(h, hview.c_str(), block), 1);
    DSFreeConnBlock(block);
    // The creation handle is closed before the same path is opened as a database.
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_GT(DSOpen(path.c_str()), 0);
    ASSERT_EQ(DSRemote(), 1);
  }
  std::string folder_;
};

TEST_F(RemoteCalcTest, ACalculationMadeInTheTreeReachesTheDatabaseAndTheCalcObject) {
  VOKA_NEED_POSTGRES(server);
  OpenHview(server);
  OpenDefinitionTree();
  BuildTreeLabels();
  EXPECT_EQ(CalcEntries().size(), 0u);

  DefinitionNode count;
  std::snprintf(count.current.name, sizeof count.current.name, "CNT_YIELD");
  count.current.type = 17;
  count.current.calcType = 5;
  count.current.calcIndex = 0;
  // A position among the parents, not a field id: Root is 0 and PREP is 1, although PREP's field
  // id is 2.
  count.current.sourceGroupIndex = 1;  // PREP
  std::snprintf(count.current.calcSourceName, sizeof count.current.calcSourceName, "YIELD");
  count.current.calcSourceId = 3;
  EXPECT_EQ(IsCalcCompatible(&count, 1), 1);
  // The first argument is a parent position as well, so the calculation lands directly under Root
  // and not beside its source field.
  ASSERT_GE(AddNode(0, &count, -1, 0), 0);
  ClearNodeCopy(&count);
  EXPECT_EQ(CalcTableCapacityForTest(), 3);
  ASSERT_EQ(ApplyDefinitionChanges(), 1) << DefinitionErrorText();
  CloseDefinitionTree();  // writes the CALC object

  // The field's number is looked up by name because it is assigned only when the batch creates the
  // field.
  int32_t field = DSGetFieldNumber("CNT_YIELD");
  ASSERT_GT(field, 0);
  EXPECT_EQ(DSValidDerivedField(field), 1);
  std::vector<CalcObjectRecord> records = CalcRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].calcType, 5);
  EXPECT_EQ(records[0].fieldId, field);
  EXPECT_EQ(records[0].name, "CNT_YIELD");
  EXPECT_EQ(records[0].sourceId, 3);
  EXPECT_EQ(records[0].sourcePath, "PREP>YIELD");

  // Loaded again, the field is a calculation with its entry.
  OpenDefinitionTree();
  BuildTreeLabels();
  ASSERT_EQ(CalcEntries().size(), 1u);
  EXPECT_EQ(CalcEntries()[0].groupIndex, 1);
  EXPECT_STREQ(CalcEntries()[0].sourceName, "YIELD");
  int32_t item = ItemNamed("CNT_YIELD");
  ASSERT_GT(item, 0);
  DefinitionNode* loaded = NodeOfItem(item);
  EXPECT_EQ(loaded->current.type, 17);
  EXPECT_EQ(loaded->current.calcIndex, 0);
  EXPECT_EQ(loaded->current.calcType, 5);
  EXPECT_EQ(loaded->current.calcSourceId, 3);

  // Deleted: the record is invalidated.
  DefinitionNode copy;
  ASSERT_EQ(CopyNodeOfItem(item, &copy), 1);
  EXPECT_EQ(DeleteExistingNode(&copy, 0, item), 1);
  ClearNodeCopy(&copy);
  ASSERT_EQ(ApplyDefinitionChanges(), 1) << DefinitionErrorText();
  CloseDefinitionTree();
  EXPECT_LT(DSGetFieldNumber("CNT_YIELD"), 0);
  records = CalcRecords();
  // Deleting keeps the record in the object and sets its calculation type to 0, so the count is
  // still 1.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].calcType, 0);
}

}  // namespace
