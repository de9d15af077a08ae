// Clipboard text on X. The process that last put CF_TEXT on the suite's
// clipboard owns the X CLIPBOARD selection and answers TARGETS,
// UTF8_STRING, STRING and TEXT with that text (or, without CF_TEXT, with
// a text form the program offered as text: a structure's molfile). When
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
      Answer(&ev->xselectionrequest);
      return true;
    case SelectionClear:
      if (ev->xselectionclear.selection == x.clipboard) {
        x.own_selection = false;
        x.selection_utf8.clear();
      }
      return true;
    default:
      return false;
  }
}

void XForgetClipboard() {
  X11& x = X();
  if (XUp() && x.own_selection) XSetSelectionOwner(x.dpy, x.clipboard, None, CurrentTime);
  x.own_selection = false;
  x.selection_utf8.clear();
  if (XUp() && x.helper != 0) XDestroyWindow(x.dpy, x.helper);
  x.helper = 0;
}

void DisplayClipboardEmptied() {
  if (g_importing || !DisplayActive()) return;
  X11& x = X();
  if (x.own_selection) XSetSelectionOwner(x.dpy, x.clipboard, None, CurrentTime);
  x.own_selection = false;
  x.selection_utf8.clear();
  XFlush(x.dpy);
}

void DisplayClipboardTextSet(const std::string& text) {
  if (g_importing || !DisplayActive()) return;
  X11& x = X();
  x.selection_utf8 = VokaToUtf8(text.substr(0, text.find('\0')));
  std::string store = StoreName();
  XChangeProperty(x.dpy, x.helper, XInternAtom(x.dpy, kStoreProperty, False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(store.data()), static_cast<int>(store.size()));
  XSetSelectionOwner(x.dpy, x.clipboard, x.helper, CurrentTime);
  x.own_selection = XGetSelectionOwner(x.dpy, x.clipboard) == x.helper;
  x.imported_owner = 0;
  XFlush(x.dpy);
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
