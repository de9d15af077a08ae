/*
 * Gives each test an OLE 1 server class named after the process id, and puts the usual class name
 * back afterwards. Set-up shuts the running server down before it writes the keys and registers
 * the new class; tear-down shuts down before the base class closes. The helpers collect a sketch's
 * live OLE items and save window pictures.
 */
#include "draw/tests/ole_program.h"

#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server.h"
#include "core/shell/start_files.h"
#include "draw/ole_documents.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <unistd.h>

#include <cstdlib>

void OleProgramTest::SetUp() {
  BenzeneWindowTest::SetUp();
  QELOle1Shutdown();
  class_ = "VOKAServerTest" + std::to_string(getpid());
  WriteOle1ServerKeys("/usr/bin/vokadraw", class_.c_str(), "VOKA/Draw Sketch", ".skc");
  ASSERT_EQ(QELRegisterOle1Server(class_.c_str(), DrawOle1DocCallback, 1), 1);
}

void OleProgramTest::TearDown() {
  QELOle1Shutdown();
  BenzeneWindowTest::TearDown();
  SetOle1ServerClassName("VOKAServer");
}

std::vector<QELGlobalHandle> OleProgramTest::OleItems(QELWindowRecord* window) {
  std::vector<QELGlobalHandle> out;
  PushSketchWindow(window);
  if (SketchWindowData* d = LockSketchWindowData()) {
    for (int32_t i = 0; d->sketch != nullptr && i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].rec != nullptr && !(d->sketch->items[i].flags & kItemDeleted) &&
          d->sketch->items[i].type == kObjOle)
        out.push_back(GetObjExtHandle(d->sketch, i));
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  return out;
}

void KeepPicture(HWND window, const std::string& name) {
  const char* keep = std::getenv("VOKA_PNG_DIR");
  if (keep == nullptr) return;
  // RDW_UPDATENOW paints before the call returns, so the PNG shows the window's present contents.
  RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(VokaWriteWindowPng(window, (std::string(keep) + "/" + name).c_str()));
}
