// Fuzz target: the last-table entry a database keeps as user data. The
// input's first line is the entry's name ("_<size>"), the rest its data.
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/table_commands.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/tests/fake_host.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class SilentApp : public quadrel::CQuadrelApp {
 protected:
  int ShowMessageBox(const char*, UINT) override { return IDOK; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t line = input.find('\n');
  quadrel_test::FakeHost host;
  quadrel_test::TwoDatabases(host);
  auto& fields = host.databases[1].fields;
  fields[0] = quadrel_test::FakeField{"Record", 8, 0, -1, -1, 1};
  fields[1] = quadrel_test::FakeField{"ID", 3, 6, 0, -1, -1};
  host.databases[1].userData.push_back(quadrel_test::FakeUserData{
      1001, input.substr(0, line), line == std::string::npos ? "" : input.substr(line + 1),
      "Last SAR Table"});
  SilentApp app;
  app.quiet = 1;
  app.hostCallback = quadrel_test::FakeHost::Callback;
  app.homeDb = app.currentDb = 1;
  quadrel::CFieldTree tree(app);
  tree.BuildFieldTree();
  quadrel::CTableDefinition definition(app);
  quadrel::LoadLastTable(app, definition, tree);
  return 0;
}
