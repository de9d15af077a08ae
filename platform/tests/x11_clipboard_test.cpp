// Clipboard text between the suite and other X programs, and the window
// of another X program as the foreground window.
#include "x11_test_support.h"

#include "platform/clipboard_promise.h"
#include "platform/voka_home.h"

#include <X11/Xatom.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace wintest;
using namespace xtest;

namespace {

std::string ReadProperty(Display* dpy, ::Window w, Atom prop) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(dpy, w, prop, 0, 65536, True, AnyPropertyType, &type, &format, &n, &after, &data) ==
          Success &&
      data != nullptr)
    out.assign(reinterpret_cast<char*>(data), n);
  if (data != nullptr) XFree(data);
  return out;
}

// Xlib hands 32-bit items of a property over as longs.
std::vector<Atom> ReadAtoms(Display* dpy, ::Window w, Atom prop) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> out;
  if (XGetWindowProperty(dpy, w, prop, 0, 1024, True, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
      data != nullptr && format == 32)
    for (unsigned long i = 0; i < n; ++i) out.push_back(reinterpret_cast<unsigned long*>(data)[i]);
  if (data != nullptr) XFree(data);
  return out;
}

void PutText(HWND owner, const char* text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  strcpy(static_cast<char*>(GlobalLock(h)), text);
  GlobalUnlock(h);
  EXPECT_NE(SetClipboardData(CF_TEXT, h), 0u);
  UINT marker = RegisterClipboardFormatA("FyPrivate");
  HGLOBAL m = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_NE(SetClipboardData(marker, m), 0u);
  CloseClipboard();
}

class XClipboard : public XTest {};

TEST_F(XClipboard, SuiteTextIsReadByAnXProgramAsUtf8) {
  HWND top = MakeTop("Copier");
  PutText(top, "Benz\xE8ne \x96 C6H6");
  ::Window win = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
  Atom prop = XInternAtom(dpy_, "TEST_PROP", False);
  Atom clipboard = XInternAtom(dpy_, "CLIPBOARD", False);
  XConvertSelection(dpy_, clipboard, XInternAtom(dpy_, "TARGETS", False), prop, win, CurrentTime);
  XFlush(dpy_);
  XEvent ev;
  ASSERT_TRUE(PumpUntil([&] { return XCheckTypedWindowEvent(dpy_, win, SelectionNotify, &ev) != 0; }));
  ASSERT_EQ(ev.xselection.property, prop);
  std::vector<Atom> targets = ReadAtoms(dpy_, win, prop);
  Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
  EXPECT_NE(std::find(targets.begin(), targets.end(), utf8), targets.end());
  XConvertSelection(dpy_, clipboard, utf8, prop, win, CurrentTime);
  XFlush(dpy_);
  ASSERT_TRUE(PumpUntil([&] { return XCheckTypedWindowEvent(dpy_, win, SelectionNotify, &ev) != 0; }));
  ASSERT_EQ(ev.xselection.property, prop);
  EXPECT_EQ(ReadProperty(dpy_, win, prop), "Benz\xC3\xA8ne \xE2\x80\x93 C6H6");
}

// What an X program reading CLIPBOARD as the target gets: the property's
// bytes and type; false when the owner refused.
bool AskSelection(Display* dpy, Atom target, std::string* bytes, Atom* type) {
  ::Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
  Atom prop = XInternAtom(dpy, "TEST_PROP", False);
  XConvertSelection(dpy, XInternAtom(dpy, "CLIPBOARD", False), target, prop, win, CurrentTime);
  XFlush(dpy);
  XEvent ev;
  bool answered = PumpUntil([&] { return XCheckTypedWindowEvent(dpy, win, SelectionNotify, &ev) != 0; });
  bool ok = answered && ev.xselection.property == prop;
  if (ok) {
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    ok = XGetWindowProperty(dpy, win, prop, 0, 65536, True, AnyPropertyType, type, &format, &n, &after, &data) ==
         Success;
    if (data != nullptr) bytes->assign(reinterpret_cast<char*>(data), n);
    if (data != nullptr) XFree(data);
  }
  XDestroyWindow(dpy, win);
  return ok;
}

void PutFormat(HWND owner, UINT format, const char* text, bool empty = true) {
  ASSERT_TRUE(OpenClipboard(owner));
  if (empty) EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  strcpy(static_cast<char*>(GlobalLock(h)), text);
  GlobalUnlock(h);
  EXPECT_NE(SetClipboardData(format, h), 0u);
  CloseClipboard();
}

