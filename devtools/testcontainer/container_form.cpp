// The form window and its commands.
#include "devtools/testcontainer/container_form.h"

#include "platform/gdi.h"
#include "platform/ole_control.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <cstdlib>

namespace testcontainer {

namespace {

constexpr char kFormClass[] = "VokaTestForm";
constexpr LONG kVerbShow = -1;

LRESULT CALLBACK FormProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH face = CreateSolidBrush(RGB(236, 233, 216));
    FillRect(static_cast<HDC>(wp), &r, face);
    DeleteObject(face);
    return 1;
  }
  return DefWindowProcA(w, message, wp, lp);
}

// A control's own window: the child of the form at the point of the
// control's rectangle.
HWND ControlWindow(HWND form, PlacedControl* control, const RECT& r) {
  (void)control;
  POINT p{r.left + 1, r.top + 1};
  return ChildWindowFromPoint(form, p);
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// A script word without the mark of a quoted word.
std::string Plain(const std::string& w) { return !w.empty() && w[0] == '\x01' ? w.substr(1) : w; }

ContainerForm& TheForm() {
  static ContainerForm form;
  return form;
}

std::vector<std::pair<PlacedControl*, RECT>>& Placed() {
  static std::vector<std::pair<PlacedControl*, RECT>> placed;
  return placed;
}

}  // namespace

ContainerForm::~ContainerForm() {
  if (window_ != 0 && IsWindow(window_)) DestroyWindow(window_);
}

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

HRESULT ContainerForm::Show(PlacedControl* control, const RECT& r) {
  if (control == nullptr) return E_INVALIDARG;
  IOleObject* object = nullptr;
  HRESULT hr = control->Dispatch()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  IOleClientSite* site = nullptr;
  object->GetClientSite(&site);
  hr = object->DoVerb(kVerbShow, site, Window(), &r);
  if (site != nullptr) site->Release();
  object->Release();
  if (SUCCEEDED(hr)) Placed().push_back({control, r});
  Pump();
  return hr;
}

bool ContainerForm::WritePng(const std::string& path) {
  HWND w = Window();
  RedrawWindow(w, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  return VokaWriteWindowPng(w, path.c_str()) != 0;
}

bool ContainerForm::Click(PlacedControl* control, int x, int y, bool right) {
  for (const auto& p : Placed()) {
    if (p.first != control) continue;
    HWND child = ControlWindow(Window(), control, p.second);
    if (child == 0 || child == Window()) return false;
    const bool ok = VokaAgentClick(child, x, y, right ? VOKA_BUTTON_RIGHT : VOKA_BUTTON_LEFT) != 0;
    Pump();
    return ok;
  }
  return false;
}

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
    fprintf(out, *ok ? "wrote %s\n" : "error: png %s\n", Plain(w[1]).c_str());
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
  return false;
}

}  // namespace testcontainer
