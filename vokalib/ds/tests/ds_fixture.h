// A temporary folder per test and the small sample database most tests
// use: Root, ID (Integer, the key), PREP (Parent) with NAME (Fixed Text 20)
// and MOL (Structure). Built with VOKA_DS_ON_POSTGRES, the sample is a
// remote database instead: a new Hview on the test program's own server,
// its definition file in the folder, so the same tests run on both engines.
#pragma once

#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#ifdef VOKA_DS_ON_POSTGRES
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

namespace dsfixture {
inline std::string& HostPassword() {
  static std::string password;
  return password;
}
// Gives the host password, lets the Hview open and lets progress go on
// (there an answer of 0 stops the work); every other report gets 0.
inline int32_t AnswerHost(int32_t code, int32_t, int32_t) {
  if (code == kStatusHostPassword) DSSetUserResponse(HostPassword().c_str());
  return code == kStatusHostPassword || code == kStatusOpeningHview || code == kStatusProgress ? 1 : 0;
}
}  // namespace dsfixture
#endif

class DsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/voka_ds_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
#ifdef VOKA_DS_ON_POSTGRES
    std::string reason;
    server_ = ThrowawayServerGet(&reason);
    if (!server_) VOKA_POSTGRES_UNAVAILABLE(reason);
    dsfixture::HostPassword() = server_->password;
    DSInit(10, dsfixture::AnswerHost);
#else
    DSInit(10, nullptr);
#endif
  }
  void TearDown() override {
    DSEnd();
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }
  // Ends the layer and starts it again, as a new program run would.
  static void RestartDS() {
    DSEnd();
#ifdef VOKA_DS_ON_POSTGRES
    DSInit(10, dsfixture::AnswerHost);
#else
    DSInit(10, nullptr);
#endif
  }

  // Root 0, ID 1, PREP 2, NAME 3, MOL 4.
  std::string CreateSample(const char* name = "sample.db", const char* password = nullptr) {
    std::string path = Path(name);
    int32_t h = WSCreateOpen(path.c_str(), password);
    EXPECT_GE(h, 0);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateAddField(h, "PREP", 8, 0, 0, -1), 2);
    EXPECT_EQ(WSCreateAddField(h, "NAME", 1, 20, 2, -1), 3);
    EXPECT_EQ(WSCreateAddField(h, "MOL", 9, 0, 2, -1), 4);
#ifdef VOKA_DS_ON_POSTGRES
    // A fresh Hview per sample; the server lives as long as this process.
    static int hviews = 0;
    DSConnBlock block = DSAllocConnBlock();
    int32_t status = 0;
    EXPECT_EQ(DSSetConnBlock(block, 3, server_->folder.c_str(), "postgres", server_->user.c_str(), &status), 1);
    DSSetConnBlockTCPPort(block, std::to_string(server_->port).c_str());
    EXPECT_EQ(WSCreateRemoteDB(h, ("sample" + std::to_string(++hviews)).c_str(), block), 1);
    DSFreeConnBlock(block);
#endif
    EXPECT_EQ(WSCreateClose(h), 1);
    return path;
  }

  // Adds a root record with the given ID and n PREP entries named N1..Nn.
  static void AddRecord(int32_t id, int32_t preps) {
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
    for (int32_t k = 1; k <= preps; ++k) {
      ASSERT_EQ(DSSetCursorContext(2), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      std::string name = "N" + std::to_string(k);
      ASSERT_EQ(DSPutField(3, name.c_str(), -1), 1);
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    DSSetCursorContext(0);
  }


 public:
  static std::string Text(QELGlobalHandle handle) {
    if (!handle) return "<none>";
    std::string text(static_cast<const char*>(QELGlobalLock(handle)));
    QELGlobalUnlock(handle);
    qelGlobalFree(handle);
    return text;
  }

 protected:
  static std::string ErrorText() {
    char buffer[260];
    int32_t major = 0, minor = 0;
    DSGetErrorText(buffer, sizeof buffer, &major, &minor);
    return buffer;
  }

  static std::string FileBytes(const std::string& path) { return FileBytesOf(path); }

 public:
  static std::string FileBytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 protected:

  std::string folder_;
#ifdef VOKA_DS_ON_POSTGRES
  const ThrowawayServer* server_ = nullptr;
#endif
};
