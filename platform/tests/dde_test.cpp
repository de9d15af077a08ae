// Plain DDE between two processes: a peer process answers INITIATE,
// EXECUTE (sending a report INITIATE back while the client's EXECUTE waits
// for nothing), POKE and REQUEST; the blocks and atoms cross over.
#include "platform/dde.h"
#include "platform/voka_home.h"
#include "process_test_support.h"
#include "home_window_test.h"
#include "window_test_support.h"

#include <string>
#include <vector>

using namespace wintest;

namespace {

std::string AtomName(ATOM a) {
  char buf[256];
  GlobalGetAtomNameA(a, buf, sizeof buf);
  return buf;
}

// Copies the text up to its NUL, starting skip bytes in, so a DATA or POKE block can be read past
// its header. A block that cannot be locked gives an empty string.
std::string BlockText(HGLOBAL h, size_t skip = 0) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p ? std::string(p + skip) : std::string();
  GlobalUnlock(h);
  return s;
}

HGLOBAL Block(const std::string& bytes) {
  // The extra zeroed byte is the terminator: the copy below fills only bytes.size() bytes, and
  // BlockText relies on the NUL after them.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, bytes.size() + 1);
  memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// A DATA or POKE block: flag word, format, then the text.
HGLOBAL DataBlock(WORD flags, const std::string& text) {
  // Both header words are stored low byte first. DDE_FRESPONSE | DDE_FRELEASE is 0x3000 and
  // becomes 00 30; CF_TEXT is 1, so the high byte of the format stays 0.
  std::string head(4, '\0');
  head[0] = static_cast<char>(flags & 0xFF);
  head[1] = static_cast<char>(flags >> 8);
  head[2] = static_cast<char>(CF_TEXT);
  return Block(head + text);
}

// The peer: service "fylgar", topic "system", window titled "vokadraw".
std::string g_poked;
// In each DDE message wParam is the partner's window, which is where the answers go. The ACK to an
// INITIATE is sent, the later answers are posted.
LRESULT CALLBACK ServerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  HWND client = static_cast<HWND>(wp);
  switch (m) {
    case WM_DDE_INITIATE:
      // This compares spelling, although atoms ignore case. An atom keeps the spelling it was
      // first added with, so a client has to add "FYLGAR" in capitals before any other form
      // exists.
      if (AtomName(LOWORD(lp)) == "FYLGAR" && AtomName(HIWORD(lp)) == "system")
        SendMessageA(client, WM_DDE_ACK, h, MAKELPARAM(GlobalAddAtomA("fylgar"), GlobalAddAtomA("system")));
      return 0;
    case WM_DDE_EXECUTE: {
      // The report goes to the sender's process while the command waits.
      ATOM app = GlobalAddAtomA("NuvSuccess");
      // The command text travels back as the topic atom, which shows the client that its block
      // could be read in this process.
      ATOM topic = GlobalAddAtomA(BlockText(static_cast<HGLOBAL>(lp)).c_str());
      // Sending rather than posting makes the order certain: the client has handled the report
      // before the ACK below is even queued.
      SendMessageA(client, WM_DDE_INITIATE, h, MAKELPARAM(app, topic));
      // The ACK hands the command block back to the client, which frees it; the peer must not.
      PostMessageA(client, WM_DDE_ACK, h, PackDDElParam(WM_DDE_ACK, DDE_FACK, static_cast<UINT_PTR>(lp)));
      return 0;
    }
    case WM_DDE_POKE: {
      UINT_PTR data = 0, item = 0;
      UnpackDDElParam(m, lp, &data, &item);
      g_poked = BlockText(static_cast<HGLOBAL>(data), DDE_DATA_OFFSET);
      const auto* flags = static_cast<const uint8_t*>(GlobalLock(static_cast<HGLOBAL>(data)));
      // DDE_FRELEASE makes the receiver the owner of the block. Text and flags are both read
      // before the free, since the handle is dead after it.
      bool release = (flags[1] << 8 | flags[0]) & DDE_FRELEASE;
      GlobalUnlock(static_cast<HGLOBAL>(data));
      if (release) GlobalFree(static_cast<HGLOBAL>(data));
      PostMessageA(client, WM_DDE_ACK, h, PackDDElParam(WM_DDE_ACK, DDE_FACK, item));
      return 0;
    }
    case WM_DDE_REQUEST: {
      HGLOBAL data = DataBlock(DDE_FRESPONSE | DDE_FRELEASE, g_poked + " back");
      // Once posted, the DATA block belongs to the client because of DDE_FRELEASE. If the post
      // fails, nobody else will free it, so it is freed here.
      if (!PostMessageA(client, WM_DDE_DATA, h, PackDDElParam(WM_DDE_DATA, data, HIWORD(lp))))
        GlobalFree(data);
      return 0;
    }
    case WM_DDE_TERMINATE:
      // A TERMINATE is answered with a TERMINATE; the quit message then ends the loop in the
      // Server test with exit code 0.
      PostMessageA(client, WM_DDE_TERMINATE, h, 0);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

TEST(DdeHelper, Server) {
  // In an ordinary test run this is skipped; it does its work only in a process spawned with the
  // role "dde-server".
  if (proctest::Role() != "dde-server") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(15000);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ServerProc;
  wc.lpszClassName = "DdePeer";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // Class and title matter: the clients look for exactly this pair to learn that the peer is
  // ready.
  HWND w = CreateWindowExA(0, "DdePeer", "vokadraw", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
  ASSERT_NE(w, 0u);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  DestroyWindow(w);
  // Leaves the process at once with the quit code, which the spawning test reads through Reap.
  exit(static_cast<int>(m.wParam));
}

class Dde : public HomeWindowTest {
 protected:
  void SetUp() override {
    HomeWindowTest::SetUp();
    VokaSetIdleWait(10000);
  }
  void TearDown() override {
    VokaSetIdleWait(0);
    HomeWindowTest::TearDown();
  }
  // Pumps until the condition holds or the queue stays dry.
  static bool PumpUntil(const std::function<bool()>& done) {
    MSG m;
    // The condition is tested before each GetMessageA, so something already recorded ends the pump
    // without waiting for another message.
    while (!done()) {
      if (!GetMessageA(&m, 0, 0, 0)) return false;
      DispatchMessageA(&m);
    }
    return true;
  }
};

TEST_F(Dde, ConversationWithAnotherProcess) {
  pid_t pid = proctest::Spawn("DdeHelper.Server", "dde-server", home_);
  ASSERT_GT(pid, 0);
  // An INITIATE is broadcast once and not repeated, so the peer's window has to exist before it
  // goes out.
  ASSERT_TRUE(proctest::WaitFor([] { return FindWindowA("DdePeer", "vokadraw") != 0; }));
  struct Seen {
    UINT msg;
    HWND from;
    LPARAM lp;
  };
  std::vector<Seen> seen;
  HWND client = MakeTop("DDE Client", WS_OVERLAPPEDWINDOW);
  Handlers()[client] = [&, client](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (m < WM_DDE_FIRST || m > WM_DDE_LAST) return false;
    // The broadcast reaches this window too, with itself as sender; counting it would spoil the
    // size checks below.
    if (static_cast<HWND>(wp) == client) return false;  // our own broadcast
    seen.push_back({m, static_cast<HWND>(wp), lp});
    *r = 0;
    return true;
  };
  // The service name is upper case, the topic not: atoms ignore case.
  ATOM app = GlobalAddAtomA("FYLGAR"), topic = GlobalAddAtomA("system");
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, client, MAKELPARAM(app, topic));
  // No pumping is needed here: the peer sends its ACK from inside the broadcast, so it is recorded
  // before SendMessageA returns.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].msg, static_cast<UINT>(WM_DDE_ACK));
  HWND server = seen[0].from;
  char title[32];
  GetWindowTextA(server, title, sizeof title);
  EXPECT_STREQ(title, "vokadraw");
  DWORD server_pid = 0;
  GetWindowThreadProcessId(server, &server_pid);
  EXPECT_EQ(server_pid, static_cast<DWORD>(pid));
  // The peer added "fylgar" in small letters and still got the atom of "FYLGAR".
  EXPECT_EQ(LOWORD(seen[0].lp), app);
  EXPECT_EQ(AtomName(HIWORD(seen[0].lp)), "system");

  // EXECUTE: the report INITIATE arrives first, then the ACK returns our
  // own command block.
  HGLOBAL commands = Block("[report]");
  seen.clear();
  ASSERT_TRUE(PostMessageA(server, WM_DDE_EXECUTE, client, static_cast<LPARAM>(commands)));
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty() && seen.back().msg == WM_DDE_ACK; }));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].msg, static_cast<UINT>(WM_DDE_INITIATE));
  EXPECT_EQ(AtomName(LOWORD(seen[0].lp)), "NuvSuccess");
  EXPECT_EQ(AtomName(HIWORD(seen[0].lp)), "[report]");
  // In the ACK to an EXECUTE the second half is the command block, not an item atom.
  UINT_PTR status = 0, returned = 0;
  UnpackDDElParam(WM_DDE_ACK, seen[1].lp, &status, &returned);
  EXPECT_EQ(status, static_cast<UINT_PTR>(DDE_FACK));
  EXPECT_EQ(returned, static_cast<UINT_PTR>(commands));
  EXPECT_EQ(BlockText(commands), "[report]");
  GlobalFree(commands);

  // POKE, then REQUEST: the peer's DATA block is a block of ours.
  ATOM item = GlobalAddAtomA("molfile");
  seen.clear();
  // DDE_FRELEASE leaves the freeing of this block to the peer, so the client does not touch it
  // again.
  ASSERT_TRUE(PostMessageA(server, WM_DDE_POKE, client,
                           PackDDElParam(WM_DDE_POKE, DataBlock(DDE_FRELEASE, "CCO"), item)));
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0].msg, static_cast<UINT>(WM_DDE_ACK));
  seen.clear();
  ASSERT_TRUE(PostMessageA(server, WM_DDE_REQUEST, client, MAKELPARAM(CF_TEXT, item)));
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  ASSERT_EQ(seen[0].msg, static_cast<UINT>(WM_DDE_DATA));
  UINT_PTR data = 0, data_item = 0;
  UnpackDDElParam(WM_DDE_DATA, seen[0].lp, &data, &data_item);
  EXPECT_EQ(data_item, item);
  EXPECT_EQ(BlockText(static_cast<HGLOBAL>(data), DDE_DATA_OFFSET), "CCO back");
  // The peer set DDE_FRELEASE on its answer, so the client owns the block now; GlobalFree returns
  // 0 when it succeeds.
  EXPECT_EQ(GlobalFree(static_cast<HGLOBAL>(data)), 0u);

  seen.clear();
  ASSERT_TRUE(PostMessageA(server, WM_DDE_TERMINATE, client, 0));
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0].msg, static_cast<UINT>(WM_DDE_TERMINATE));
  EXPECT_EQ(proctest::Reap(pid), 0);
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(topic);
  GlobalDeleteAtom(item);
}

