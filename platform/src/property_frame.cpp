// Property pages bound by name, and their frame.
#include "platform/property_frame.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/ole_control.h"
#include "platform/windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Fills the controls of property pages from an object's IDispatch properties, writes edited values
// back, and runs the dialog that holds the pages. This helper does both the reads and the writes:
// it widens the name, looks up its DISPID and invokes it, naming the argument DISPID_PROPERTYPUT
// when a value is passed, as a put requires. The dialog's state is a Frame on the stack of
// VokaShowPropertyFrame, which FrameProc reaches through DWLP_USER. Select creates and loads a
// page when it is first shown, and ApplyAll checks the numbers on the opened pages before
// ApplyBindings writes them.
HRESULT Property(IDispatch* object, const char* name, WORD flags, VARIANT* value, VARIANT* result) {
  std::vector<OLECHAR> wide;
  for (const char* p = name; *p; ++p) wide.push_back(static_cast<OLECHAR>(static_cast<unsigned char>(*p)));
  wide.push_back(0);
  LPOLESTR names[1] = {wide.data()};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{value, value != nullptr ? &put : nullptr, value != nullptr ? 1u : 0u, value != nullptr ? 1u : 0u};
  return object->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

// The buffer starts zeroed, so a window that gives no text yields an empty string. At most 1023
// characters come back.
std::string Text(HWND w) {
  char buffer[1024] = {};
  GetWindowTextA(w, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

bool VokaPropertyPageLoad(HWND page, IDispatch* object, const std::vector<VokaPropBinding>& bindings) {
  bool ok = true;
  for (const VokaPropBinding& b : bindings) {
    VARIANT v;
    VariantInit(&v);
    // A property that cannot be read leaves its control as it was; the remaining bindings are
    // still loaded, and the result is false.
    if (FAILED(Property(object, b.property, DISPATCH_PROPERTYGET, nullptr, &v))) {
      ok = false;
      continue;
    }
    HWND c = GetDlgItem(page, b.control);
    VARIANT converted;
    VariantInit(&converted);
    if (b.kind == VOKA_DDP_CHECK) {
      // The conversion stands left of && so that it still runs after an earlier binding has
      // failed.
      ok = SUCCEEDED(VariantChangeType(&converted, &v, 0, VT_BOOL)) && ok;
      CheckDlgButton(page, b.control, converted.boolVal != 0 ? BST_CHECKED : BST_UNCHECKED);
    } else if (b.kind == VOKA_DDP_LISTINDEX) {
      ok = SUCCEEDED(VariantChangeType(&converted, &v, 0, VT_I4)) && ok;
      SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(converted.lVal), 0);
    } else {
      ok = SUCCEEDED(VariantChangeType(&converted, &v, 0, VT_BSTR)) && ok;
      char text[1024] = {};
      // After a failed conversion there is no BSTR to read, and the control is given empty text.
      if (converted.vt == VT_BSTR) VokaBstrToAnsi(converted.bstrVal, text, sizeof text);
      SetWindowTextA(c, text);
    }
    VariantClear(&converted);
    VariantClear(&v);
  }
  return ok;
}

namespace {

// The text of a control bound as a number, checked: empty when it holds
// one, else what the user is told.
const char* NumberProblem(const std::string& text, VokaPropKind kind) {
  char* end = nullptr;
  if (kind == VOKA_DDP_LONG || kind == VOKA_DDP_SHORT) {
    strtol(text.c_str(), &end, 10);
    // The whole text must be consumed: "12" passes, "12a" and "1.5" do not. Empty text needs its
    // own test, because strtol then stops at the terminator as it does after a good number.
    return text.empty() || *end != '\0' ? "Please enter an integer." : "";
  }
  if (kind == VOKA_DDP_DOUBLE) {
    strtod(text.c_str(), &end);
    return text.empty() || *end != '\0' ? "Please enter a number." : "";
  }
  return "";
}

// Writes the bound values; the first control whose value did not convert
// or was refused in *failed (0 when none).
bool ApplyBindings(HWND page, IDispatch* object, const std::vector<VokaPropBinding>& bindings, int* failed) {
  bool ok = true;
  // Keeps only the first failing control, while the loop goes on to write the other bindings.
  auto fail = [&ok, failed](int control) {
    if (ok && failed != nullptr) *failed = control;
    ok = false;
  };
  for (const VokaPropBinding& b : bindings) {
    HWND c = GetDlgItem(page, b.control);
    VARIANT v;
    VariantInit(&v);
    const std::string text = Text(c);
    char* end = nullptr;
    switch (b.kind) {
      case VOKA_DDP_CHECK:
        v.vt = VT_BOOL;
        v.boolVal = IsDlgButtonChecked(page, b.control) == BST_CHECKED ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case VOKA_DDP_LISTINDEX:
        v.vt = VT_I4;
        // With nothing selected, CB_GETCURSEL returns CB_ERR, so -1 is what gets written to the
        // property.
        v.lVal = static_cast<LONG>(SendMessageA(c, CB_GETCURSEL, 0, 0));
        break;
      case VOKA_DDP_LONG:
      case VOKA_DDP_SHORT: {
        const long n = strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0') {
          fail(b.control);
          // Goes on to the next binding, not just out of the switch, so the property is not put.
          // Nothing has been allocated in v yet.
          continue;
        }
        v.vt = b.kind == VOKA_DDP_SHORT ? VT_I2 : VT_I4;
        if (b.kind == VOKA_DDP_SHORT) v.iVal = static_cast<SHORT>(n);
        else v.lVal = static_cast<LONG>(n);
        break;
      }
      case VOKA_DDP_DOUBLE: {
        const double d = strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') {
          fail(b.control);  // a value that is no number is not written
          continue;
        }
        v.vt = VT_R8;
        v.dblVal = d;
        break;
      }
      default:
        v.vt = VT_BSTR;
        v.bstrVal = VokaSysAllocStringA(text.c_str());
        break;
    }
    if (FAILED(Property(object, b.property, DISPATCH_PROPERTYPUT, &v, nullptr))) fail(b.control);
    // Frees the BSTR made for text bindings, whether or not the object accepted the value.
    VariantClear(&v);
  }
  return ok;
}

}  // namespace

