// The form window and its commands.
#include "devtools/testcontainer/container_form.h"

#include "platform/charset.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/metafile.h"
#include "platform/ole_control.h"
#include "platform/ole_embedding.h"
#include "platform/printer.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <cstdlib>
#include <map>

namespace testcontainer {

namespace {

// Gives placed controls a real window to live in and runs the script commands that show, print,
// capture, click and activate them. A control either makes its own child window or, when it
// answers the show verb with E_NOTIMPL, is painted by the form through IViewObject. Tables shared
// by the window procedure and the form's methods hold the active objects, the drawn controls and
// the placements. Show records a placement that Click and RunVerb look up later, so a control must
// be shown before it can be clicked. No message loop runs here, so methods that cause window
// messages drain the queue themselves.
constexpr char kFormClass[] = "VokaTestForm";
constexpr LONG kVerbShow = -1;

// The control active in place on each form, with the menu it showed.
struct ActiveObject {
  HMENU menu = 0;
  HWND window = 0;
};

std::map<HWND, ActiveObject>& ActiveObjects() {
  static std::map<HWND, ActiveObject> active;
  return active;
}

// Looks at the direct submenus only. An invalid menu has a count of -1, so the loop does not run
// and the answer is false.
bool IsObjectPopup(HMENU menu, HMENU popup) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i)
    if (GetSubMenu(menu, i) == popup) return true;
  return false;
}

// A control without a window of its own, drawn by the form in its
// rectangle; its notices of a changed drawing repaint that rectangle.
class ViewSink final : public IAdviseSink {
 public:
  ViewSink(HWND form, const RECT& r) : form_(form), rect_(r) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IAdviseSink)) return E_NOINTERFACE;
    *out = static_cast<IAdviseSink*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied first because the member is gone after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  void OnDataChange(FORMATETC*, STGMEDIUM*) override {}
  void OnViewChange(DWORD, LONG) override {
    // A control can outlive the form's window and still send notices, hence the check.
    if (IsWindow(form_)) InvalidateRect(form_, &rect_, TRUE);
  }
  void OnRename(void*) override {}
  void OnSave() override {}
  void OnClose() override {}

 private:
  // Private, so that an object can end only through Release and cannot be put on the stack.
  ~ViewSink() = default;
  // The creator holds the first reference; ForgetDrawnControls gives it back.
  ULONG refs_ = 1;
  HWND form_;
  RECT rect_;
};

// Owns one reference to the view and one to the sink, both released by ForgetDrawnControls.
struct DrawnControl {
  HWND form;
  RECT rect;
  IViewObject* view;
  ViewSink* sink;
};

std::vector<DrawnControl>& Drawn() {
  static std::vector<DrawnControl> drawn;
  return drawn;
}

void PaintDrawnControls(HWND form) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint are needed even when the form has no drawn controls: they validate the
  // window, and without them WM_PAINT would keep coming back.
  HDC dc = BeginPaint(form, &ps);
  for (const DrawnControl& d : Drawn())
    if (d.form == form) d.view->Draw(1, dc, &d.rect);
  EndPaint(form, &ps);
}

void ForgetDrawnControls(HWND form) {
  auto& drawn = Drawn();
  for (auto it = drawn.begin(); it != drawn.end();) {
    if (it->form != form) {
      ++it;
      continue;
    }
    // The advise link is cut while both objects are still held, so the view cannot notify a sink
    // that has been freed.
    it->view->SetAdvise(1, nullptr);
    it->view->Release();
    it->sink->Release();
    it = drawn.erase(it);
  }
}

