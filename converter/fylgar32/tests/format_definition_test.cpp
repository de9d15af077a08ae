/*
 * Runs the dialog once per table row: a scripted step reads both fields, types new texts and
 * presses a button, then the return value and the caller's two strings are compared with the row.
 */
#include "converter/fylgar32/format_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/fylgar32/tests/dialog_script.h"

namespace {

struct Case {
  const char* what;
  const char* ext_typed;
  std::string dir_typed;
  int press;  // 0: nobody answers
  int result;
  std::string want_ext, want_dir;
};

// The dialog shows the current texts; OK takes at most 4 characters of the
// extension and a whole long folder path; Cancel and an unanswered dialog
// change nothing.
TEST(FormatDefinitionDialog, OkCancelAndNobody) {
  // 14 + 200 + 9 = 223 characters, which must come back uncut.
  const std::string deep = "/home/chemist/" + std::string(200, 'd') + "/pictures";
  const Case cases[] = {
      {"ok edited", "wmx", "/tmp/out", IDOK, IDOK, "wmx", "/tmp/out"},
      {"ok long", ".WMFX", deep, IDOK, IDOK, ".WMF", deep},
      {"ok emptied", "", "", IDOK, IDOK, "", ""},
      {"cancel", "zz", "/x", IDCANCEL, 0, ".WMF", "/old/place"},
      {"nobody", "", "", 0, 0, ".WMF", "/old/place"},
  };
  for (const Case& c : cases) {
    std::string shown_ext, shown_dir;
    // Left empty when press is 0, so RunAnswered keeps the agent off and the dialog is cancelled.
    std::function<void(HWND)> step;
    if (c.press != 0) {
      step = [&](HWND dlg) {
        // Read before the fields are overwritten below, or the starting texts would be lost.
        shown_ext = ItemText(dlg, 101);
        shown_dir = ItemText(dlg, 102);
        SetDlgItemTextA(dlg, 101, c.ext_typed);
        SetDlgItemTextA(dlg, 102, c.dir_typed.c_str());
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
      };
    }
    // Set afresh for each case, so an earlier OK cannot leak into the next.
    std::string ext = ".WMF", dir = "/old/place";
    RunAnswered("Format Definition", step, [&] {
      EXPECT_EQ(FyFormatDefinitionDialog(0, &ext, &dir), c.result) << c.what;
    });
    EXPECT_EQ(ext, c.want_ext) << c.what;
    EXPECT_EQ(dir, c.want_dir) << c.what;
    if (c.press != 0) {
      EXPECT_EQ(shown_ext, ".WMF") << c.what;
      EXPECT_EQ(shown_dir, "/old/place") << c.what;
    }
  }
}

}  // namespace
