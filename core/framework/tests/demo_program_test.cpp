// A framework program as a person would see it: a frame with two MDI
// children that draw lines, shapes and hatch fills, listed and driven by
// the test agent, and written out as a PNG picture.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

// The child windows' paint callback draws a fixed picture here, and the test below starts the
// framework, opens two such children and tiles them. It checks that the agent lists both, queues a
// click and a menu command, runs the main loop and counts what the first child received. Last it
// writes the frame to a PNG and checks the file's signature. In the drawing, the erase comes
// before virtual coordinates are switched on, so its 2000 is not in virtual units, where it would
// span only about 133 pixels at 15 units each.
void DrawPicture(QELWindowRecord* record) {
  RECT area{};
  QELBeginPaint(record, &area);
  COLORREF white = RGB(255, 255, 255);
  QELSetBackground(&white);
  RECT all{0, 0, 2000, 2000};
  QELEraseRect(&all);

  // Virtual units: 7200 across 480 pixels, as a sketch window at 100 %.
  RECT local{0, 0, 479, 479};
  RECT virt{0, 0, 7200, 7200};
  QELSetVirtualCoords(record, &local, &virt);
  QELSetVirtualOn();

  const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 200)};
  // The lines fan out: the first falls from 300 to 600, the last from 900 to 1800.
  for (int i = 0; i < 3; ++i) {
    QELPenAttribute(0, &colours[i], PS_SOLID);
    QELMoveTo(300, 300 + i * 300);
    QELLineTo(3000, 600 + i * 600);
  }
  QELDefaultPenColor();
  RECT box{300, 1500, 1800, 2700};
  QELFrameRect(&box);
  RECT oval{2100, 1500, 3600, 2700};
  QELFrameOval(&oval);
  RECT round{3900, 1500, 5400, 2700};
  QELFrameRoundRect(&round, 300, 300);

  // Each cell is 750 wide with a gap of 150, so style 7 spans 4800 to 5550. The colour index is
  // style % 3: style 2 is blue, 3 red, 4 green.
  for (int style = 2; style <= 7; ++style) {
    COLORREF c = colours[style % 3];
    QELFillAttribute(style, &c);
    RECT cell{300 + (style - 2) * 900, 3000, 1050 + (style - 2) * 900, 3750};
    QELPaintRect(&cell);
  }
  COLORREF fill = RGB(255, 200, 0);
  QELFillAttribute(1, &fill);
  // The points are listed in the order that makes the edges cross; listed around the rim they
  // would give a pentagon.
  POINT star[] = {{1200, 4200}, {1500, 5100}, {600, 4500}, {1800, 4500}, {900, 5100}};
  QELPaintPolygon(star, 5);
  QELFillAttribute(5, &colours[2]);
  RECT ellipse{2400, 4200, 4200, 5100};
  QELPaintOval(&ellipse);

  QELSetVirtualOff();
  QELEndPaint(record);
}

// Painting is handled here and not passed on; every other message goes to AgreeingCallback.
int32_t SketchCallback(QELEvent* event) {
  if (event->message == WM_PAINT) {
    DrawPicture(event->record);
    return 0;
  }
  return AgreeingCallback(event);
}

std::string ProgramFolder() {
  char path[4096] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminator, so the length it returns sets the string's end. On failure the
  // path is ".", which has no slash and so comes back whole as the folder.
  std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(".");
  return exe.substr(0, exe.find_last_of('/'));
}

bool IsPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, 8);
  // The letters follow one leading byte in the signature. A missing or shorter file fails the
  // count.
  return in.gcount() == 8 && std::string(head + 1, 3) == "PNG";
}

class DemoProgramTest : public FrameworkTest {};

TEST_F(DemoProgramTest, FrameWithTwoChildrenIsListedDrivenAndPictured) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  QELSetMenuMessageProc(RecordingCallback);
  QELWindowRecord* first = NewChild(SketchCallback, "Sketch one");
  QELWindowRecord* second = NewChild(SketchCallback, "Sketch two");
  ASSERT_TRUE(first && second);
  SendMessageA(qelFramework().mdi_client, WM_MDITILE, 0, 0);

  std::vector<VokaWindowInfo> children = VokaAgentListWindows(qelFramework().mdi_client);
  std::vector<std::string> titles;
  for (const VokaWindowInfo& info : children) {
    // Other window classes in the list are skipped, and the titles are looked up without regard to
    // order.
    if (info.cls == "VLTR_CHILD") titles.push_back(info.text);
  }
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Sketch one"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Sketch two"), titles.end());

  // The agent clicks into the first child and chooses a menu command.
  VokaAgentAddStep([first] { VokaAgentClick(first->window, 40, 40, VOKA_BUTTON_LEFT); }, "click");
  VokaAgentAddStep([] { VokaAgentCommand(QELGetFrameHandle(), 600); }, "command");
  // Both steps are queued beforehand, since the checks below run only after the loop has returned.
  QELMainLoop();
  EXPECT_EQ(CountEvents(QELM_MOUSEDOWN, first), 1);
  // The command is sent to the frame but expected at the first child, the one clicked in the step
  // before.
  EXPECT_EQ(CountEvents(WM_COMMAND, first), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);

  std::string picture = home_.File("frame.png");
  ASSERT_TRUE(VokaWriteWindowPng(QELGetFrameHandle(), picture.c_str()));
  EXPECT_TRUE(IsPng(picture));
  // A copy beside the test program for people to look at.
  std::string kept = ProgramFolder() + "/framework_demo.png";
  // The result is not checked, so a folder that cannot be written does not fail the test.
  VokaWriteWindowPng(QELGetFrameHandle(), kept.c_str());
  VokaTestAgentEnable(false);
}

}  // namespace
