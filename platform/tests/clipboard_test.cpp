/*
 * Tests the clipboard within one process and between processes that share a home directory. For
 * the shared cases a test spawns ClipboardHelper.Peer with a role and waits for its exit code,
 * where 0 means the peer saw what it should. The clipboard can be open in one process at a time,
 * so a test closes it before a peer has to use it. A block that SetClipboardData accepts belongs
 * to the clipboard from then on and is freed when it is emptied.
 */
#include "platform/voka_home.h"
#include "home_window_test.h"
#include "process_test_support.h"
#include "window_test_support.h"

#include <sys/stat.h>

#include <cstring>

using namespace wintest;

namespace {

// Makes a block of exactly these bytes and adds no NUL, so text needs its own in the string. The
// caller owns the block until the clipboard accepts it.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// The block must hold at least n bytes. A zero handle gives a marker text, so that a missing
// format shows up in the comparison.
std::string Bytes(HGLOBAL h, size_t n) {
  if (h == 0) return "<none>";
  std::string s(static_cast<const char*>(GlobalLock(h)), n);
  GlobalUnlock(h);
  return s;
}

// The text of a block, up to its end or its first null.
std::string Text(HGLOBAL h) {
  if (h == 0) return "<none>";
  // GlobalSize may be larger than the size asked for, so the text is cut at its first null and not
  // taken by size.
  std::string s = Bytes(h, GlobalSize(h));
  return s.substr(0, s.find('\0'));
}

// The 20 bytes are 19 characters and the NUL.
const std::string kPeerText("hello from the peer", 20);
// The explicit length is needed because the data has a zero in the middle, where a plain literal
// would end.
const std::string kPeerSketch("\x01\x02\x00\x03", 4);

// The body of the spawned process. In an ordinary run the role has no clip- prefix and the test is
// skipped.
TEST(ClipboardHelper, Peer) {
  std::string role = proctest::Role();
  if (role.rfind("clip-", 0) != 0) GTEST_SKIP() << "runs only as a peer process";
  int code = 0;
  if (role == "clip-writer") {
    // Exit codes tell the parent what went wrong: 2 could not open, 3 data missing or different, 4
    // opened when it should not have, 5 data refused.
    if (!OpenClipboard(0) || !EmptyClipboard()) exit(2);
    SetClipboardData(CF_TEXT, Block(kPeerText));
    SetClipboardData(RegisterClipboardFormatA("QELText"), Block(kPeerSketch));
    CloseClipboard();
  } else if (role == "clip-reader") {
    if (!OpenClipboard(0)) exit(2);
    HGLOBAL h = GetClipboardData(CF_TEXT);
    code = (h != 0 && Bytes(h, 10) == std::string("from test", 10)) ? 0 : 3;
    CloseClipboard();
  } else if (role == "clip-try-open") {
    // Success here is being turned away, as the parent holds the clipboard open.
    code = OpenClipboard(0) ? 4 : 0;
  } else if (role.rfind("clip-replace:", 0) == 0) {
    // Reads the text, then puts other text in its place without emptying
    // the clipboard (a converter replacing one format).
    std::string text = role.substr(13);
    if (!OpenClipboard(0)) exit(2);
    HGLOBAL h = GetClipboardData(CF_TEXT);
    code = h != 0 ? 0 : 3;
    if (SetClipboardData(CF_TEXT, Block(text + '\0')) == 0) code = 5;
    CloseClipboard();
  }
  // Leaves at once, so that the parent gets this code and not the test runner's own result.
  exit(code);
}

class Clipboard : public HomeWindowTest {
 protected:
  void TearDown() override {
    // A test that stops early may leave the clipboard open. The window is 0 both when it is closed
    // and when it was opened without a window, so opening it is tried as well before the close.
    if (GetOpenClipboardWindow() != 0 || OpenClipboard(0)) CloseClipboard();
    HomeWindowTest::TearDown();
  }
};

TEST_F(Clipboard, TheClipboardOwnsTheBlocksItIsGiven) {
  HWND w = MakeTop("Owner");
  UINT sketch = RegisterClipboardFormatA("QELSK");
  // Format names are matched without regard to case, and the same name gives the same number.
  EXPECT_EQ(RegisterClipboardFormatA("qelsk"), sketch);
  EXPECT_GE(sketch, 0xC000u);
  char name[16];
  EXPECT_EQ(GetClipboardFormatNameA(sketch, name, sizeof name), 5);
  EXPECT_STREQ(name, "QELSK");
  ASSERT_TRUE(OpenClipboard(w));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL text = Block(std::string("abc", 4));
  HGLOBAL data = Block("xyz");
  // Success returns the handle itself. From here on the test must not free the block.
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  EXPECT_EQ(SetClipboardData(sketch, data), data);
  EXPECT_EQ(GetClipboardData(CF_TEXT), text);
  // Enumeration starts from 0, follows the order in which the formats were set, and ends with 0.
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), sketch);
  EXPECT_EQ(EnumClipboardFormats(sketch), 0u);
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(GetClipboardOwner(), w);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(sketch));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  // Drops earlier messages, so that the check below sees only what the second EmptyClipboard sends
  // to the owner.
  Log().clear();
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(MessagesOf(w, {WM_DESTROYCLIPBOARD}), std::vector<UINT>{WM_DESTROYCLIPBOARD});
  EXPECT_EQ(GlobalFlags(text), GMEM_INVALID_HANDLE);  // freed by the clipboard
  EXPECT_EQ(GlobalFlags(data), GMEM_INVALID_HANDLE);
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
}

