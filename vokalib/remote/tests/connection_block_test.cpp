// Connection blocks: accessors, valid ranges, copies, and the libpq
// parameters a block gives (TLS for any host that leaves the machine).
#include "vokalib/remote/connection_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises connection blocks from setters to the libpq parameters built from them. Values go in
// as text through the DSSetConnBlock calls, come back through the matching getters, and
// ConnBlockParams turns a block into PostgresParams or an error text. Block allocates in its
// constructor and frees in its destructor, so a failed ASSERT that leaves a test early still
// releases the memory.
struct Block {
  Block() : p(DSAllocConnBlock()) {}
  ~Block() { DSFreeConnBlock(p); }
  DSConnBlock p;
};

TEST(ConnectionBlock, AccessorsKeepTheirValuesAndAWholeCopyAnswersTheSame) {
  Block block;
  ASSERT_NE(block.p, nullptr);
  char node[64], service[64], user[64], text[64];
  // A block nobody has set answers -1 in place of a connection type, yet already holds a packet
  // size of 512.
  EXPECT_EQ(DSGetConnBlock(block.p, node, service, user, 0), -1);
  DSGetConnBlockPacketSize(block.p, text);
  EXPECT_STREQ(text, "512");
  int32_t status = -1;
  // Longer than the 32 characters a block keeps, to show that the setter cuts the name and still
  // reports success.
  const std::string longName(40, 'n');
  ASSERT_EQ(DSSetConnBlock(block.p, 3, longName.c_str(), "chemdb", "ada", &status), 1);
  EXPECT_EQ(status, 0);
  DSSetConnBlockTCPIPAddress(block.p, "192.0.2.7");
  DSSetConnBlockTCPPort(block.p, "6543");
  // The highest port number; kept in a signed 16-bit field it would come back as -1.
  DSSetConnBlockTCPSocketNumber(block.p, "65535");
  EXPECT_EQ(DSSetConnBlockCacheSize(block.p, "5000"), 1);
  EXPECT_EQ(DSSetConnBlockRecBuffSize(block.p, "100"), 1);
  // Set as 7 but read back as 1 below: the getter answers a yes or no, not the number given.
  DSSetConnBlockForceCnt(block.p, 7);
  // Read back below through DSGetConnBlockVersionOne, so the two names must reach the same stored
  // value.
  DSSetConnBlockConfig(block.p, 42);

  Block copy;
  // A plain byte copy must be a full block, since callers may copy it this way. That holds only
  // while the block keeps its values inside its kConnBlockSize bytes; a pointer to owned memory
  // would be shared here and freed twice when both blocks go.
  std::memcpy(copy.p, block.p, kConnBlockSize);
  for (DSConnBlock b : {block.p, copy.p}) {
    EXPECT_EQ(DSGetConnBlock(b, node, service, user, 0), 3);
    EXPECT_EQ(std::string(node), std::string(32, 'n'));  // cut to 32 characters
    EXPECT_STREQ(service, "chemdb");
    EXPECT_STREQ(user, "ada");
    DSGetConnBlockTCPIPAddress(b, text);
    EXPECT_STREQ(text, "192.0.2.7");
    DSGetConnBlockTCPPort(b, text);
    EXPECT_STREQ(text, "6543");
    DSGetConnBlockTCPSocketNumber(b, text);
    EXPECT_STREQ(text, "65535");
    DSGetConnBlockCacheSize(b, text);
    EXPECT_STREQ(text, "5000");
    DSGetConnBlockRecBuffSize(b, text);
    EXPECT_STREQ(text, "100");
    EXPECT_EQ(DSGetConnBlockForceCnt(b), 1);
    EXPECT_EQ(DSGetConnBlockVersionOne(b), 42);
  }
}