// A structure copied as a molfile (a registered text form, no CF_TEXT)
// reaches other X programs as text, in each text target they ask for;
// CF_TEXT set beside it wins; a copy with no text at all leaves them
// nothing rather than the text of an older copy.
TEST_F(XClipboard, ATextFormReachesXProgramsAsTextInEachTarget) {
  HWND top = MakeTop("Copier");
  UINT molfile = RegisterClipboardFormatA("FyMolfile");
  VokaClipboardOfferAsText(molfile);
  PutFormat(top, molfile, "Ph\xE9nol\r\n  -ISIS-\r\nM  END\r\n");
  Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
  Atom text = XInternAtom(dpy_, "TEXT", False);
  struct Case {
    Atom target;
    Atom type;
    const char* bytes;
  };
  const Case cases[] = {
      {utf8, utf8, "Ph\xC3\xA9nol\r\n  -ISIS-\r\nM  END\r\n"},
      {XA_STRING, XA_STRING, "Ph\xE9nol\r\n  -ISIS-\r\nM  END\r\n"},
      {text, XA_STRING, "Ph\xE9nol\r\n  -ISIS-\r\nM  END\r\n"},
  };
  for (const Case& c : cases) {
    std::string got;
    Atom type = None;
    ASSERT_TRUE(AskSelection(dpy_, c.target, &got, &type)) << XGetAtomName(dpy_, c.target);
    EXPECT_EQ(got, c.bytes);
    EXPECT_EQ(type, c.type);
  }
  std::string got;
  Atom type = None;
  ASSERT_TRUE(AskSelection(dpy_, XInternAtom(dpy_, "TARGETS", False), &got, &type));
  EXPECT_EQ(got.size(), 4u);  // four atoms: TARGETS, UTF8_STRING, STRING, TEXT

  // Plain text beside the molfile is what X programs get.
  PutFormat(top, CF_TEXT, "phenol", false);
  ASSERT_TRUE(AskSelection(dpy_, utf8, &got, &type));
  EXPECT_EQ(got, "phenol");
  PutFormat(top, molfile, "M  END\r\n", false);
  ASSERT_TRUE(AskSelection(dpy_, utf8, &got, &type));
  EXPECT_EQ(got, "phenol");

  // A copy without text: nobody offers the old text any more.
  PutFormat(top, RegisterClipboardFormatA("FyPrivate"), "x");
  XSync(dpy_, False);
  EXPECT_EQ(XGetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False)), None);
}

// What a copy the program renders on request puts on the clipboard, and
// how often it was asked to.
struct Promised {
  static HWND owner;
  static UINT format;
  static const char* text;
  static int renders;
  static void Render() {
    ++renders;
    PutFormat(owner, format, text);
  }
};
HWND Promised::owner = 0;
UINT Promised::format = 0;
const char* Promised::text = "";
int Promised::renders = 0;

// A copy the program renders only later (the drawing program holds a
// copied structure until its frame is left) is offered to X programs at
// once, in place of the text copied before; the first request has it
// rendered, once, and every text target answers with its text form. A
// promised copy without a text form refuses them and leaves no owner.
TEST_F(XClipboard, APromisedCopyIsOfferedAtOnceAndRenderedWhenAsked) {
  HWND top = MakeTop("Copier");
  UINT molfile = RegisterClipboardFormatA("FyMolfile");
  VokaClipboardOfferAsText(molfile);
  Atom clipboard = XInternAtom(dpy_, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
  PutFormat(top, CF_TEXT, "typed text");
  Promised::owner = top;
  Promised::format = molfile;
  Promised::text = "\n  copy\n\nM  END\n";
  Promised::renders = 0;
  VokaClipboardPromise(Promised::Render);
  XSync(dpy_, False);
  EXPECT_NE(XGetSelectionOwner(dpy_, clipboard), None);
  EXPECT_EQ(Promised::renders, 0);
  for (Atom target : {utf8, XA_STRING, XInternAtom(dpy_, "TEXT", False)}) {
    std::string got;
    Atom type = None;
    ASSERT_TRUE(AskSelection(dpy_, target, &got, &type)) << XGetAtomName(dpy_, target);
    EXPECT_EQ(got, Promised::text);
  }
  EXPECT_EQ(Promised::renders, 1);

  // A later copy replaces the offer, also one with nothing to offer as text.
  Promised::format = RegisterClipboardFormatA("FyPrivate");
  VokaClipboardPromise(Promised::Render);
  std::string got;
  Atom type = None;
  EXPECT_FALSE(AskSelection(dpy_, utf8, &got, &type)) << got;
  EXPECT_EQ(Promised::renders, 2);
  XSync(dpy_, False);
  EXPECT_EQ(XGetSelectionOwner(dpy_, clipboard), None);

  // The program renders the copy itself first (its frame was left): the
  // promise is kept by that, not rendered again.
  Promised::format = molfile;
  Promised::text = "M  END\n";
  VokaClipboardPromise(Promised::Render);
  Promised::Render();
  ASSERT_TRUE(AskSelection(dpy_, utf8, &got, &type));
  EXPECT_EQ(got, "M  END\n");
  EXPECT_EQ(Promised::renders, 3);
}

TEST_F(XClipboard, XProgramTextReadsAsCodePageTextAndEmptiesTheSuiteClipboard) {
  HWND top = MakeTop("Paster");
  PutText(top, "old");
  // An en dash and a-umlaut are in the code page; the smiling face is not;
  // what follows a NUL is no text.
  ClipboardOfferer other(server_.Name(), std::string("Ethanol \xE2\x80\x93 \xC3\xA4 \xE2\x98\xBA\0tail", 19));
  ASSERT_TRUE(OpenClipboard(top));
  HGLOBAL h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, 0u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "Ethanol \x96 \xE4 ?");
  GlobalUnlock(h);
  // Taking the selection emptied the suite's clipboard: its marker went.
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatA("FyPrivate")));
  CloseClipboard();
  HWND owner = GetClipboardOwner();
  EXPECT_NE(owner, 0u);
  EXPECT_NE(owner, top);
  EXPECT_FALSE(IsWindow(owner));
}

