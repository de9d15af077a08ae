/*
 * Exercises window classes, window data, subclassing, window text and the order of creation and
 * destruction through the Win32 calls themselves. Tests make windows with the fixture's helpers,
 * act on them, and compare return values with what the message log received. Handlers hooked in
 * per window or for the class can answer a message themselves by returning true, which is how a
 * refused creation or a window destroyed mid-message is staged. The log and the class handler are
 * shared state, so tests clear them before a step that must not see earlier entries.
 */
#include "window_test_support.h"

#include <cstring>

using namespace wintest;

namespace {

class WindowClasses : public WindowTest {};

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

TEST_F(WindowClasses, RegisterLookUpAndRefuseDuplicates) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = PlainProc;
  wc.cbWndExtra = 20;
  wc.cbClsExtra = 8;
  wc.hCursor = LoadCursorA(0, IDC_IBEAM);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszMenuName = "MainMenu";
  wc.lpszClassName = "VLTR_Test";
  ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);  // same name, same instance
  WNDCLASSA got = {};
  ASSERT_TRUE(GetClassInfoA(0, "vltr_test", &got));  // names ignore case
  EXPECT_EQ(got.style, wc.style);
  EXPECT_EQ(got.cbWndExtra, 20);
  EXPECT_EQ(got.lpfnWndProc, &PlainProc);
  EXPECT_STREQ(got.lpszMenuName, "MainMenu");
  // The cursor handle is turned back into its resource number, and 32513 is the value of
  // IDC_IBEAM.
  EXPECT_EQ(VokaCursorId(got.hCursor), 32513);
  // The atom stands in for the class name here, so creation has to reach the same registration as
  // the string lookups.
  HWND w = CreateWindowExA(0, MAKEINTRESOURCE(atom), "x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_NE(w, 0u);
  char name[32];
  // The count leaves out the terminator, and the spelling is the registered one although the
  // lookup above used lower case.
  EXPECT_EQ(GetClassNameA(w, name, sizeof name), 9);
  EXPECT_STREQ(name, "VLTR_Test");
  EXPECT_FALSE(UnregisterClassA("VLTR_Test", 0));  // a window still uses it
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("VLTR_Test", 0));
  EXPECT_FALSE(GetClassInfoA(0, "VLTR_Test", &got));
}

TEST_F(WindowClasses, SystemClassesAreThereAndCopyable) {
  WNDCLASSA wc = {};
  ASSERT_TRUE(GetClassInfoA(0, "MDICLIENT", &wc));
  EXPECT_NE(wc.lpfnWndProc, nullptr);
  EXPECT_FALSE(UnregisterClassA("MDIClient", 0));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
  // This class does exist; the refusal comes from asking for WS_CHILD with no parent.
  EXPECT_EQ(CreateWindowExA(0, "TestWindow", "", WS_CHILD, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
}

TEST_F(WindowClasses, WindowWordsKeepTheirSizes) {
  HWND w = MakeTop();  // 24 extra bytes
  EXPECT_EQ(SetWindowLongA(w, 0, -5), 0);
  EXPECT_EQ(SetWindowLongA(w, 4, 0x12345678), 0);
  EXPECT_EQ(GetWindowLongA(w, 0), -5);
  EXPECT_EQ(GetWindowLongA(w, 4), 0x12345678);
  // Offset 20 is the last that holds a whole LONG, since 20 + 4 = 24. A read at 21 would end at 25
  // and gives 0.
  EXPECT_EQ(GetWindowLongA(w, 20), 0);
  EXPECT_EQ(GetWindowLongA(w, 21), 0);  // past the end
  EXPECT_EQ(GetWindowLongA(w, 24), 0);
  // A pointer takes an 8-byte slot.
  int object = 0;
  SetWindowLongPtrA(w, 16, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrA(w, 16)), &object);
  EXPECT_EQ(GetWindowLongPtrA(w, 17), 0);  // would pass the end
  SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrA(w, GWLP_USERDATA)), &object);
  EXPECT_EQ(GetWindowLongA(w, 0), -5);  // untouched
  // WS_CAPTION is made of two bits, so the masked value is compared with the whole constant; a
  // nonzero result could come from a border alone.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(GetWindowLongA(0, 0), 0);
}

