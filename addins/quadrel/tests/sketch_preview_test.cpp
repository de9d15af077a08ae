// The sketch preview of the add-in's dialogs: a structure without height
// (a straight chain) is still drawn when fitted, and sketch 0 leaves only
// the background and the frame.
#include "addins/quadrel/tests/fake_host.h"

#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using quadrel_test::FakeHost;

// A metafile of a horizontal line, as the host writes a straight chain.
std::vector<uint8_t> ChainPicture() {
  HDC dc = CreateMetaFile(nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 1000, 1, nullptr);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 1000, 0);
  HMETAFILE mf = CloseMetaFile(dc);
  UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<uint8_t> bytes(16 + size, 0);
  GetMetaFileBitsEx(mf, size, bytes.data() + 16);
  DeleteMetaFile(mf);
  bytes[0] = 8;  // MM_ANISOTROPIC
  return bytes;
}

int CountInk(HWND window) {
  HDC dc = GetDC(window);
  RECT r;
  GetClientRect(window, &r);
  COLORREF background = GetSysColor(COLOR_WINDOW);
  int ink = 0;
  for (int y = r.top + 5; y < r.bottom - 5; ++y)
    for (int x = r.left + 5; x < r.right - 5; ++x)
      if (GetPixel(dc, x, y) != background) ++ink;
  ReleaseDC(window, dc);
  return ink;
}

TEST(SketchPreview, FittedChainWithoutHeightIsDrawn) {
  FakeHost host;
  quadrel_test::TwoDatabases(host);
  std::vector<uint8_t> picture = ChainPicture();
  host.extra = [&](XILArgs* r, int32_t number) {
    switch (number) {
      case 2067:
        *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(picture.size());
        *static_cast<int32_t*>(r->result) = 7001;
        return true;
      case -2:
        *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(picture.size());
        *static_cast<const uint8_t**>(r->result) = picture.data();
        return true;
      case 2071:  // left, top, right, bottom in 1/720 inch: no height
        *static_cast<double*>(r->args[1]) = 0;
        *static_cast<double*>(r->args[2]) = 100;
        *static_cast<double*>(r->args[3]) = 1000;
        *static_cast<double*>(r->args[4]) = 100;
        return true;
      default:
        return false;
    }
  };
  quadrel::CQuadrelApp app;
  app.hostCallback = FakeHost::Callback;
  HWND window = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 120, 0, 0, 0, nullptr);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(app.DrawSketchPreview(0, 5, true, 0), 0);
  EXPECT_EQ(app.DrawSketchPreview(window, 0, true, 0), 1);
  EXPECT_EQ(CountInk(window), 0);
  EXPECT_EQ(app.DrawSketchPreview(window, 5, true, 0x22), 1);
  EXPECT_GT(CountInk(window), 0);
  EXPECT_EQ(host.Count(50), 1);  // the host buffer is given back
  if (const char* keep = std::getenv("VOKA_PNG_DIR"))
    VokaWriteWindowPng(window, (std::string(keep) + "/quadrel-preview-chain.png").c_str());
  DestroyWindow(window);
}

}  // namespace
