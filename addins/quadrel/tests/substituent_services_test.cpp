// The substituent database through the add-in's host calls: the numbers
// and arguments the checks of an opened database use, and the messages a
// caller of CheckSubstituentDatabase sees.
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/substituent_services.h"
#include "addins/quadrel/tests/fake_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quadrel_test::FakeHost;

TEST(SubstituentServices, TheChecksOfASubstituentDatabaseReachTheHost) {
  FakeHost host;
  quadrel_test::TwoDatabases(host);
  quadrel_test::FakeDatabase& s = host.databases[3];
  s.name = "subst.db";
  s.fields[1] = {"Substituent", 9, 25, 0, 2, -1};
  s.fields[2] = {"Abbreviation", 1, 20, 0, -1, -1};
  int closed = 0;
  // A name of the longest length a path may have (259 characters).
  const std::string longest = "/data/" + std::string(250, 's') + ".db";
  host.extra = [&](XILArgs* r, int32_t number) {
    switch (number) {
      case 40: {
        std::string name = static_cast<const char*>(r->args[0]);
        *static_cast<uint8_t*>(r->result) = name == "/data/subst.db" || name == longest;
        return true;
      }
      case 9000:
        *static_cast<int32_t*>(r->result) = 3;
        return true;
      case 9001:
        ++closed;
        return true;
      case 9009:  // every field is a top-level one
        if (host.Active() == 3 && s.fields.count(*static_cast<int32_t*>(r->args[0])) != 0)
          *static_cast<int32_t*>(r->result) = 1;
        return true;
      case 9059:
        if (host.Active() == 3) *static_cast<int32_t*>(r->result) = 2;
        return true;
      default:
        return false;
    }
  };
  quadrel::CQuadrelApp app;
  app.hostCallback = FakeHost::Callback;
  app.quiet = 1;
  app.homeDb = app.currentDb = 1;

  // The library's reports go through the application's services (here
  // the headless record of the last one).
  quadrel::ResetLastError();
  std::string path = "/data/subst.db";
  EXPECT_EQ(quadrel::CheckSubstituentDatabase(app, path, 0, 0), 8149);
  EXPECT_EQ(path, "");
  int16_t category = 0;
  int32_t id = 0;
  quadrel::GetLastError(&category, &id);
  EXPECT_EQ(id, 8149);
  EXPECT_EQ(category, 7);
  EXPECT_EQ(closed, 1);

  s.fields[2].sibling = 3;
  s.fields[3] = {"Footnote", 2, 20, 0, -1, -1};
  path = "/data/subst.db";
  EXPECT_EQ(quadrel::CheckSubstituentDatabase(app, path, 0, 0), 1);
  EXPECT_EQ(path, "/data/subst.db");

  // A file that is nowhere is named for the program (13001).
  path = "/data/missing.db";
  EXPECT_EQ(quadrel::CheckSubstituentDatabase(app, path, 0, 0), 8000);
  EXPECT_EQ(path, "");
  EXPECT_EQ(app.lastMessageId, 8000);
  EXPECT_EQ(app.lastCategory, 7) << "a substituent database error";

  // A path of 259 characters is taken whole; a longer one is cut to its
  // first 259.
  ASSERT_EQ(longest.size(), 259u);
  path = longest;
  EXPECT_EQ(quadrel::CheckSubstituentDatabase(app, path, 0, 0), 1);
  EXPECT_EQ(path, longest);
  path = longest + std::string(41, 's');
  EXPECT_EQ(quadrel::CheckSubstituentDatabase(app, path, 0, 0), 1);
  EXPECT_EQ(path, longest);
}

}  // namespace