// While an object is active in place, the popups of its menu and the menu commands go to its
// window. All other messages are the form's own.
LRESULT CALLBACK FormProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  auto active = ActiveObjects().find(w);
  if (active != ActiveObjects().end() && IsWindow(active->second.window)) {
    const ActiveObject& a = active->second;
    if (message == WM_INITMENUPOPUP && IsObjectPopup(a.menu, static_cast<HMENU>(wp)))
      return SendMessageA(a.window, message, wp, lp);
    // A zero lp marks a command from a menu or an accelerator. Notifications from child controls
    // carry their window handle there and stay with the form.
    if (message == WM_COMMAND && lp == 0) return SendMessageA(a.window, message, wp, lp);
  }
  if (message == WM_DESTROY) {
    // The menu is the control's: it does not go with the form.
    ::SetMenu(w, 0);
    ActiveObjects().erase(w);
    ForgetDrawnControls(w);
  }
  if (message == WM_PAINT) {
    PaintDrawnControls(w);
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH face = CreateSolidBrush(RGB(236, 233, 216));
    FillRect(static_cast<HDC>(wp), &r, face);
    DeleteObject(face);
    // Nonzero tells the system that the background has been erased.
    return 1;
  }
  return DefWindowProcA(w, message, wp, lp);
}

// A control's own window: the child of the form at the point of the
// control's rectangle.
HWND ControlWindow(HWND form, PlacedControl* control, const RECT& r) {
  (void)control;
  // One pixel inside the corner. Where no child lies at that point the result is the form itself,
  // which Click checks for.
  POINT p{r.left + 1, r.top + 1};
  return ChildWindowFromPoint(form, p);
}

// Handles what is queued and returns; it does not wait for further messages.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

constexpr DWORD kContentAspect = 1;
constexpr int kHimetricPerInch = 2540;

int DisplayPpi(int axis) {
  // An information context is enough to ask for device capabilities. Without a display, or with a
  // useless answer, 96 is assumed.
  HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  int ppi = display != 0 ? GetDeviceCaps(display, axis) : 0;
  if (display != 0) DeleteDC(display);
  return ppi > 0 ? ppi : 96;
}

// The caller must release the view. Null means there is no control or it does not offer
// IViewObject.
IViewObject* ViewOf(PlacedControl* control) {
  IViewObject* view = nullptr;
  if (control == nullptr ||
      FAILED(control->Dispatch()->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))))
    return nullptr;
  return view;
}

// A script word without the mark of a quoted word.
std::string Plain(const std::string& w) { return !w.empty() && w[0] == '\x01' ? w.substr(1) : w; }

std::vector<std::pair<PlacedControl*, RECT>>& Placed() {
  static std::vector<std::pair<PlacedControl*, RECT>> placed;
  return placed;
}

// The script's form. The tables its window procedure reads are made first,
// so that they are destroyed after it: the form's window goes when the
// program ends, and its last messages still look into them.
ContainerForm& TheForm() {
  ActiveObjects();
  Drawn();
  Placed();
  static ContainerForm form;
  return form;
}

}  // namespace

// A zero menu ends the activation: the entry goes, so FormProc stops forwarding, and the form
// loses its menu bar.
void ShowObjectMenu(HWND form, HMENU menu, HWND activeObject) {
  if (menu == 0) ActiveObjects().erase(form);
  else ActiveObjects()[form] = ActiveObject{menu, activeObject};
  ::SetMenu(form, menu);
}

ContainerForm::~ContainerForm() {
  // The window may already be gone, since closing it destroys it through DefWindowProcA.
  if (window_ != 0 && IsWindow(window_)) DestroyWindow(window_);
}

// Makes the window on first use and again after it was closed. The class is registered once for
// the process; a failed registration is tried again on the next call.
HWND ContainerForm::Window() {
  if (window_ != 0 && IsWindow(window_)) return window_;
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FormProc;
    wc.lpszClassName = kFormClass;
    wc.hCursor = LoadCursorA(0, IDC_ARROW);
    registered = RegisterClassA(&wc) != 0;
  }
  window_ = CreateWindowExA(0, kFormClass, "VOKA Test Container", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                            0, 0, 640, 420, 0, 0, 0, nullptr);
  return window_;
}

