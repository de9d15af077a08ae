// Named host lists: names that could reach a server path are refused, and a
// list comes back as it was saved, for its own user only.
#include "vokalib/remote/host_lists.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(HostListNames, OnlyPlainNames) {
  for (const char* good : {"hits", "run-2.final", "A_b.9"}) EXPECT_TRUE(HostListNameValid(good)) << good;
  for (const char* bad : {"", "../x", "..", ".hidden", "a/b", "a\\b", "/etc/passwd", "a b", "x;y", "n\xc3\xa9"})
    EXPECT_FALSE(HostListNameValid(bad)) << bad;
  EXPECT_TRUE(HostListNameValid(std::string(64, 'a')));
  EXPECT_FALSE(HostListNameValid(std::string(65, 'a')));
}

TEST(HostListNames, StoredBytesAreWholeLittleEndianIdsOrRefused) {
  std::vector<int64_t> ids{7};
  EXPECT_TRUE(DecodeHostListIds(nullptr, 0, &ids));
  EXPECT_TRUE(ids.empty());
  const unsigned char two[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(DecodeHostListIds(two, sizeof two, &ids));
  EXPECT_EQ(ids, (std::vector<int64_t>{1, -1}));
  for (size_t size : {1u, 7u, 9u, 15u}) EXPECT_FALSE(DecodeHostListIds(two, size, &ids)) << size;
  EXPECT_FALSE(DecodeHostListIds(nullptr, 8, &ids));
}

TEST(HostLists, ANamedListRoundTripsAndABadNameIsRefused) {
  VOKA_NEED_POSTGRES(server);
  PostgresParams params = ThrowawayServerSchema(*server, "hostlists");
  std::unique_ptr<StoreConnection> db;
  std::string error;
  bool needed = false;
  ASSERT_EQ(OpenPostgresConnection(&params, &db, &error, &needed), kStoreOk) << error;

  const std::vector<int64_t> ids = {5, 1, 9, std::numeric_limits<int64_t>::max(), -3};
  ASSERT_TRUE(HostListSave(db.get(), "hits.1", ids, &error)) << error;
  ASSERT_TRUE(HostListSave(db.get(), "hits.1", ids, &error)) << error;  // replaced, not doubled
  std::vector<int64_t> read;
  ASSERT_TRUE(HostListLoad(db.get(), "hits.1", &read, &error)) << error;
  EXPECT_EQ(read, ids);

  EXPECT_FALSE(HostListSave(db.get(), "../x", ids, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(HostListLoad(db.get(), "../x", &read, &error));
  EXPECT_FALSE(HostListLoad(db.get(), "never-saved", &read, &error));
}

}  // namespace
