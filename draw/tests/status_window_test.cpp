// The status window of the drawing program (dialog 183), opened as PL
// programs and add-ins open it: a modeless dialog of three centred lines
// that its caller fills and closes.
#include "draw/tests/draw_program.h"
#include "pl/host/pl_dialogs_stack.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/test_agent.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

class StatusWindow : public DrawProgramTest {};

TEST_F(StatusWindow, OpensWithThreeCentredLinesAndCloses) {
  ASSERT_EQ(Start(), 1);
  int32_t id = pl::OpenModelessUserDialog(0, 183);
  ASSERT_NE(id, 0);
  EXPECT_EQ(pl::OpenModelessUserDialog(0, 183), 0) << "one at a time";
  HWND status = VokaAgentFindWindow("#32770", "VOKA/Draw");
  ASSERT_NE(status, 0u);
  EXPECT_TRUE(IsWindowVisible(status));
  // MapDialogRect turns dialog units into pixels by the dialog's own font, so the 202 by 40 size
  // holds whatever that font measures. With left and top at 0, right and bottom compare directly
  // with the client rectangle.
  RECT units = {0, 0, 202, 40}, client = {};
  MapDialogRect(status, &units);
  GetClientRect(status, &client);
  EXPECT_EQ(client.right, units.right);
  EXPECT_EQ(client.bottom, units.bottom);
  const char* lines[3] = {"Installing DEMO", "Copying DEMOPROG.EPL", "2 of 6 files"};
  // Tops are screen coordinates, used only for their order: each line must start strictly below
  // the one before.
  int previousTop = -1;
  for (int i = 0; i < 3; ++i) {
    HWND line = GetDlgItem(status, 100 + i);
    ASSERT_NE(line, 0u) << 100 + i;
    // The mask drops the other style bits, such as WS_VISIBLE, before the comparison.
    EXPECT_EQ(GetWindowLongA(line, GWL_STYLE) & SS_TYPEMASK, static_cast<LONG>(SS_CENTER));
    RECT r = {};
    GetWindowRect(line, &r);
    EXPECT_GT(r.top, previousTop);
    previousTop = r.top;
    SetDlgItemTextA(status, 100 + i, lines[i]);
  }
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    mkdir(keep, 0755);
    // Paints what the new texts invalidated, so that the picture shows them.
    UpdateWindow(status);
    VokaWriteWindowPng(status, (std::string(keep) + "/draw_status_window.png").c_str());
  }
  pl::CloseModelessUserDialog(id);
  Pump();
  EXPECT_FALSE(IsWindow(status));
  // A nonzero id here shows that closing ended the refusal seen above.
  EXPECT_NE(pl::OpenModelessUserDialog(0, 183), 0) << "open again once closed";
}

}  // namespace