// A program asks which formats the clipboard holds before it opens it (a
// paste item enabled, a converter deciding whether to convert): text
// another X program copied is already there as CF_TEXT.
TEST_F(XClipboard, XProgramTextIsSeenBeforeTheClipboardIsOpened) {
  HWND top = MakeTop("Asker");
  PutText(top, "old");
  UINT marker = RegisterClipboardFormatA("FyPrivate");
  ASSERT_TRUE(IsClipboardFormatAvailable(marker));
  ClipboardOfferer other(server_.Name(), "CCO");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(marker));
  EXPECT_EQ(CountClipboardFormats(), 1);
  ASSERT_TRUE(OpenClipboard(top));
  HGLOBAL h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, 0u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "CCO");
  GlobalUnlock(h);
  CloseClipboard();
}

// An editor copies twice from one window: the second text replaces the
// first on the suite's clipboard too.
TEST_F(XClipboard, XProgramCopyingAgainFromTheSameWindowIsSeenAgain) {
  HWND top = MakeTop("Paster");
  ClipboardOfferer editor(server_.Name(), "CCO");
  auto text = [&] {
    std::string got;
    if (!OpenClipboard(top)) return got;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      got = static_cast<const char*>(GlobalLock(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
    return got;
  };
  EXPECT_EQ(text(), "CCO");
  editor.CopyAgain("c1ccccc1");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(text(), "c1ccccc1");
  editor.CopyAgain("CC(=O)O");
  EXPECT_EQ(text(), "CC(=O)O");
}

// Another process of the suite took the selection when it put its text in
// the store this process shares: opening the clipboard keeps the store as
// that process left it (its marker with it). A suite process of another
// store is another program: its text is brought in.
TEST_F(XClipboard, SuiteProcessOfTheSameStoreOwningTheSelectionLeavesTheStoreAsItIs) {
  HWND top = MakeTop("Second process");
  UINT marker = RegisterClipboardFormatA("FyPrivate");
  struct Case {
    std::string store;
    bool kept;
  };
  for (const Case& c : {Case{VokaRuntimeDir() + "/clipboard", true}, Case{"/elsewhere/clipboard", false}}) {
    PutText(top, "CCO");
    ClipboardOfferer suite(server_.Name(), "CCO", c.store);
    ASSERT_TRUE(OpenClipboard(top));
    EXPECT_EQ(IsClipboardFormatAvailable(marker) != FALSE, c.kept) << c.store;
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, 0u);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "CCO");
    GlobalUnlock(h);
    CloseClipboard();
  }
}

TEST_F(XClipboard, AnotherProgramsActiveWindowIsTheForegroundWindow) {
  HWND top = MakeTop("Watcher");
  ASSERT_NE(Shown(top), 0u);
  ::Window win = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 300, 300, 100, 50, 0, 0, 0);
  const char title[] = "FOREIGN TEST";
  XStoreName(dpy_, win, title);
  XChangeProperty(dpy_, win, XInternAtom(dpy_, "_NET_WM_NAME", False), XInternAtom(dpy_, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(title), 12);
  XMapWindow(dpy_, win);
  XSync(dpy_, False);
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy_, win, &a) && a.map_state == IsViewable;
  }));
  XSetInputFocus(dpy_, win, RevertToParent, CurrentTime);
  XSync(dpy_, False);
  HWND fg = 0;
  ASSERT_TRUE(PumpUntil([&] { return (fg = GetForegroundWindow()) != top && fg != 0; }));
  char text[64] = {};
  EXPECT_EQ(GetWindowTextA(fg, text, sizeof text), 12);
  EXPECT_STREQ(text, "FOREIGN TEST");
  EXPECT_EQ(GetWindowTextLengthA(fg), 12);
  EXPECT_EQ(GetParent(fg), 0u);
  EXPECT_NE(GetWindowThreadProcessId(fg, nullptr), GetCurrentThreadId());
  // No message ever goes to it.
  EXPECT_FALSE(PostMessageA(fg, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(fg, WM_GETTEXTLENGTH, 0, 0), 0);
}

}  // namespace