TEST_F(Dde, GlobalAtomsAreSharedAndCounted) {
  ATOM a = GlobalAddAtomA("Vokadraw");
  // Named atoms start at 0xC000; below that lie the integer atoms, so "#42" is simply atom 42.
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtomA("VOKADRAW"), a);
  EXPECT_EQ(GlobalFindAtomA("vokadraw"), a);
  EXPECT_EQ(AtomName(a), "Vokadraw");
  EXPECT_EQ(GlobalAddAtomA("#42"), 42);
  EXPECT_EQ(AtomName(42), "#42");
  GlobalDeleteAtom(a);
  EXPECT_EQ(GlobalFindAtomA("vokadraw"), a);  // one add left
  GlobalDeleteAtom(a);
  EXPECT_EQ(GlobalFindAtomA("vokadraw"), 0);
  EXPECT_EQ(GlobalAddAtomA(""), 0);
  EXPECT_EQ(GlobalAddAtomA("tab\there"), 0);
  // Another process sees the same atom for the same name.
  ATOM mine = GlobalAddAtomA("shared name");
  pid_t pid = fork();
  // The child reports through its exit code and leaves with _exit, so it does not run the rest of
  // the tests or their cleanup a second time.
  if (pid == 0) _exit(GlobalFindAtomA("SHARED NAME") == mine ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DdeParams, PackKeepsBothHalves) {
  // The first value needs all 32 bits, as a block handle may; MAKELPARAM would cut it to 16, which
  // is why packing goes through its own call.
  LPARAM lp = PackDDElParam(WM_DDE_DATA, 0xFFFFFFF0u, 0xC001);
  UINT_PTR lo = 0, hi = 0;
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_DATA, lp, &lo, &hi));
  EXPECT_EQ(lo, 0xFFFFFFF0u);
  EXPECT_EQ(hi, 0xC001u);
  EXPECT_TRUE(FreeDDElParam(WM_DDE_DATA, lp));
}

}  // namespace
