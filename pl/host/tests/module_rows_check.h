// Runs the module rows in a running program and checks what they leave:
// the hook saw the one call of its range made for an outside caller while
// it was installed, the typed file got the creation type's extension, and
// help was asked for context 42 in the program's help file.
#pragma once

#include "core/files/resource_strings.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/host/tests/fixtures/plres_module.h"
#include "pl/host/tests/module_rows.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pl_rows {

inline void RunModuleRows(const std::string& folder, std::vector<Row> rows) {
  pl::RegisterTestResourceModule();
  pl::TestHookCalls().clear();
  std::filesystem::create_directories(folder + "/help");
  char help[40] = {};
  ASSERT_GT(QELLoadString(27, help, sizeof help), 0);
  std::ofstream(folder + "/help/" + help) << "help";
  std::ofstream(folder + "/typed.mol") << "7\n";
  VokaResetHelpRequests();
  // GetSystemDateOrder for an outside caller, as automation calls it.
  auto outside_call = [] {
    XILArgs record{};
    int32_t order = -1;
    record.result = &order;
    XILCallbackFunction(&record, 4111);
    EXPECT_GE(order, 0);
  };
  LoadRows(rows, folder + "/module_rows.epl");
  size_t hook = 0;
  while (hook < rows.size() && rows[hook].what != "hook") ++hook;
  ASSERT_LT(hook, rows.size());
  CheckRows(rows, 0, hook + 1);
  outside_call();
  CheckRows(rows, hook + 1, rows.size());
  outside_call();
  EXPECT_EQ(pl::TestHookCalls(), std::vector<int32_t>{4111});
  std::ifstream typed(folder + "/typed.log");
  std::stringstream text;
  text << typed.rdbuf();
  EXPECT_EQ(text.str(), "   12\n");
  VokaHelpRequest request{};
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(request.command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(request.data, 42u);
  EXPECT_NE(std::string(request.file).find(help), std::string::npos) << request.file;
}

}  // namespace pl_rows
