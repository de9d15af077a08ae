// The splash window from the program's dialog 156 and its bitmap.
#include "core/framework/tests/framework_fixture.h"

namespace {

void Put16(std::vector<unsigned char>* out, uint32_t v) {
  out->push_back(static_cast<unsigned char>(v & 0xFF));
  out->push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Dialog 156 (an empty bordered popup) and a 40 x 30 red "SPLASH_BITMAP".
class SplashResources {
 public:
  SplashResources() {
    Put32(&dialog_, WS_POPUP | WS_BORDER | WS_VISIBLE);
    Put32(&dialog_, 0);
    Put16(&dialog_, 0);                     // no controls
    for (int i = 0; i < 4; ++i) Put16(&dialog_, i < 2 ? 0 : 20);  // x, y, cx, cy
    for (int i = 0; i < 3; ++i) Put16(&dialog_, 0);  // no menu, class or title
    Put32(&bitmap_, 40);
    Put32(&bitmap_, 40);
    Put32(&bitmap_, 30);
    Put16(&bitmap_, 1);
    Put16(&bitmap_, 24);
    for (int i = 0; i < 6; ++i) Put32(&bitmap_, 0);
    for (int i = 0; i < 40 * 30; ++i) {
      bitmap_.push_back(0);
      bitmap_.push_back(0);
      bitmap_.push_back(255);
    }
    entries_[0] = VokaResourceEntry{nullptr, 5, nullptr, 156, dialog_.data(),
                                    static_cast<uint32_t>(dialog_.size())};
    entries_[1] = VokaResourceEntry{nullptr, 2, "SPLASH_BITMAP", 0, bitmap_.data(),
                                    static_cast<uint32_t>(bitmap_.size())};
    VokaRegisterResources("", entries_, 2);
  }
  ~SplashResources() { VokaUnregisterResources(entries_); }

 private:
  std::vector<unsigned char> dialog_;
  std::vector<unsigned char> bitmap_;
  VokaResourceEntry entries_[2];
};

class SplashTest : public FrameworkTest {};

TEST_F(SplashTest, ShownAtStartSizedToItsBitmapAndClosedByTheLoop) {
  SplashResources resources;
  ASSERT_EQ(Start(), kQELInitOk);
  HWND splash = qelStartup().splash;
  ASSERT_NE(splash, 0u);
  EXPECT_FALSE(IsWindowEnabled(splash));
  RECT w{};
  GetWindowRect(splash, &w);
  EXPECT_EQ(w.right - w.left, 42);
  EXPECT_EQ(w.bottom - w.top, 32);
  InvalidateRect(splash, nullptr, TRUE);
  UpdateWindow(splash);
  HDC dc = GetDC(splash);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
  ReleaseDC(splash, dc);
  QELMainLoop();
  EXPECT_EQ(qelStartup().splash, 0u);
  EXPECT_FALSE(IsWindow(splash));
}

TEST_F(SplashTest, NoTemplateMeansNoSplash) {
  ASSERT_EQ(Start(), kQELInitOk);
  EXPECT_EQ(qelStartup().splash, 0u);
  QELCloseSplash();
}

}  // namespace