TEST(ConnectionBlock, SizesOutsideTheirRangesAreRefusedAndLeaveTheValue) {
  // One row per size setting: its checker, setter and getter, then texts to accept and to refuse.
  // The checker and the setter must agree on each text.
  struct Case {
    int32_t (*valid)(const char*);
    int32_t (*set)(DSConnBlock, const char*);
    void (*get)(DSConnBlock, char*);
    std::vector<const char*> good, bad;
  } cases[] = {
      {DSIsValidPacketSize, DSSetConnBlockPacketSize, DSGetConnBlockPacketSize, {"512", "4096"},
       {"511", "4097", "", "1e3", "-600", " 600", "600x"}},
      {DSIsValidRecBuffSize, DSSetConnBlockRecBuffSize, DSGetConnBlockRecBuffSize, {"1", "100"}, {"0", "101", "256"}},
      {DSIsValidCacheSize, DSSetConnBlockCacheSize, DSGetConnBlockCacheSize, {"0", "5000"}, {"5001", "99999999999"}},
  };
  for (const Case& c : cases) {
    Block block;
    char before[32], after[32];
    for (const char* text : c.good) {
      EXPECT_EQ(c.valid(text), 1) << text;
      EXPECT_EQ(c.set(block.p, text), 1) << text;
      c.get(block.p, after);
      EXPECT_STREQ(after, text);
    }
    // The last good text is now stored, for example "4096" for the packet size, and it must
    // survive each refusal below.
    c.get(block.p, before);
    // Besides the numbers just outside the range, these cover texts a lenient parser would let
    // through: a leading space, trailing letters, an exponent, and 99999999999, which does not fit
    // in 32 bits.
    for (const char* text : c.bad) {
      EXPECT_EQ(c.valid(text), 0) << text;
      EXPECT_EQ(c.set(block.p, text), 0) << text;
      c.get(block.p, after);
      EXPECT_STREQ(after, before) << text;
    }
  }
}

TEST(ConnectionBlock, AppleTalkAndDECnetFailWithAText) {
  // Setting types 1 and 2 succeeds; the refusal comes only when parameters are asked for. Type 4,
  // below, is already refused by the setter.
  for (int32_t type : {1, 2}) {
    Block block;
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block.p, type, "host", "db", "ada", &status), 1);
    PostgresParams params;
    std::string error;
    EXPECT_FALSE(ConnBlockParams(block.p, &params, &error));
    EXPECT_FALSE(error.empty());
  }
  Block block;
  int32_t status = 0;
  EXPECT_EQ(DSSetConnBlock(block.p, 4, "host", "db", "ada", &status), 0);
  EXPECT_NE(status, 0);
}

TEST(ConnectionBlock, ParametersAndTheTlsRule) {
  struct Case {
    const char* node;
    const char* address;
    const char* port;
    const char* host;
    const char* hostaddr;
    const char* expectedPort;
    const char* sslmode;
  } cases[] = {
      {"db.example.org", "", "", "db.example.org", nullptr, nullptr, "require"},
      {"db.example.org:6000", "", "", "db.example.org", nullptr, "6000", "require"},
      {"localhost", "", "", "localhost", nullptr, nullptr, "prefer"},
      {"127.0.0.1:5433", "", "", "127.0.0.1", nullptr, "5433", "prefer"},
      {"::1", "", "", "::1", nullptr, nullptr, "prefer"},
      {"[::1]:5434", "", "", "::1", nullptr, "5434", "prefer"},
      {"/run/postgresql", "", "", "/run/postgresql", nullptr, nullptr, "prefer"},
      {"localhost", "10.1.2.3", "7000", "localhost", "10.1.2.3", "7000", "require"},
      {"db.example.org:6000", "", "6001", "db.example.org", nullptr, "6001", "require"},
  };
  // In the table a nullptr means the parameter must be absent, not empty. A port in the node is
  // split off ("db.example.org:6000"), but a separate port wins, so 6000 with 6001 gives 6001. A
  // bare "::1" is not split at its colons; an IPv6 address needs brackets to carry a port.
  for (const Case& c : cases) {
    Block block;
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block.p, 3, c.node, "chemdb", "ada", &status), 1);
    DSSetConnBlockTCPIPAddress(block.p, c.address);
    DSSetConnBlockTCPPort(block.p, c.port);
    PostgresParams params;
    std::string error;
    ASSERT_TRUE(ConnBlockParams(block.p, &params, &error)) << c.node << error;
    EXPECT_EQ(*params.Find("host"), c.host) << c.node;
    EXPECT_EQ(*params.Find("dbname"), "chemdb");
    EXPECT_EQ(*params.Find("user"), "ada");
    EXPECT_EQ(*params.Find("sslmode"), c.sslmode) << c.node;
    if (c.hostaddr) {
      EXPECT_EQ(*params.Find("hostaddr"), c.hostaddr);
    } else {
      EXPECT_EQ(params.Find("hostaddr"), nullptr);
    }
    if (c.expectedPort) {
      EXPECT_EQ(*params.Find("port"), c.expectedPort) << c.node;
    } else {
      EXPECT_EQ(params.Find("port"), nullptr) << c.node;
    }
    EXPECT_EQ(params.Find("password"), nullptr);
  }
}

}  // namespace