// Agrees on a size with the control, runs its show verb and falls back to drawing it in the form.
// The asked size is only a proposal; the rectangle recorded is the one really used.
HRESULT ContainerForm::Show(PlacedControl* control, const RECT& asked) {
  if (control == nullptr) return E_INVALIDARG;
  IOleObject* object = nullptr;
  HRESULT hr = control->Dispatch()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  RECT r = asked;
  // OLE extents are in hundredths of a millimetre, 2540 to the inch: 192 pixels at 96 per inch
  // become 5080.
  SIZEL extent{MulDiv(r.right - r.left, kHimetricPerInch, DisplayPpi(LOGPIXELSX)),
               MulDiv(r.bottom - r.top, kHimetricPerInch, DisplayPpi(LOGPIXELSY))};
  // The extent is read back because a control may settle on another size. If it keeps 2540 when
  // asked for 5080, the rectangle shrinks to 96 pixels at 96 per inch. When either call fails or
  // the size is not positive, the asked rectangle stays.
  if (SUCCEEDED(object->SetExtent(kContentAspect, &extent)) &&
      SUCCEEDED(object->GetExtent(kContentAspect, &extent)) && extent.cx > 0 && extent.cy > 0) {
    r.right = r.left + MulDiv(extent.cx, DisplayPpi(LOGPIXELSX), kHimetricPerInch);
    r.bottom = r.top + MulDiv(extent.cy, DisplayPpi(LOGPIXELSY), kHimetricPerInch);
  }
  IOleClientSite* site = nullptr;
  object->GetClientSite(&site);
  hr = object->DoVerb(kVerbShow, site, Window(), &r);
  // A control that makes no window of its own (one invisible at run time,
  // seen at design time) is drawn by the form.
  IViewObject* view = hr == E_NOTIMPL ? ViewOf(control) : nullptr;
  if (view != nullptr) {
    ViewSink* sink = new ViewSink(Window(), r);
    view->SetAdvise(kContentAspect, sink);
    // The references to view and sink pass to the table here, so neither is released in this
    // method.
    Drawn().push_back(DrawnControl{Window(), r, view, sink});
    InvalidateRect(Window(), &r, TRUE);
    hr = S_OK;
  }
  if (site != nullptr) site->Release();
  object->Release();
  // Only a control that was shown gets a placement, so Click finds no entry after a failure.
  if (SUCCEEDED(hr)) Placed().push_back({control, r});
  Pump();
  return hr;
}

// A control that was never shown gives an empty rectangle, which RunVerb turns into a null pointer
// for DoVerb.
RECT ContainerForm::Placement(PlacedControl* control) const {
  for (const auto& p : Placed())
    if (p.first == control) return p.second;
  return RECT{0, 0, 0, 0};
}

HRESULT ContainerForm::Print(PlacedControl* control, const RECT& bounds, std::string* file) {
  IViewObject* view = ViewOf(control);
  if (view == nullptr) return E_NOINTERFACE;
  // This result stands when the printer cannot be opened or the document or page cannot be
  // started.
  HRESULT hr = E_FAIL;
  HDC printer = CreateDCA("pdf", "VOKA PDF", nullptr, nullptr);
  DOCINFOA doc{sizeof(DOCINFOA), control->Name().c_str(), nullptr, nullptr, 0};
  if (printer != 0 && StartDocA(printer, &doc) > 0 && StartPage(printer) > 0) {
    // The form's pixels become printer pixels of the same length on paper.
    const int px = GetDeviceCaps(printer, LOGPIXELSX), py = GetDeviceCaps(printer, LOGPIXELSY);
    const int sx = DisplayPpi(LOGPIXELSX), sy = DisplayPpi(LOGPIXELSY);
    // With a printer of 300 pixels per inch and a screen of 96, an edge at 192 moves to 600.
    RECT r{MulDiv(bounds.left, px, sx), MulDiv(bounds.top, py, sy), MulDiv(bounds.right, px, sx),
           MulDiv(bounds.bottom, py, sy)};
    hr = view->Draw(kContentAspect, printer, &r);
    EndPage(printer);
    EndDoc(printer);
    char path[MAX_PATH + 1] = {};
    if (file != nullptr && VokaLastPrintFile(path, sizeof path)) *file = path;
  }
  if (printer != 0) DeleteDC(printer);
  view->Release();
  return hr;
}