TEST_F(Clipboard, CallsOutOfTurnAreRefused) {
  HGLOBAL h = Block("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), 0u);  // not open
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_EQ(SetClipboardData(CF_TEXT, 0x01000077), 0u);  // not a block
  EXPECT_EQ(SetClipboardData(0, h), 0u);
  EXPECT_EQ(GetClipboardData(CF_DIB), 0u);
  CloseClipboard();
  // None of the calls above accepted h, so it is still the test's to free.
  GlobalFree(h);
}

TEST_F(Clipboard, DelayedFormatsAreRenderedOnRequest) {
  HWND w = MakeTop("Renderer");
  Handlers()[w] = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_RENDERFORMAT) return false;
    // The handler does not open the clipboard: it runs inside GetClipboardData, whose caller
    // already has it open.
    SetClipboardData(static_cast<UINT>(wp), Block("late"));
    *r = 0;
    return true;
  };
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  // A zero handle promises the format for later, and the call hands back that same zero.
  EXPECT_EQ(SetClipboardData(CF_OEMTEXT, 0), 0u);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
  HGLOBAL got = GetClipboardData(CF_OEMTEXT);
  EXPECT_EQ(Bytes(got, 4), "late");
  // One message in all: asking whether the format is available must not have it rendered.
  EXPECT_EQ(MessagesOf(w, {WM_RENDERFORMAT}).size(), 1u);
  CloseClipboard();
}

TEST_F(Clipboard, SharedWithAnotherProcessOfTheUser) {
  // The writer has exited before anything is read, so the contents must outlive the process that
  // set them.
  ASSERT_EQ(proctest::Reap(proctest::Spawn("ClipboardHelper.Peer", "clip-writer", home_)), 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT), kPeerText.size()), kPeerText);
  UINT text_format = RegisterClipboardFormatA("QELText");
  HGLOBAL sketch = GetClipboardData(text_format);
  // The block may be rounded up, so only a lower bound is certain.
  EXPECT_EQ(GlobalSize(sketch) >= 4, true);
  EXPECT_EQ(Bytes(sketch, 4), kPeerSketch);
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), text_format);
  EXPECT_EQ(GetClipboardOwner(), 0u);  // a window of another process
  // While this process holds the clipboard open, the peer cannot open it.
  EXPECT_EQ(proctest::Reap(proctest::Spawn("ClipboardHelper.Peer", "clip-try-open", home_)), 0);
  EmptyClipboard();
  // Data that came from the peer is handed out as a local block, which the clipboard owns and
  // frees like any other.
  EXPECT_EQ(GlobalFlags(sketch), GMEM_INVALID_HANDLE);
  SetClipboardData(CF_TEXT, Block(std::string("from test", 10)));
  CloseClipboard();
  EXPECT_EQ(proctest::Reap(proctest::Spawn("ClipboardHelper.Peer", "clip-reader", home_)), 0);
  struct stat st;
  std::string dir = VokaRuntimeDir() + "/clipboard";
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  // Only the user may enter the directory or read the files, since they hold whatever was copied.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((dir + "/0000-f1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A format another process replaces without emptying the clipboard is read
// anew by a process that put it there or read it before; the formats it
// did not replace stay as they were.
TEST_F(Clipboard, AFormatAnotherProcessReplacesIsReadAnew) {
  UINT sketch_format = RegisterClipboardFormatA("QELText");
  ASSERT_TRUE(OpenClipboard(0));
  ASSERT_TRUE(EmptyClipboard());
  // Longer than any text that replaces it, so old bytes or an old length would show.
  SetClipboardData(CF_TEXT, Block(std::string("molfile\nlonger than the rest") + '\0'));
  SetClipboardData(sketch_format, Block(kPeerSketch));
  CloseClipboard();
  // The process that copied.
  ASSERT_EQ(proctest::Reap(proctest::Spawn("ClipboardHelper.Peer", "clip-replace:CCO", home_)), 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_EQ(Text(GetClipboardData(CF_TEXT)), "CCO");
  EXPECT_EQ(Bytes(GetClipboardData(sketch_format), 4), kPeerSketch);
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), sketch_format);
  CloseClipboard();
  // A process that has read it, twice over.
  for (const std::string text : {"C1CC1", "c1ccccc1"}) {
    ASSERT_EQ(proctest::Reap(proctest::Spawn("ClipboardHelper.Peer", "clip-replace:" + text, home_)), 0);
    ASSERT_TRUE(OpenClipboard(0));
    // Each round follows a read of the previous text, so a copy kept from that read would show up
    // here.
    EXPECT_EQ(Text(GetClipboardData(CF_TEXT)), text);
    EXPECT_EQ(Bytes(GetClipboardData(sketch_format), 4), kPeerSketch);
    CloseClipboard();
  }
}

}  // namespace
