// The standard dialogs a PL program shows without a template of its own,
// run from a PL program in the running program and answered through their
// controls: the open dialog cancelled and confirmed, the save dialog, the
// text prompt confirmed and cancelled. Every host that serves them runs
// the same.
#pragma once

#include "core/files/directories.h"
#include "pl/host/tests/pl_rows.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pl_rows {

// The start value of the answer, in the global string the rows pass.
inline std::string Start(const std::string& text) { return Str(text) + "  stores 256 1 1000\n"; }

// `folder` is the document folder, where the names typed go.
inline void RunStandardDialogRows(const std::string& folder, const std::string& path) {
  char remembered[300] = {};
  QELGetDirStr(remembered, kQELDirDocument);
  std::string directory = remembered;
  if (directory.empty() || directory.back() != '/') directory += '/';
  const std::string typed = folder + "/pick.epl", saved = folder + "/saved.epl";
  std::ofstream(typed) << "program";  // the open dialog takes only a file that exists
  struct Step {
    Row row;
    std::function<void(HWND)> answer;  // the dialog the row shows
  };
  std::string titleShown, promptShown, startShown;
  auto name = [](const std::string& file) {
    return [file](HWND d) {
      SetDlgItemTextA(d, edt1, file.c_str());
      VokaAgentCommand(d, IDOK);
    };
  };
  auto prompt = [&](UINT button) {
    return [&promptShown, &startShown, button](HWND d) {
      char text[256] = {};
      GetDlgItemTextA(d, 101, text, sizeof text);
      promptShown = text;
      GetDlgItemTextA(d, 102, text, sizeof text);
      startShown = text;
      SetDlgItemTextA(d, 102, "typed");
      VokaAgentCommand(d, button);
    };
  };
  const std::vector<Step> steps = {
      {{"open cancelled", Start("start.epl") + Call("OpenFileDialog", Int(46) + RefStr() + Str("Pick one"), kBool), 0},
       [&](HWND d) {
         HWND title = GetDlgItem(d, 600);
         for (const VokaWindowInfo& w : VokaAgentListWindows(d))
           if (title == 0 && w.cls == "#32770") title = GetDlgItem(w.hwnd, 600);
         char text[64] = {};
         if (title != 0) GetWindowTextA(title, text, sizeof text);
         titleShown = text;
         VokaAgentCommand(d, IDCANCEL);
       }},
      {{"still the directory and the start value", StrVarIs(directory + "start.epl"), 1}, nullptr},
      {{"open", Start("start.epl") + Call("OpenFileDialog", Int(46) + RefStr() + Str("Pick one"), kBool), 1}, name(typed)},
      {{"the name picked", StrVarIs(typed), 1}, nullptr},
      {{"save", Start("") + Call("SaveFileDialog", Int(46) + RefStr() + Str("Keep as"), kBool), 1}, name(saved)},
      {{"the name given", StrVarIs(saved), 1}, nullptr},
      {{"text prompt", Start("start") + Call("PromptTextDialog", Str("Name?") + RefStr(), kBool), 1}, prompt(99)},
      {{"the text typed", StrVarIs("typed"), 1}, nullptr},
      {{"text prompt cancelled", Start("start") + Call("PromptTextDialog", Str("Name?") + RefStr(), kBool), 0}, prompt(2)},
      {{"the answer cleared", StrVarIs(""), 1}, nullptr},
  };
  std::vector<Row> rows;
  for (const Step& s : steps) rows.push_back(s.row);
  LoadRows(rows, path);
  if (::testing::Test::HasFatalFailure()) return;
  VokaTestAgentEnable(true);
  for (size_t i = 0; i < steps.size(); ++i) {
    bool shown = false;
    if (steps[i].answer) {
      VokaAgentWhenWindow("#32770", nullptr, [&, i](HWND d) {
        shown = true;
        steps[i].answer(d);
      });
    }
    CheckRows(rows, i, i + 1);
    EXPECT_EQ(shown, steps[i].answer != nullptr) << rows[i].what;
  }
  EXPECT_EQ(titleShown, "Pick one");
  EXPECT_EQ(promptShown, "Name?");
  EXPECT_EQ(startShown, "start");
}

}  // namespace pl_rows