// On return the caller owns *out and must delete it, even after an error: a drawing that failed
// halfway still leaves a metafile.
HRESULT ContainerForm::Snapshot(PlacedControl* control, const RECT& bounds, HMETAFILE* out) {
  *out = 0;
  IViewObject* view = ViewOf(control);
  if (view == nullptr) return E_NOINTERFACE;
  HDC dc = CreateMetaFileA(nullptr);
  HRESULT hr = dc != 0 ? view->Draw(kContentAspect, dc, &bounds) : E_FAIL;
  // CloseMetaFile also ends the device context, so there is no DeleteDC here.
  if (dc != 0) *out = CloseMetaFile(dc);
  view->Release();
  if (SUCCEEDED(hr) && *out == 0) hr = E_FAIL;
  return hr;
}

bool ContainerForm::WritePng(const std::string& path) {
  HWND w = Window();
  // Repaints the form and its children at once, so that the picture shows their present state and
  // not what was last on screen.
  RedrawWindow(w, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  return VokaWriteWindowPng(w, path.c_str()) != 0;
}

// The names are copied before the object is released, so the list stays valid on its own. A verb
// without a name gets an empty string, and true with an empty list is possible.
bool ContainerForm::Verbs(PlacedControl* control, std::vector<std::pair<LONG, std::string>>* verbs) {
  verbs->clear();
  IOleObject* object = nullptr;
  if (control == nullptr ||
      FAILED(control->Dispatch()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))))
    return false;
  const OLEVERB* table = nullptr;
  ULONG count = 0;
  const bool ok = SUCCEEDED(object->EnumVerbs(&table, &count));
  for (ULONG i = 0; ok && i < count; ++i)
    verbs->emplace_back(table[i].lVerb, table[i].lpszVerbName != nullptr ? table[i].lpszVerbName : "");
  object->Release();
  return ok;
}

HRESULT ContainerForm::RunVerb(PlacedControl* control, LONG verb) {
  IOleObject* object = nullptr;
  if (control == nullptr) return E_INVALIDARG;
  HRESULT hr = control->Dispatch()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  IOleClientSite* site = nullptr;
  // GetClientSite hands over a reference, so the site is released after the verb; it may be null.
  object->GetClientSite(&site);
  RECT r = Placement(control);
  hr = object->DoVerb(verb, site, Window(), r.right > r.left ? &r : nullptr);
  if (site != nullptr) site->Release();
  object->Release();
  Pump();
  return hr;
}

bool ContainerForm::Click(PlacedControl* control, int x, int y, bool right) {
  for (const auto& p : Placed()) {
    if (p.first != control) continue;
    HWND child = ControlWindow(Window(), control, p.second);
    // Refuses a control that the form draws, since no child window lies there to take the click.
    if (child == 0 || child == Window()) return false;
    const bool ok = VokaAgentClick(child, x, y, right ? VOKA_BUTTON_RIGHT : VOKA_BUTTON_LEFT) != 0;
    Pump();
    return ok;
  }
  return false;
}

