// Connection Options' range checks on a connection block, and the network
// popup's entries.
#include "base/database/connection_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs StoreConnectionOptions over a table of text inputs, each on a fresh Block preloaded with
// known sizes, and compares the returned message, the reported field and what the block then
// holds. Block allocates its connection block when constructed and frees it when destroyed; its
// readers go through Read, which lends a getter a local buffer and returns the text. The second
// test needs no block and checks popup entries against network types.
struct Block {
  Block() : block(DSAllocConnBlock()) {}
  ~Block() { DSFreeConnBlock(block); }
  std::string Packet() const { return Read(DSGetConnBlockPacketSize); }
  std::string Buffer() const { return Read(DSGetConnBlockRecBuffSize); }
  std::string Cache() const { return Read(DSGetConnBlockCacheSize); }
  std::string Read(void (*get)(DSConnBlock, char*)) const {
    char text[32] = "";
    get(block, text);
    return text;
  }
  DSConnBlock block;
};

// One row: the three texts as entered, then the expected return value and reported field, both 0
// on success.
struct OptionCase {
  const char* packet;
  const char* buffer;
  const char* cache;
  int32_t message;  // 0: all stored
  int32_t field;
};

TEST(ConnectionOptions, EveryValueIsCheckedBeforeAnyIsStored) {
  // Rows sit on and just past the limits: packet 512 to 4096, buffer 1 to 100, cache 0 to 5000.
  const std::vector<OptionCase> cases = {
      {"512", "1", "0", 0, 0},
      {"4096", "100", "5000", 0, 0},
      {"", "", "", 0, 0},
      {"511", "50", "100", 5667, 21},
      {"4097", "50", "100", 5667, 21},
      {"100", "50", "100", 5667, 21},
      {"abc", "50", "100", 5667, 21},
      {"1024", "0", "100", 5672, 22},
      {"1024", "101", "100", 5672, 22},
      {"1024", "50", "5001", 5668, 23},
      {"1024", "50", "-1", 5668, 23},
      // The first refused value is the one reported.
      {"100", "0", "9999", 5667, 21},
  };
  for (const OptionCase& c : cases) {
    Block b;
    ASSERT_NE(b.block, nullptr);
    // No row enters these three sizes, so a kept value cannot be mistaken for a stored one.
    ASSERT_EQ(DSSetConnBlockPacketSize(b.block, "2048"), 1);
    ASSERT_EQ(DSSetConnBlockRecBuffSize(b.block, "10"), 1);
    ASSERT_EQ(DSSetConnBlockCacheSize(b.block, "200"), 1);
    DSSetConnBlockForceCnt(b.block, 0);
    // Starts at -1, which no row expects, so success has to write the 0 itself.
    int32_t field = -1;
    ConnectionOptionsInput input{c.packet, c.buffer, c.cache, 1, "/tmp/public.raf"};
    std::string what = std::string(c.packet) + "/" + c.buffer + "/" + c.cache;
    EXPECT_EQ(StoreConnectionOptions(b.block, input, &field), c.message) << what;
    EXPECT_EQ(field, c.field) << what;
    if (c.message != 0) {
      // A refused value leaves the block as it was: the sizes and the
      // force flag alike.
      EXPECT_EQ(b.Packet(), "2048") << what;
      EXPECT_EQ(b.Buffer(), "10") << what;
      EXPECT_EQ(b.Cache(), "200") << what;
      EXPECT_EQ(DSGetConnBlockForceCnt(b.block), 0) << what;
    } else {
      // An empty text keeps the size already there: the all-empty row still reads 2048, 10 and
      // 200, yet sets the force flag.
      EXPECT_EQ(b.Packet(), c.packet[0] ? c.packet : "2048") << what;
      EXPECT_EQ(b.Buffer(), c.buffer[0] ? c.buffer : "10") << what;
      EXPECT_EQ(b.Cache(), c.cache[0] ? c.cache : "200") << what;
      EXPECT_EQ(DSGetConnBlockForceCnt(b.block), 1) << what;
    }
  }
}

TEST(ConnectionOptions, NetworkPopupEntriesAndTypesMapBothWays) {
  struct Row {
    int32_t type;
    int32_t entry;
  };
  for (Row r : {Row{2, 1}, Row{3, 2}, Row{1, 3}}) {
    EXPECT_EQ(NetworkEntryOfType(r.type), r.entry);
    EXPECT_EQ(NetworkTypeOfEntry(r.entry), r.type);
  }
  // A type not chosen yet shows as TCP/IP.
  EXPECT_EQ(NetworkEntryOfType(-1), 2);
}

}  // namespace
