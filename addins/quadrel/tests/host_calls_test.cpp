// The add-in's host calls: database selection, presets of calls the host
// does not serve, and the intrinsics served by the application itself.
#include "addins/quadrel/tests/fake_host.h"

#include "platform/files.h"
#include "platform/modules.h"
#include "platform/profile.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using quadrel::CQuadrelApp;
using quadrel_test::FakeHost;

class HostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    quadrel_test::TwoDatabases(host);
    app.hostCallback = FakeHost::Callback;
    app.homeDb = app.currentDb = 1;
  }
  FakeHost host;
  CQuadrelApp app;
};

TEST_F(HostCalls, SelectingTheHomeDatabasePopsWithoutAPush) {
  EXPECT_TRUE(app.SelectDb(2));
  EXPECT_EQ(host.Active(), 2);
  host.calls.clear();
  EXPECT_TRUE(app.SelectDb(1));
  EXPECT_EQ(host.Count(9003), 1);
  EXPECT_EQ(host.Count(9002), 0);
  EXPECT_EQ(host.Active(), 1);
  EXPECT_EQ(app.currentDb, 1);
  host.calls.clear();
  EXPECT_TRUE(app.SelectDb(1));  // already selected: no call at all
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(HostCalls, FailedSelectionMakesNoDatabaseCall) {
  host.databases[2].pushable = false;
  host.databases[1].records = {{{5, "17"}}};
  int32_t value = 99;
  host.calls.clear();
  // The value of the home database must not come back as if it were
  // the other database's.
  EXPECT_FALSE(app.GetFieldInteger(2, 5, &value));
  EXPECT_EQ(host.Count(9042), 0);
  EXPECT_EQ(app.GetCursorMaxIndex(2), -2);
  EXPECT_EQ(app.GetFieldType(2, 5), -1);
  EXPECT_EQ(app.currentDb, 1);
}

TEST_F(HostCalls, SwitchingHomePopsOnlyWhatTheAddinPushed) {
  host.databases[3].name = "third.db";
  // The PL program pushed database 3 itself before calling the add-in.
  host.stack = {1, 3};
  app.homeDb = app.currentDb = 3;
  EXPECT_TRUE(app.SelectDb(2));
  EXPECT_TRUE(app.SwitchToDb(3));
  EXPECT_EQ(host.Active(), 3);
  // A home database the host never reports again ends the loop after the
  // add-in's own pushes instead of popping the program's.
  app.homeDb = 1;
  app.currentDb = 3;
  EXPECT_FALSE(app.SwitchToDb(1));
  EXPECT_EQ(host.stack, (std::vector<int32_t>{1, 3}));
}

TEST_F(HostCalls, ClosingThePushedDatabasePopsItFirst) {
  ASSERT_TRUE(app.SelectDb(2));
  host.calls.clear();
  app.CloseDb(2);
  ASSERT_EQ(host.calls.size(), 4u);  // pop, active name, id, close
  EXPECT_EQ(host.calls.front(), 9003);
  EXPECT_EQ(host.calls.back(), 9001);
}

TEST_F(HostCalls, AHostWithoutDatabaseCallsLeavesThePresets) {
  host.servesDatabase = false;
  EXPECT_EQ(app.RefreshActiveDbId(), 0);
  struct Case {
    int32_t number;
    int32_t preset;
  };
  const Case cases[] = {{49, 0}, {2000, 0}, {4074, 0}, {8074, 0}, {9000, 0}, {9062, 0},
                        {9033, -2}, {9030, -1}, {2067, -1}, {-204, -1}, {5029, 0}};
  for (const Case& c : cases) EXPECT_EQ(quadrel::HostIntPreset(c.number), c.preset) << c.number;
  int32_t i = 0;
  std::string name;
  EXPECT_FALSE(app.GetFieldInfo(1, 1, &name, &i, &i, &i));
  EXPECT_EQ(app.GetCursorContext(1), -1);
  EXPECT_EQ(app.GetFieldFromPathName(1, "x"), -1);
  EXPECT_EQ(app.GetUserDataCount(1), -1);
}

// A text the host hands over holds at most 255 characters: one of 255
// comes back whole, a longer one cut there.
TEST_F(HostCalls, HostTextsKeepTheirFirst255Characters) {
  const std::string t255(255, 'a'), t256 = t255 + "b";
  struct Case {
    const char* what;
    std::function<std::string()> read;
    std::string expected;
  };
  auto fieldText = [&](const std::string& stored) {
    host.databases[1].records = {{{5, stored}}};
    std::string v;
    app.GetFieldText(1, 5, &v);
    return v;
  };
  const Case cases[] = {
      {"field text of 255", [&] { return fieldText(t255); }, t255},
      {"field text of 256", [&] { return fieldText(t256); }, t255},
      // The add-in finds its database again by the name the host gives.
      {"database name of 255",
       [&] {
         host.databases[1].name = t255;
         return std::to_string(app.RefreshActiveDbId());
       },
       "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
}

TEST_F(HostCalls, NestedCallsKeepTheirOwnRecords) {
  // While the host serves GetFieldInteger it runs PL code that calls the
  // add-in, which makes a host call of its own.
  host.databases[1].records = {{{5, "17"}}};
  host.extra = [&](XILArgs*, int32_t number) {
    if (number == 9042) {
      host.extra = nullptr;
      EXPECT_EQ(app.GetCursorMaxIndex(1), 1);
    }
    return false;
  };
  int32_t value = 0;
  EXPECT_TRUE(app.GetFieldInteger(1, 5, &value));
  EXPECT_EQ(value, 17);
}

// The application and its libraries share one wrapper per host call but
// not the callback: the application calls through the callback of its
// running intrinsic call, the libraries through the pending one.
std::vector<int32_t> g_pendingCalls;
void PendingRecorder(XILArgs*, int32_t number) { g_pendingCalls.push_back(number); }

TEST_F(HostCalls, SharedCallsGoThroughTheCallerOwnCallback) {
  struct Case {
    int32_t number;
    std::function<void(CQuadrelApp&)> member;
    std::function<void()> library;
  };
  double l = 0, t = 0, r = 0, b = 0;
  int32_t size = 0;
  const Case cases[] = {
      {2001, [](CQuadrelApp& a) { a.DeleteSketch(7); }, [] { quadrel::DeleteSketch(7); }},
      {4000, [](CQuadrelApp& a) { a.SetUnits(3); }, [] { quadrel::SetUnits(3); }},
      {4001, [](CQuadrelApp& a) { a.GetUnits(); }, [] { quadrel::GetUnits(); }},
      {5002, [](CQuadrelApp& a) { a.DeleteMol(7); }, [] { quadrel::DeleteMol(7); }},
      {5012, [](CQuadrelApp& a) { a.SetMolChiral(7, false); }, [] { quadrel::SetMolChiral(7, false); }},
      {5029, [](CQuadrelApp& a) { a.GetAtomTypeFromSymbol("X"); }, [] { quadrel::GetAtomTypeFromSymbol("X"); }},
      {5092, [](CQuadrelApp& a) { a.LayoutMol(7, 0.4); }, [] { quadrel::LayoutMol(7, 0.4); }},
      {8067, [](CQuadrelApp& a) { a.SetDefaultMolFont("Arial", 80, 0); },
       [] { quadrel::SetDefaultMolFont("Arial", 80, 0); }},
      {-2, [&](CQuadrelApp& a) { a.GetPLBufferData(7, &size); }, [&] { quadrel::GetPLBufferData(7, &size); }},
      {43, [](CQuadrelApp& a) { a.QELUserInterrupt(); }, [] { quadrel::QELUserInterrupt(); }},
      {50, [](CQuadrelApp& a) { a.DeleteBuffer(7); }, [] { quadrel::DeleteBuffer(7); }},
      {2067, [&](CQuadrelApp& a) { a.WriteSystemMetafileToBuffer(7, &size); },
       [&] { quadrel::WriteSystemMetafileToBuffer(7, &size); }},
      {2071, [&](CQuadrelApp& a) { a.GetSketchBoundingBox(7, &l, &t, &r, &b); },
       [&] { quadrel::GetSketchBoundingBox(7, &l, &t, &r, &b); }},
  };
  quadrel::SetPendingHostCallback(PendingRecorder);
  for (const Case& c : cases) {
    host.calls.clear();
    g_pendingCalls.clear();
    c.member(app);
    EXPECT_EQ(host.calls, std::vector<int32_t>{c.number}) << c.number;
    EXPECT_TRUE(g_pendingCalls.empty()) << c.number;
    host.calls.clear();
    c.library();
    EXPECT_TRUE(host.calls.empty()) << c.number;
    EXPECT_EQ(g_pendingCalls, std::vector<int32_t>{c.number}) << c.number;
  }
  // Outside an intrinsic call the application has no callback: its calls
  // keep their presets and reach no host, whatever the libraries were left.
  app.hostCallback = nullptr;
  host.calls.clear();
  g_pendingCalls.clear();
  EXPECT_EQ(app.GetUnits(), -1);
  app.GetSketchBoundingBox(7, &l, &t, &r, &b);
  EXPECT_EQ(r, 0.0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(g_pendingCalls.empty());
  quadrel::SetPendingHostCallback(nullptr);
}

TEST(QuadrelModule, ArgsResourceDescribesTheNineteenIntrinsics) {
  HMODULE module = LoadLibrary("quadrel");
  ASSERT_NE(module, 0u);
  HRSRC found = FindResource(module, MAKEINTRESOURCE(13000), "ARGS");
  ASSERT_NE(found, 0u);
  ASSERT_EQ(SizeofResource(module, found), 179u);
  const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 171);
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 13000);
  // 13002: int, int, str&, int& -> int; 13017: int, int, str&, int, str& -> bool.
  const uint8_t d13002[9] = {3, 3, 11, 9, 0, 0, 0, 0, 3};
  const uint8_t d13017[9] = {3, 3, 11, 3, 11, 0, 0, 0, 1};
  const uint8_t d13018[9] = {5, 0, 0, 0, 0, 0, 0, 0, 5};
  EXPECT_EQ(std::memcmp(bytes + 8 + 2 * 9, d13002, 9), 0);
  EXPECT_EQ(std::memcmp(bytes + 8 + 17 * 9, d13017, 9), 0);
  EXPECT_EQ(std::memcmp(bytes + 8 + 18 * 9, d13018, 9), 0);
  FreeLibrary(module);
}

TEST(QuadrelModule, SmallIntrinsics) {
  FakeHost host;
  quadrel_test::TwoDatabases(host);
  HMODULE module = LoadLibrary("quadrel");
  quadrel::TheApp().SetModule(module);

  // 13000: the notice, cut to the size; result 216.
  int32_t size = 8, result = 0;
  char text[64] = "unchanged";
  XILArgs a{};
  a.args[0] = &size;
  a.args[1] = text;
  a.result = &result;
  quadrel_test::CallAddin(0, &a);
  EXPECT_EQ(result, 216);
  EXPECT_EQ(std::strlen(text), 7u);

  // 13001 after an error reported quietly: category and id, no box.
  quadrel::TheApp().quiet = 1;
  quadrel::TheApp().ReportError(quadrel::kCategoryFile, 8128, false, 1);
  quadrel::TheApp().quiet = 0;
  int32_t category = 0;
  XILArgs b{};
  b.args[0] = &category;
  b.result = &result;
  quadrel_test::CallAddin(1, &b);
  EXPECT_EQ(category, 4);
  EXPECT_EQ(result, 8128);

  // 13013 then 13012.
  char name[300] = "/tmp/mine.ini";
  char answer[256] = "";
  XILArgs c{};
  c.args[0] = name;
  quadrel_test::CallAddin(13, &c);
  XILArgs d{};
  d.result = answer;
  quadrel_test::CallAddin(12, &d);
  EXPECT_STREQ(answer, "/tmp/mine.ini");
  quadrel::TheApp().ExitInstance();
  quadrel_test::CallAddin(12, &d);
  EXPECT_STREQ(answer, "VOKASAR.INI");

  // 13016 without Excel: false; 13015 posts nothing.
  uint8_t running = 7;
  XILArgs e{};
  e.result = &running;
  quadrel_test::CallAddin(16, &e);
  EXPECT_EQ(running, 0);
  XILArgs f{};
  quadrel_test::CallAddin(15, &f);

  // 13018: the association of the profile.
  char doc[MAX_PATH + 1];
  GetTempPath(sizeof doc, doc);
  std::strcat(doc, "table.xls");
  FILE* file = VokaFileOpen(doc, "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  WriteProfileString("extensions", "xls", "/opt/excel/excel.exe ^.xls");
  char program[256] = "";
  XILArgs g{};
  g.args[0] = doc;
  g.result = program;
  quadrel_test::CallAddin(18, &g);
  EXPECT_STREQ(program, "/opt/excel/excel.exe");
  WriteProfileString("extensions", "xls", nullptr);
  DeleteFile(doc);

  // The hook of index 0 asked the host for the atom type of "X".
  EXPECT_GE(host.Count(5029), 1);
  FreeLibrary(module);
}

}  // namespace
