#include "ds_fixture.h"

#include "vokalib/ds/ds_fields.h"

#include <vector>

namespace {

struct ProgressLog {
  std::vector<int32_t> values;
  int32_t stopAt = -1;  // the report that answers "stop", or -1
};

ProgressLog* g_log = nullptr;

int32_t Record(int32_t code, int32_t value, int32_t) {
  if (code != 6) return 0;
  g_log->values.push_back(value);
  return value == g_log->stopAt ? 0 : 1;
}

using StatusProgress = DsTest;

// 250 new records hold 250 pending IDs; a flush reports every hundred.
TEST_F(StatusProgress, FlushReportsProgressAndStopsWhenTheUserInterrupts) {
  std::string path = CreateSample();
  int32_t db = DSOpen(path.c_str());
  ASSERT_GT(db, 0);
  for (int32_t id = 1; id <= 250; ++id) {
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
  }
  struct Case {
    const char* what;
    int32_t stopAt;
    int32_t flushed;
    std::vector<int32_t> reports;
  };
  const Case cases[] = {
      {"stopped at the second report", 200, 0, {100, 200}},
      {"let run to the end", -1, 1, {100, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressLog log;
    log.stopAt = c.stopAt;
    g_log = &log;
    DSSetStatusCallback(Record);
    EXPECT_EQ(DSFlushPendingUpdates(nullptr), c.flushed);
    DSSetStatusCallback(nullptr);
    EXPECT_EQ(log.values, c.reports);
    EXPECT_EQ(DSInUpdate() != 0, c.flushed == 0);  // a stop keeps the changes
    if (!c.flushed) {
      EXPECT_FALSE(ErrorText().empty());
    }
  }
  g_log = nullptr;
  // The IDs are in the file, not only in this session's memory.
  ASSERT_EQ(DSClose(db), 1);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(DSIDCheck(1, "250"), 0);
  EXPECT_EQ(DSIDCheck(1, "251"), 1);
}

}  // namespace
