// Random sequences of record edits against a plain model of what the
// database should hold; after every step the hit list, the entries of the
// current record and every committed value are compared with the model.
#include "ds_fixture.h"

#include <map>
#include <random>
#include <vector>

namespace {

// The place in the model's vector stands for the place in the hit list: element r is the record at
// cursor index r + 1, and names[e] is its entry e + 1. Each edit must keep both orders alike.
struct ModelRecord {
  int32_t id;
  std::vector<std::string> names;  // PREP entries in order
};

// The parameter seeds the generator. The standard fixes the output of mt19937, so the seed and
// step printed on a failure are enough to run the same edits again.
class RandomEdits : public DsTest, public ::testing::WithParamInterface<uint32_t> {};

::testing::AssertionResult Matches(const std::vector<ModelRecord>& model) {
  DSSetCursorContext(0);
  if (DSGetRootTot(0) != static_cast<int32_t>(model.size()))
    return ::testing::AssertionFailure() << "root total " << DSGetRootTot(0) << " != " << model.size();
  for (size_t r = 0; r < model.size(); ++r) {
    // The entry loop leaves the context at 2, where an index would pick an entry and not the next
    // record.
    DSSetCursorContext(0);
    if (DSSetCursorIndex(static_cast<int32_t>(r + 1)) != 1) return ::testing::AssertionFailure() << "index " << r;
    std::string id = DsTest::Text(DSGetFormattedField(1, nullptr, 0));
    if (id != std::to_string(model[r].id)) return ::testing::AssertionFailure() << "record " << r << " id " << id;
    DSSetCursorContext(2);
    // Comparing the counts first catches surplus entries, which the loop over the model's names
    // would never reach.
    if (DSGetCursorTot(1) != static_cast<int32_t>(model[r].names.size()))
      return ::testing::AssertionFailure() << "record " << r << " has " << DSGetCursorTot(1) << " entries";
    for (size_t e = 0; e < model[r].names.size(); ++e) {
      DSSetCursorIndex(static_cast<int32_t>(e + 1));
      std::string name = DsTest::Text(DSGetFormattedField(3, nullptr, 0));
      if (name != model[r].names[e])
        return ::testing::AssertionFailure() << "record " << r << " entry " << e << " reads " << name;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_P(RandomEdits, CommittedRecordsMatchTheModel) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  std::mt19937 random(GetParam());
  std::vector<ModelRecord> model;
  int32_t nextId = 1;
  for (int step = 0; step < 60; ++step) {
    int op = static_cast<int>(random() % 5);
    // An empty model forces an add whatever op was drawn, which also keeps the remainders by
    // model.size() below from dividing by zero. A failure message prints the op as drawn, so it
    // may say 3 for a step that added.
    if (op == 0 || model.empty()) {  // a new record
      AddRecord(nextId, static_cast<int32_t>(random() % 3));
      ModelRecord record{nextId++, {}};
      DSSetCursorContext(0);
      // A new record joins the hit list at its end, so the total is its index.
      DSSetCursorIndex(DSGetRootTot(0));
      DSSetCursorContext(2);
      // The number of entries is read back from the database, and the names follow AddRecord's
      // pattern: two entries give N1 and N2.
      for (int32_t e = 1; e <= DSGetCursorTot(1); ++e) record.names.push_back("N" + std::to_string(e));
      model.push_back(record);
    } else if (op == 1) {  // rename an entry and flush
      size_t r = random() % model.size();
      if (model[r].names.empty()) continue;
      size_t e = random() % model[r].names.size();
      std::string name = "R" + std::to_string(random() % 1000);
      DSSetCursorContext(0);
      DSSetCursorIndex(static_cast<int32_t>(r + 1));
      DSSetCursorContext(2);
      DSSetCursorIndex(static_cast<int32_t>(e + 1));
      ASSERT_EQ(DSPutField(3, name.c_str(), -1), 1);
      ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
      model[r].names[e] = name;
    } else if (op == 2) {  // a change that is dropped
      size_t r = random() % model.size();
      DSSetCursorContext(0);
      DSSetCursorIndex(static_cast<int32_t>(r + 1));
      // Sixty steps never bring nextId near 99999, and the model is left alone, so a change that
      // survived the abort shows up in the comparison.
      int32_t id = 99999;
      ASSERT_EQ(DSPutField(1, &id, 4), 1);
      DSAbortUpdate();
    } else if (op == 3) {  // delete a record with its entries
      size_t r = random() % model.size();
      DSSetCursorContext(0);
      DSSetCursorIndex(static_cast<int32_t>(r + 1));
      // No flush follows a delete, yet the check after reopening expects it in the file.
      ASSERT_EQ(DSDelRecord(0), 1);
      // Erasing moves later elements down by one, as the hit list does: with record 2 of 3 gone,
      // the old third is at index 2.
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(r));
    } else {  // delete one entry
      size_t r = random() % model.size();
      if (model[r].names.empty()) continue;
      size_t e = random() % model[r].names.size();
      DSSetCursorContext(0);
      DSSetCursorIndex(static_cast<int32_t>(r + 1));
      DSSetCursorContext(2);
      DSSetCursorIndex(static_cast<int32_t>(e + 1));
      ASSERT_EQ(DSDelRecord(2), 1);
      model[r].names.erase(model[r].names.begin() + static_cast<std::ptrdiff_t>(e));
    }
    ASSERT_TRUE(Matches(model)) << "seed " << GetParam() << " step " << step << " op " << op;
  }
  // Reopened, the file holds the same.
  RestartDS();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  EXPECT_TRUE(Matches(model)) << "after reopening";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
