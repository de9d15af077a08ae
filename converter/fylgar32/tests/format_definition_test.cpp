#include "converter/fylgar32/format_definition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* what;
  const char* ext_typed;  // null: left as shown
  std::string dir_typed;
  int press;  // 0: nobody answers
  int result;
  std::string want_ext, want_dir;
};

// The dialog shows the current texts; OK takes at most 4 characters of the
// extension and a whole long folder path; Cancel and an unanswered dialog
// change nothing.
TEST(FormatDefinitionDialog, OkCancelAndNobody) {
  const std::string deep = "/home/chemist/" + std::string(200, 'd') + "/pictures";
  const Case cases[] = {
      {"ok edited", "wmx", "/tmp/out", IDOK, IDOK, "wmx", "/tmp/out"},
      {"ok long", ".WMFX", deep, IDOK, IDOK, ".WMF", deep},
      {"ok emptied", "", "", IDOK, IDOK, "", ""},
      {"cancel", "zz", "/x", IDCANCEL, 0, ".WMF", "/old/place"},
      {"nobody", nullptr, "", 0, 0, ".WMF", "/old/place"},
  };
  for (const Case& c : cases) {
    VokaTestAgentEnable(c.press != 0);
    std::string shown_ext, shown_dir;
    if (c.press != 0) {
      VokaAgentWhenWindow("#32770", "Format Definition", [&](HWND dlg) {
        char buf[64] = {0};
        GetDlgItemTextA(dlg, 101, buf, sizeof buf);
        shown_ext = buf;
        GetDlgItemTextA(dlg, 102, buf, sizeof buf);
        shown_dir = buf;
        if (c.ext_typed) SetDlgItemTextA(dlg, 101, c.ext_typed);
        SetDlgItemTextA(dlg, 102, c.dir_typed.c_str());
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
      });
    }
    std::string ext = ".WMF", dir = "/old/place";
    EXPECT_EQ(FyFormatDefinitionDialog(0, &ext, &dir), c.result) << c.what;
    EXPECT_EQ(ext, c.want_ext) << c.what;
    EXPECT_EQ(dir, c.want_dir) << c.what;
    if (c.press != 0) {
      EXPECT_EQ(shown_ext, ".WMF") << c.what;
      EXPECT_EQ(shown_dir, "/old/place") << c.what;
      EXPECT_EQ(VokaAgentFailures(), 0) << c.what;
    }
    VokaAgentReset();
  }
  VokaTestAgentEnable(false);
}

}  // namespace