bool VokaPropertyPageApply(HWND page, IDispatch* object, const std::vector<VokaPropBinding>& bindings) {
  return ApplyBindings(page, object, bindings, nullptr);
}

namespace {

// The page's hook sees commands, owner drawing and the end of the window.
INT_PTR CALLBACK PageProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_INITDIALOG) {
    // lp is the VokaPropertyPage given at creation. Messages that arrive before this find a null
    // pointer and are left to default handling.
    SetWindowLongPtrA(w, DWLP_USER, lp);
    return TRUE;
  }
  auto* page = reinterpret_cast<VokaPropertyPage*>(GetWindowLongPtrA(w, DWLP_USER));
  if (page == nullptr || !page->message) return FALSE;
  if (message == WM_COMMAND || message == WM_DRAWITEM || message == WM_DESTROY) {
    page->message(w, message, wp, lp);
    // The hook is told of WM_DESTROY, but FALSE lets the dialog's normal destruction handling
    // continue.
    return message == WM_DESTROY ? FALSE : TRUE;
  }
  return FALSE;
}

// windows runs parallel to pages, with 0 for a page that has not been created; current is -1 until
// one is selected. The object and the pages are borrowed, not owned.
struct Frame {
  IDispatch* object;
  std::vector<VokaPropertyPage>* pages;
  std::vector<HWND> windows;
  int current = -1;
};

// Tab buttons have the ids kFirstTab + index, so command 102 selects the page at index 2.
constexpr int kFirstTab = 100, kApply = 12321;

// Pages left behind are hidden, not destroyed, so their edits survive a change of tab and are
// still applied later.
void Select(HWND frame, Frame* f, int index) {
  if (index < 0 || index >= static_cast<int>(f->pages->size())) return;
  if (f->current >= 0 && f->windows[static_cast<size_t>(f->current)] != 0)
    ShowWindow(f->windows[static_cast<size_t>(f->current)], SW_HIDE);
  // A reference, so the new window is stored in the frame. If creation fails the entry stays 0,
  // and selecting the page again retries it.
  HWND& w = f->windows[static_cast<size_t>(index)];
  if (w == 0) {
    RECT r{6, 24, 0, 0};
    // Turns dialog units into pixels. The tab buttons span units 4 to 18, so a page starting at 24
    // lies below them.
    MapDialogRect(frame, &r);
    w = VokaCreatePropertyPage(frame, &(*f->pages)[static_cast<size_t>(index)], f->object, r.left, r.top);
  }
  if (w != 0) ShowWindow(w, SW_SHOW);
  f->current = index;
}

// Tells the user what is wrong with a value, on its page, and puts the
// focus on its control.
void ShowProblem(HWND frame, Frame* f, size_t page, int control, const char* message) {
  // The page must be visible before its control can usefully take the focus.
  Select(frame, f, static_cast<int>(page));
  char caption[256] = {};
  GetWindowTextA(frame, caption, sizeof caption);
  MessageBoxA(frame, message, caption, MB_OK | MB_ICONEXCLAMATION);
  HWND c = GetDlgItem(f->windows[page], control);
  if (c != 0) {
    SetFocus(c);
    // Selects the whole text so that typing replaces the bad value.
    SendMessageA(c, EM_SETSEL, 0, -1);
  }
}