LRESULT CALLBACK g_old_proc_dummy(HWND, UINT, WPARAM, LPARAM) { return 0; }
// Starts at a dummy because Subclass is installed before the assignment in the test completes; a
// message arriving in between still has a procedure to go to.
WNDPROC g_old_proc = g_old_proc_dummy;
LRESULT CALLBACK Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return 42;
  return CallWindowProcA(g_old_proc, h, m, w, l);
}

TEST_F(WindowClasses, SubclassingChainsToTheOldProcedure) {
  HWND w = MakeTop("Sub");
  g_old_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  EXPECT_EQ(g_old_proc, &RecordingProc);
  Log().clear();
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 42);
  // An empty log shows that 42 came from Subclass alone and WM_USER was not passed on.
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0), 3);
  EXPECT_EQ(MessagesOf(w), std::vector<UINT>{WM_GETTEXTLENGTH});
}

TEST_F(WindowClasses, TextCreationAndDestructionMessages) {
  HWND parent = MakeTop("Parent");
  HWND child = MakeChild(parent, 12);
  char buf[8];
  EXPECT_EQ(GetWindowTextA(parent, buf, sizeof buf), 6);
  EXPECT_TRUE(SetWindowTextA(parent, "A much longer title"));
  // Seven characters and the terminator fill the 8 bytes; the window still keeps all 19, as the
  // length call shows.
  EXPECT_EQ(GetWindowTextA(parent, buf, sizeof buf), 7);  // cut to the buffer
  EXPECT_STREQ(buf, "A much ");
  EXPECT_EQ(GetWindowTextLengthA(parent), 19);
  EXPECT_EQ(GetDlgCtrlID(child), 12);
  EXPECT_EQ(GetDlgItem(parent, 12), child);
  std::vector<UINT> create = MessagesOf(child, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE});
  EXPECT_EQ(create, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  Log().clear();
  DestroyWindow(parent);
  std::vector<Received> order;
  for (const auto& r : Log())
    if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) order.push_back(r);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0].hwnd, parent);  // WM_DESTROY parent first
  EXPECT_EQ(order[1].hwnd, child);
  EXPECT_EQ(order[2].hwnd, child);  // WM_NCDESTROY child first
  EXPECT_EQ(order[3].hwnd, parent);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(parent));
}

TEST_F(WindowClasses, CreateRefusedByTheProcedureLeavesNoWindow) {
  ClassHandler() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  // Asked for before counting, so that a desktop window made on first request cannot appear as a
  // leaked handle.
  GetDesktopWindow();
  size_t before = voka::HandleCount(voka::HandleKind::Window);
  EXPECT_EQ(MakeTop("No"), 0u);
  EXPECT_EQ(voka::HandleCount(voka::HandleKind::Window), before);
}

}  // namespace

namespace {

class WindowLifetime : public WindowTest {};

TEST_F(WindowLifetime, AWindowMayDestroyItselfOrItsParentInsideAHandler) {
  HWND parent = MakeTop("Parent");
  HWND child = MakeChild(parent, 1);
  Handlers()[child] = [parent](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_USER) return false;
    DestroyWindow(parent);  // takes this window with it
    *r = 5;
    return true;
  };
  // The result set by the handler must survive the destruction of the very window that was
  // handling the message.
  EXPECT_EQ(SendMessageA(child, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(parent));
  HWND self = MakeTop("Self");
  Handlers()[self] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_LBUTTONDOWN) return false;
    DestroyWindow(h);
    SetWindowTextA(h, "gone");  // calls on the dead handle are refused quietly
    return true;
  };
  Pump();
  VokaAgentClick(self, 5, 5, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_FALSE(IsWindow(self));
}

TEST_F(WindowLifetime, DestroyedDuringCreationGivesNoWindow) {
  // Returning false leaves the creation result alone, so the failure comes from the window being
  // gone and not from a -1 answer.
  ClassHandler() = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_CREATE) DestroyWindow(h);
    return false;
  };
  EXPECT_EQ(MakeTop("Short"), 0u);
  // Without this reset the next windows would destroy themselves during creation too.
  ClassHandler() = nullptr;
  HWND top = MakeTop("Owner");
  HWND owned = CreateWindowExA(0, "TestWindow", "Owned", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, top, 0, 0, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  DestroyWindow(top);  // owned windows go first
  EXPECT_FALSE(IsWindow(owned));
}

}  // namespace
