// Clipboard text on X. The process that last put CF_TEXT on the suite's
// clipboard owns the X CLIPBOARD selection and answers TARGETS,
// UTF8_STRING, STRING and TEXT with that text (or, without CF_TEXT, with
// a text form the program offered as text: a structure's molfile). A copy
// the program renders only later (the drawing program holds a copied
// structure until its frame is left) takes the selection at once with a
// promise: the first request of another program waits until the program
// waits for input again, has the copy rendered then, and is answered
// with its text. When
// another X program owns the selection (or took it again: XFixes tells),
// opening the clipboard or asking which formats it holds empties the
// suite's store and puts that program's text there as CF_TEXT in the code
// page. Other formats stay the suite's own.
#include "platform/clipboard.h"
#include "platform/memory.h"
#include "platform/voka_home.h"
#include "x11_internal.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <chrono>
#include <cstring>

namespace voka {

namespace {

// Text larger than this is not taken from another program in one piece
// (the incremental transfer is not spoken): the clipboard then stays as
// it was.
constexpr long kMaxSelectionLongs = 1 << 20;
constexpr int kSelectionWaitMs = 2000;
bool g_importing = false;
// The promised copy is being put on the clipboard.
bool g_rendering = false;

// The suite's processes of one user share one clipboard store; the window
// that owns the selection for one of them names that store, so that the
// others know its text is already theirs.
constexpr char kStoreProperty[] = "VOKA_CLIPBOARD_STORE";

std::string StoreName() {
  std::string run = VokaRuntimeDir();
  return run.empty() ? std::string() : run + "/clipboard";
}

// Whether the selection's owner is a process of the suite with this
// process's store: what it offers is the store's text, and bringing it
// in would empty the store of every other format (the converters' marker,
// a picture) that process put there.
bool OwnerSharesOurStore(XID owner) {
  X11& x = X();
  std::string ours = StoreName();
  if (ours.empty()) return false;
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool same = XGetWindowProperty(x.dpy, owner, XInternAtom(x.dpy, kStoreProperty, False), 0, 1024, False,
                                 XA_STRING, &type, &format, &n, &after, &data) == Success &&
              data != nullptr && format == 8 && after == 0 &&
              std::string(reinterpret_cast<char*>(data), n) == ours;
  if (data != nullptr) XFree(data);
  return same;
}

void Answer(XSelectionRequestEvent* req) {
  X11& x = X();
  XSelectionEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.type = SelectionNotify;
  reply.requestor = req->requestor;
  reply.selection = req->selection;
  reply.target = req->target;
  reply.time = req->time;
  reply.property = None;
  // Old clients name no property: the target's name is used.
  Atom property = req->property != None ? req->property : req->target;
  if (x.own_selection && req->selection == x.clipboard) {
    if (req->target == x.targets) {
      Atom offered[] = {x.targets, x.utf8, XA_STRING, x.text};
      XChangeProperty(x.dpy, req->requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 4);
      reply.property = property;
    } else if (req->target == x.utf8 || req->target == XA_STRING || req->target == x.text) {
      // TEXT lets the owner choose its encoding: Latin-1, as STRING.
      Atom type = req->target == x.utf8 ? x.utf8 : XA_STRING;
      std::string bytes = x.selection_utf8;
      if (type == XA_STRING) bytes = XTextLatin1FromCodePage(VokaFromUtf8(bytes));
      XChangeProperty(x.dpy, req->requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      reply.property = property;
    }
  }
  XSendEvent(x.dpy, req->requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

// Asks the selection's owner for its text; waits a bounded time.
bool FetchText(std::string* text) {
  X11& x = X();
  XConvertSelection(x.dpy, x.clipboard, x.utf8, x.voka_sel, x.helper, CurrentTime);
  XFlush(x.dpy);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSelectionWaitMs);
  XEvent ev;
  for (;;) {
    if (XCheckTypedWindowEvent(x.dpy, x.helper, SelectionNotify, &ev)) break;
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0 || !XUp()) return false;
    pollfd p = {ConnectionNumber(x.dpy), POLLIN, 0};
    poll(&p, 1, left);
    // Other events stay queued for the message waits.
    XEventsQueued(x.dpy, QueuedAfterReading);
  }
  if (ev.xselection.property == None) return false;
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool ok = XGetWindowProperty(x.dpy, x.helper, x.voka_sel, 0, kMaxSelectionLongs, True, AnyPropertyType, &type,
                               &format, &n, &after, &data) == Success &&
            format == 8 && after == 0 && (type == x.utf8 || type == XA_STRING);
  if (ok) *text = XTextToCodePage(std::string(reinterpret_cast<char*>(data), n), type == XA_STRING);
  if (data != nullptr) XFree(data);
  return ok;
}

}  // namespace

namespace {

// Another client took the selection (or took it again): its text is new.
bool OwnerChanged(XEvent* ev) {
  X11& x = X();
  if (x.fixes_event < 0 || ev->type != x.fixes_event + XFixesSelectionNotify) return false;
  auto* n = reinterpret_cast<XFixesSelectionNotifyEvent*>(ev);
  if (n->selection == x.clipboard && n->owner != x.helper) x.imported_owner = 0;
  return true;
}

}  // namespace

bool XHandleSelectionEvent(XEvent* ev) {
  X11& x = X();
  if (OwnerChanged(ev)) return true;
  switch (ev->type) {
    case SelectionRequest:
      // Rendering runs the program's code: not here, in whatever wait or
      // peek of long work the event is read, but when the program waits
      // for input again.
      if ((x.promise != nullptr || g_rendering) && ev->xselectionrequest.selection == x.clipboard)
        x.deferred.push_back(ev->xselectionrequest);
      else
        Answer(&ev->xselectionrequest);
      return true;
    case SelectionClear:
      // A clear read after the program took the selection again (it gave it
      // up on emptying the clipboard and took it with the next text) tells
      // of the old ownership only.
      if (ev->xselectionclear.selection == x.clipboard && XGetSelectionOwner(x.dpy, x.clipboard) != x.helper) {
        x.own_selection = false;
        x.selection_utf8.clear();
        x.promise = nullptr;
        // Another program copied: what waited for our copy gets nothing.
        for (XSelectionRequestEvent& r : x.deferred) Answer(&r);
        x.deferred.clear();
      }
      return true;
    default:
      return false;
  }
}

void XForgetClipboard() {
  X11& x = X();
  x.promise = nullptr;
  if (XUp() && x.own_selection) XSetSelectionOwner(x.dpy, x.clipboard, None, CurrentTime);
  x.own_selection = false;
  x.selection_utf8.clear();
  // Who still waits for a copy that will not come is refused.
  if (XUp())
    for (XSelectionRequestEvent& r : x.deferred) Answer(&r);
  x.deferred.clear();
  if (XUp() && x.helper != 0) XDestroyWindow(x.dpy, x.helper);
  x.helper = 0;
}

void DisplayClipboardEmptied() {
  if (g_importing || !DisplayActive()) return;
  X11& x = X();
  // The promised copy is being rendered: the selection stays ours for the
  // requests that wait for it.
  if (g_rendering) {
    x.selection_utf8.clear();
    return;
  }
  // A new clipboard replaces a promised copy.
  x.promise = nullptr;
  if (x.own_selection) XSetSelectionOwner(x.dpy, x.clipboard, None, CurrentTime);
  x.own_selection = false;
  x.selection_utf8.clear();
  XFlush(x.dpy);
}

namespace {

// Takes the CLIPBOARD selection for the helper window, naming the store.
void TakeSelection() {
  X11& x = X();
  std::string store = StoreName();
  XChangeProperty(x.dpy, x.helper, XInternAtom(x.dpy, kStoreProperty, False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(store.data()), static_cast<int>(store.size()));
  XSetSelectionOwner(x.dpy, x.clipboard, x.helper, CurrentTime);
  x.own_selection = XGetSelectionOwner(x.dpy, x.clipboard) == x.helper;
  x.imported_owner = 0;
  XFlush(x.dpy);
}

}  // namespace

void DisplayClipboardTextSet(const std::string& text) {
  if (g_importing || !DisplayActive()) return;
  X11& x = X();
  x.selection_utf8 = VokaToUtf8(text.substr(0, text.find('\0')));
  if (g_rendering) return;  // the selection is already ours
  x.promise = nullptr;
  TakeSelection();
}

void DisplayClipboardPromised(void (*render)()) {
  if (g_importing || g_rendering || !DisplayActive()) return;
  X11& x = X();
  // What was offered before is not offered any more.
  x.selection_utf8.clear();
  x.promise = render;
  TakeSelection();
  if (!x.own_selection) x.promise = nullptr;
}

bool DisplayClipboardServe() {
  if (g_rendering || !DisplayActive()) return false;
  X11& x = X();
  if (x.deferred.empty()) return false;
  bool rendered = false;
  if (void (*render)() = x.promise) {
    x.promise = nullptr;
    g_rendering = true;
    render();
    g_rendering = false;
    rendered = true;
  }
  if (!XUp()) return rendered;
  // A copy without a text form leaves nothing to offer: the requests are
  // refused, and other programs find no owner, as after a copy that
  // emptied the clipboard.
  if (x.own_selection && x.selection_utf8.empty()) {
    XSetSelectionOwner(x.dpy, x.clipboard, None, CurrentTime);
    x.own_selection = false;
  }
  std::vector<XSelectionRequestEvent> waiting;
  waiting.swap(x.deferred);
  for (XSelectionRequestEvent& r : waiting) Answer(&r);
  XFlush(x.dpy);
  return rendered;
}

namespace {

bool ForeignText(std::string* text) {
  X11& x = X();
  XID owner = XGetSelectionOwner(x.dpy, x.clipboard);
  // Owner changes that came before the answer count before the owner is
  // compared.
  XEvent ev;
  while (x.fixes_event >= 0 && XCheckTypedEvent(x.dpy, x.fixes_event + XFixesSelectionNotify, &ev)) OwnerChanged(&ev);
  if (owner == None || owner == x.helper || owner == x.imported_owner) return false;
  x.imported_owner = owner;
  x.own_selection = false;
  if (OwnerSharesOurStore(owner)) return false;
  text->clear();
  if (!FetchText(text)) text->clear();
  return true;
}

}  // namespace

void DisplayClipboardOpened() {
  if (!DisplayActive() || g_importing) return;
  std::string text;
  if (!ForeignText(&text)) return;
  g_importing = true;
  EmptyClipboard();
  if (!text.empty()) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (char* p = static_cast<char*>(GlobalLock(h))) {
      memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(h);
      if (SetClipboardData(CF_TEXT, h) == 0) GlobalFree(h);
    }
  }
  g_importing = false;
}

void DisplayClipboardLook() {
  if (!DisplayActive() || g_importing) return;
  X11& x = X();
  XID owner = XGetSelectionOwner(x.dpy, x.clipboard);
  XEvent ev;
  while (x.fixes_event >= 0 && XCheckTypedEvent(x.dpy, x.fixes_event + XFixesSelectionNotify, &ev)) OwnerChanged(&ev);
  if (owner == None || owner == x.helper || owner == x.imported_owner) return;
  // Another process of the suite holding the clipboard open keeps it as
  // it is until the next look.
  if (OpenClipboard(0)) CloseClipboard();
}

}  // namespace voka