// Applies every opened page. A number that is none is said before anything
// is written; a value the object refuses is said after the others were
// written. False when the user was told of a problem (the frame stays).
bool ApplyAll(HWND frame, Frame* f) {
  for (size_t i = 0; i < f->windows.size(); ++i) {
    // A page that was never opened has no controls and so no edits to write.
    if (f->windows[i] == 0) continue;
    VokaPropertyPage& p = (*f->pages)[i];
    // Runs before the page's bindings are read, so whatever the hook puts into the controls is
    // checked and written too.
    if (p.applying) p.applying(f->windows[i]);
    for (const VokaPropBinding& b : p.bindings) {
      const char* problem = NumberProblem(Text(GetDlgItem(f->windows[i], b.control)), b.kind);
      if (*problem != '\0') {
        ShowProblem(frame, f, i, b.control, problem);
        return false;
      }
    }
  }
  // A second loop, so that a bad number on the last page stops the writing of the first one as
  // well.
  for (size_t i = 0; i < f->windows.size(); ++i) {
    if (f->windows[i] == 0) continue;
    int failed = 0;
    if (!ApplyBindings(f->windows[i], f->object, (*f->pages)[i].bindings, &failed) && failed != 0) {
      ShowProblem(frame, f, i, failed, "Invalid property value.");
      return false;
    }
  }
  return true;
}

INT_PTR CALLBACK FrameProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  auto* f = reinterpret_cast<Frame*>(GetWindowLongPtrA(w, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(w, DWLP_USER, lp);
      f = reinterpret_cast<Frame*>(lp);
      // Must come before Select, which indexes windows by page.
      f->windows.assign(f->pages->size(), 0);
      Select(w, f, 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (id == IDOK) {
        // OK closes the frame only when everything was applied; after a problem it stays open for
        // correction.
        if (ApplyAll(w, f)) EndDialog(w, IDOK);
      } else if (id == IDCANCEL) {
        // Values already written with Apply are not taken back.
        EndDialog(w, IDCANCEL);
      } else if (id == kApply) {
        ApplyAll(w, f);
      } else if (id >= kFirstTab && id < kFirstTab + static_cast<int>(f->pages->size())) {
        Select(w, f, id - kFirstTab);
      }
      return TRUE;
    }
    default: break;
  }
  return FALSE;
}

}  // namespace

// PageProc keeps the page pointer, so the page must stay at the same address while the window
// exists; growing the vector that holds it could break that.
HWND VokaCreatePropertyPage(HWND parent, VokaPropertyPage* page, IDispatch* object, int x, int y) {
  HWND w = VokaCreateDialogTemplate(0, page->dialog.data(), page->dialog.size(), parent, PageProc,
                                    reinterpret_cast<LPARAM>(page));
  if (w == 0) return 0;
  // The dialog becomes a borderless child before SetParent, so that it sits inside the frame and x
  // and y count from the parent's client area.
  SetWindowLongPtrA(w, GWL_STYLE, (GetWindowLongPtrA(w, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION)) | WS_CHILD);
  SetParent(w, parent);
  SetWindowPos(w, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Loaded before the opened hook, which therefore finds the controls filled and can adjust them.
  VokaPropertyPageLoad(w, object, page->bindings);
  if (page->opened) page->opened(w, object);
  ShowWindow(w, SW_SHOW);
  return w;
}

bool VokaShowPropertyFrame(HWND owner, const char* caption, IDispatch* object, std::vector<VokaPropertyPage>* pages) {
  if (object == nullptr || pages == nullptr || pages->empty()) return false;
  VokaDialogBuilder t(caption, 0, 0, 262, 160);
  int x = 6;
  for (size_t i = 0; i < pages->size(); ++i) {
    const std::string& name = (*pages)[i].caption;
    // Width grows with the caption: 7 characters give 8 + 28 = 36 units, so after a first tab at 6
    // the next starts at 44.
    const int width = 8 + 4 * static_cast<int>(name.size());
    t.Button(name.c_str(), kFirstTab + static_cast<int>(i), x, 4, width, 14);
    x += width + 2;
  }
  t.Button("OK", IDOK, 96, 140, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP)
      .Button("Cancel", IDCANCEL, 150, 140, 50, 14)
      .Button("&Apply", kApply, 204, 140, 50, 14);
  Frame frame{object, pages, {}, -1};
  // The call is modal, so the local frame outlives every message that uses it. Only closing with
  // OK gives true.
  return VokaDialogBoxTemplate(0, t.data(), t.size(), owner, FrameProc, reinterpret_cast<LPARAM>(&frame)) == IDOK;
}

// Asks the object's client site for its ambient display name; when any step fails the result is an
// empty string.
std::string VokaAmbientDisplayName(IUnknown* object) {
  std::string name;
  IOleObject* ole = nullptr;
  if (object == nullptr || FAILED(object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)))) return name;
  IOleClientSite* site = nullptr;
  // The site may remain null for an object that has not been placed in a container, hence the test
  // below.
  ole->GetClientSite(&site);
  IDispatch* ambient = nullptr;
  if (site != nullptr && SUCCEEDED(site->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient)))) {
    VARIANT v;
    VariantInit(&v);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_DISPLAYNAME, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr,
                                  nullptr)) &&
        v.vt == VT_BSTR) {
      char text[512] = {};
      VokaBstrToAnsi(v.bstrVal, text, sizeof text);
      name = text;
    }
    // Done after the text has been copied into name, since this frees the BSTR.
    VariantClear(&v);
    ambient->Release();
  }
  if (site != nullptr) site->Release();
  ole->Release();
  return name;
}