// The return value tells whether the word was a form command, and *ok whether it succeeded. A
// command with missing words therefore returns true with *ok false, after printing the reason.
bool RunFormCommand(TestContainer* form, const std::vector<std::string>& w, FILE* out, bool* ok) {
  if (w.empty()) return false;
  const std::string cmd = Plain(w[0]);
  *ok = false;
  if (cmd == "show") {
    if (w.size() < 6) {
      fprintf(out, "error: show needs 5 words\n");
      return true;
    }
    PlacedControl* c = form->Find(Plain(w[1]));
    // The script gives a position and a size, while RECT wants edges: 10 20 100 50 becomes right
    // 110 and bottom 70.
    const int x = atoi(w[2].c_str()), y = atoi(w[3].c_str()), cx = atoi(w[4].c_str()), cy = atoi(w[5].c_str());
    HRESULT hr = c != nullptr ? TheForm().Show(c, RECT{x, y, x + cx, y + cy}) : E_INVALIDARG;
    *ok = SUCCEEDED(hr);
    if (*ok) fprintf(out, "shown %s\n", Plain(w[1]).c_str());
    else fprintf(out, "error: show %s: 0x%08X\n", Plain(w[1]).c_str(), static_cast<unsigned>(hr));
    return true;
  }
  if (cmd == "png") {
    if (w.size() < 2) {
      fprintf(out, "error: png needs 1 word\n");
      return true;
    }
    *ok = TheForm().WritePng(Plain(w[1]));
    // Both formats take the same single argument, so one call serves success and failure.
    fprintf(out, *ok ? "wrote %s\n" : "error: png %s\n", Plain(w[1]).c_str());
    return true;
  }
  if (cmd == "print" || cmd == "snapshot") {
    const bool print = cmd == "print";
    // The count includes the command word itself, which the message leaves out again.
    const size_t need = print ? 4 : 5;
    if (w.size() < need) {
      fprintf(out, "error: %s needs %zu words\n", cmd.c_str(), need - 1);
      return true;
    }
    PlacedControl* c = form->Find(Plain(w[1]));
    // A snapshot has its file name before the size, so its width and height stand one word later
    // than those of a print.
    const size_t at = print ? 2 : 3;
    const RECT r{0, 0, atoi(w[at].c_str()), atoi(w[at + 1].c_str())};
    if (print) {
      std::string file;
      *ok = c != nullptr && SUCCEEDED(TheForm().Print(c, r, &file));
      if (*ok) fprintf(out, "printed %s to %s\n", Plain(w[1]).c_str(), file.c_str());
    } else {
      HMETAFILE picture = 0;
      *ok = c != nullptr && SUCCEEDED(TheForm().Snapshot(c, r, &picture)) &&
            VokaWritePlaceableMetaFile(picture, Plain(w[2]).c_str(), &r, 96);
      // Deleted whether or not the file was written, as Snapshot may hand over a picture even when
      // it fails.
      if (picture != 0) DeleteMetaFile(picture);
      if (*ok) fprintf(out, "wrote %s\n", Plain(w[2]).c_str());
    }
    if (!*ok) fprintf(out, "error: %s %s\n", cmd.c_str(), Plain(w[1]).c_str());
    return true;
  }
  if (cmd == "verbs" || cmd == "verb") {
    const size_t need = cmd == "verbs" ? 2 : 3;
    // Too few words and an unknown name both end as null, so one message covers them.
    PlacedControl* c = w.size() >= need ? form->Find(Plain(w[1])) : nullptr;
    if (c == nullptr) {
      fprintf(out, "error: %s needs a placed control%s\n", cmd.c_str(), need == 3 ? " and a verb" : "");
      return true;
    }
    if (cmd == "verb") {
      const HRESULT hr = TheForm().RunVerb(c, atol(w[2].c_str()));
      *ok = SUCCEEDED(hr);
      if (*ok) fprintf(out, "ran verb %s of %s\n", w[2].c_str(), Plain(w[1]).c_str());
      else fprintf(out, "error: verb %s of %s: 0x%08X\n", w[2].c_str(), Plain(w[1]).c_str(), static_cast<unsigned>(hr));
      return true;
    }
    std::vector<std::pair<LONG, std::string>> verbs;
    *ok = TheForm().Verbs(c, &verbs);
    if (!*ok) fprintf(out, "error: %s lists no verbs\n", Plain(w[1]).c_str());
    for (const auto& v : verbs) fprintf(out, "  %ld %s\n", static_cast<long>(v.first), v.second.c_str());
    return true;
  }
  if (cmd == "click") {
    if (w.size() < 4) {
      fprintf(out, "error: click needs 3 words\n");
      return true;
    }
    PlacedControl* c = form->Find(Plain(w[1]));
    *ok = c != nullptr && TheForm().Click(c, atoi(w[2].c_str()), atoi(w[3].c_str()), w.size() > 4 && Plain(w[4]) == "right");
    if (!*ok) fprintf(out, "error: click %s\n", Plain(w[1]).c_str());
    return true;
  }
  // Not a form command: *ok is false by now, and the caller can try the word elsewhere.
  return false;
}

}  // namespace testcontainer
