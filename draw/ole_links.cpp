/*
 * Runs the modal dialog that lists a window's OLE links and lets the user change them.
 * DoLinksDialog gathers the links into a state record on its stack, and the dialog procedure finds
 * that record again through the dialog's user data. List line i always stands for links[i], so the
 * selected line numbers index the vector directly. Changes act on the client objects at once;
 * switching the option, canceling and relinking first keep an undo copy, which OK drops and Cancel
 * restores. The text helpers at the end take their measure as a parameter and hold no dialog
 * state.
 */
#include "draw/ole_links.h"

#include "core/dialogs/message_boxes.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_documents.h"
#include "core/ole/ole1_links.h"
#include "draw/ole_commands.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kTitleChangeLink = 201;
constexpr int32_t kMsgMoreLinks = 202;

struct LinkEntry {
  QELGlobalHandle object;
  Ole1LinkNames names;  // as last known: a canceled link keeps them
  std::string description;
};

// Owned by DoLinksDialog and borrowed by the dialog. The order of links must stay as it is while
// the dialog is open, because list lines are matched to entries by position.
struct LinksDialog {
  QELWindowRecord* window;
  std::vector<LinkEntry> links;
  // Set by Fill before the first line is built; every later rewrite cuts its texts to the same
  // width.
  int32_t column;  // pixels
};

// Cuts after the last backslash, slash or colon, so "C:B.DOC" gives "B.DOC". A path that ends in a
// separator gives an empty name.
std::string FileNamePart(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Null until WM_INITDIALOG has stored the pointer, which is why WM_COMMAND checks it.
LinksDialog* StateOf(HWND dialog) { return reinterpret_cast<LinksDialog*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

HWND List(HWND dialog) { return GetDlgItem(dialog, kLinksList); }

// The -1 for an object without a client record matches no update option: its line reads "Canceled"
// and SetButtons counts it as neither automatic nor manual.
int32_t OptionOf(QELGlobalHandle object) {
  Ole1ClientObject* rec = Ole1Client(object);
  return rec != nullptr ? rec->updateOption : -1;
}

bool IsLink(QELGlobalHandle object) {
  Ole1ClientObject* rec = Ole1Client(object);
  return rec != nullptr && rec->type == OT_LINK;
}

// An object without a client record counts as static, so SetButtons passes over it. This is not
// the opposite of IsLink: an embedded object is neither.
bool IsStatic(QELGlobalHandle object) {
  Ole1ClientObject* rec = Ole1Client(object);
  return rec == nullptr || rec->type == OT_STATIC;
}

// The texts are measured in the list's own font, since a device context from GetDC starts with the
// system font and would give other widths. A failed measurement counts as 0 pixels, which leaves
// the text uncut. The old font goes back before the context is released.
std::string LineOf(HWND dialog, const LinksDialog& s, const LinkEntry& e) {
  HWND list = List(dialog);
  HDC dc = GetDC(list);
  HGDIOBJ font = static_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0));
  HGDIOBJ old = dc != 0 && font != 0 ? SelectObject(dc, font) : 0;
  auto measure = [dc](const std::string& text) {
    SIZE size{};
    if (dc == 0 || !GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
    return static_cast<int32_t>(size.cx);
  };
  std::string line = Ole1LinkLine(e.description, e.names.document, e.names.item, OptionOf(e.object), s.column, measure);
  if (old != 0) SelectObject(dc, old);
  if (dc != 0) ReleaseDC(list, dc);
  return line;
}

// A list box has no message to replace a line's text, so the line is deleted and inserted at the
// same index. Deleting loses the selection, hence it is read first and set again; ChangeLinks
// relies on this when it asks for the selection a second time.
void RewriteLine(HWND dialog, const LinksDialog& s, size_t at) {
  HWND list = List(dialog);
  WPARAM i = static_cast<WPARAM>(at);
  bool selected = SendMessageA(list, LB_GETSEL, i, 0) > 0;
  std::string line = LineOf(dialog, s, s.links[at]);
  SendMessageA(list, LB_DELETESTRING, i, 0);
  SendMessageA(list, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(line.c_str()));
  if (selected) SendMessageA(list, LB_SETSEL, TRUE, static_cast<LPARAM>(at));
}

// The count is LB_ERR, a negative number, when the list box cannot answer, and the result is then
// empty. Indexes without an entry in links are dropped, so callers may index links unchecked.
std::vector<size_t> Selected(HWND dialog, const LinksDialog& s) {
  HWND list = List(dialog);
  LRESULT n = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  std::vector<int> items(n > 0 ? static_cast<size_t>(n) : 0);
  if (n > 0) n = SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
  std::vector<size_t> out;
  for (LRESULT i = 0; i < n; ++i)
    if (items[static_cast<size_t>(i)] >= 0 && static_cast<size_t>(items[static_cast<size_t>(i)]) < s.links.size())
      out.push_back(static_cast<size_t>(items[static_cast<size_t>(i)]));
  return out;
}

void Enable(HWND dialog, int32_t id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// The buttons follow the selected lines.
void SetButtons(HWND dialog, const LinksDialog& s) {
  // Two automatic links and one manual give some but not alike: Update Now and Cancel Link are
  // enabled, while both option buttons are disabled and unchecked. Change Link instead needs all
  // selected objects that are not static to name one document, compared with case.
  int automatic = 0, manual = 0;
  bool oneDocument = true;
  const std::string* document = nullptr;
  for (size_t at : Selected(dialog, s)) {
    const LinkEntry& e = s.links[at];
    if (IsStatic(e.object)) continue;
    int32_t option = OptionOf(e.object);
    if (option == oleupdate_always) ++automatic;
    if (option == oleupdate_oncall) ++manual;
    if (document == nullptr) document = &e.names.document;
    else if (*document != e.names.document) oneDocument = false;
  }
  bool some = automatic + manual > 0;
  bool alike = some && (automatic == 0 || manual == 0);
  Enable(dialog, kLinksUpdateNow, some);
  Enable(dialog, kLinksCancelLink, some);
  Enable(dialog, kLinksAutomatic, alike);
  Enable(dialog, kLinksManual, alike);
  CheckDlgButton(dialog, kLinksAutomatic, alike && automatic > 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kLinksManual, alike && manual > 0 ? BST_CHECKED : BST_UNCHECKED);
  Enable(dialog, kLinksChange, document != nullptr && oneDocument);
}

void Fill(HWND dialog, LinksDialog* s) {
  HWND list = List(dialog);
  RECT client{};
  GetClientRect(list, &client);
  // Tab stops in dialog units at a quarter, a half and three quarters of
  // the list's width.
  RECT unit{0, 0, 4, 8};
  // Tab stops are set in dialog units, four of which span unit.right pixels. With a list 400
  // pixels wide and unit.right 8, width is 200 units and the stops are 50, 100 and 150. The column
  // is then 92 pixels, 8 short of the 100 between stops, so that a cut text ends before the next
  // one.
  MapDialogRect(dialog, &unit);
  int width = unit.right > 0 ? client.right * 4 / unit.right : client.right;
  int stops[3] = {width / 4, width / 2, width * 3 / 4};
  SendMessageA(list, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(stops));
  s->column = client.right / 4 - 8;
  for (const LinkEntry& e : s->links) {
    std::string line = LineOf(dialog, *s, e);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  // The first line is selected when the sketch's first OLE item is a link.
  Ole1DocRequest first{s->window, nullptr, 0, 0, nullptr};
  // Number 0 in the request starts the search at the sketch's first item. If an embedded object
  // comes first, no line is selected.
  if (!s->links.empty() && CallOle1DocCallback(kOle1NextItem, &first) && first.data == s->links[0].object)
    SendMessageA(list, LB_SETSEL, TRUE, 0);
}

void InvalidateContainer(const LinksDialog& s) {
  if (s.window != nullptr && s.window->window != 0) InvalidateRect(s.window->window, nullptr, TRUE);
}

void SetOption(HWND dialog, LinksDialog* s, int32_t button) {
  // Picking the option already shown does nothing, so no undo copies are made for it.
  if (IsDlgButtonChecked(dialog, button) == BST_CHECKED) return;
  CheckRadioButton(dialog, kLinksAutomatic, kLinksManual, button);
  int32_t option = button == kLinksAutomatic ? oleupdate_always : oleupdate_oncall;
  for (size_t at : Selected(dialog, *s)) {
    QELGlobalHandle object = s->links[at].object;
    // An object that is no link, or whose undo copy cannot be kept, is skipped and its line stays
    // as it was.
    if (!IsLink(object) || !KeepOle1UndoCopy(object)) continue;
    if (SetOle1LinkOption(object, option)) RewriteLine(dialog, *s, at);
  }
  WaitOle1Pending();
}

void UpdateNow(HWND dialog, LinksDialog* s) {
  for (size_t at : Selected(dialog, *s)) {
    if (!IsLink(s->links[at].object)) continue;
    OLESTATUS status = UpdateOle1Object(s->links[at].object);
    if (status != OLE_OK) {
      ShowOle1Error(status);
      // The first failure is shown and ends the loop, so one broken server does not raise a
      // message per link. The wait and the repaint below still run for the links already updated.
      break;
    }
  }
  WaitOle1Pending();
  InvalidateContainer(*s);
}

void CancelLinks(HWND dialog, LinksDialog* s) {
  for (size_t at : Selected(dialog, *s)) {
    QELGlobalHandle object = s->links[at].object;
    // Only a link whose copy is kept is canceled: Cancel must bring it back.
    if (!IsLink(object) || !KeepOle1UndoCopy(object)) continue;
    // The rewritten line takes its state from the object but its document and item from the entry,
    // so it still shows what the link pointed to.
    if (CancelOle1Link(object)) RewriteLine(dialog, *s, at);
  }
  InvalidateContainer(*s);
}

// The order of the tests matters: the undo copy is kept before the link is touched, and the entry
// and its line change only once the link itself has changed.
bool Relink(HWND dialog, LinksDialog* s, size_t at, const std::string& document) {
  LinkEntry& e = s->links[at];
  if (!IsLink(e.object) || !KeepOle1UndoCopy(e.object) || !ChangeOle1Link(e.object, document.c_str())) return false;
  e.names.document = document;
  RewriteLine(dialog, *s, at);
  return true;
}

void ChangeLinks(HWND dialog, LinksDialog* s) {
  std::vector<size_t> selected;
  for (size_t at : Selected(dialog, *s))
    if (IsLink(s->links[at].object)) selected.push_back(at);
  if (selected.empty()) return;
  // This must be a copy: Relink overwrites the entry's document, and the old name is still needed
  // below to find the other links to it.
  const Ole1LinkNames names = s->links[selected[0]].names;
  // The file dialog starts at the link's document.
  std::string folder = names.document, file = FileNamePart(names.document);
  size_t cut = folder.find_last_of("\\/:");
  folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
  size_t dot = file.find_last_of('.');
  DWORD current = 1;
  // The extension keeps its dot because it is compared with registry key names such as ".txt". A
  // name without a dot gives an empty extension, and the first filter entry is chosen.
  std::string filter = Ole1LinkFilter(names.cls, dot == std::string::npos ? "" : file.substr(dot), &current);
  char title[128] = "";
  LoadStringA(0, kTitleChangeLink, title, sizeof title);
  char chosen[MAX_PATH] = "";
  std::snprintf(chosen, sizeof chosen, "%s", file.c_str());
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog;
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = current;
  ofn.lpstrFile = chosen;
  ofn.nMaxFile = sizeof chosen;
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  if (!GetOpenFileNameA(&ofn)) return;
  std::string document = chosen;
  for (size_t at : selected) Relink(dialog, s, at, document);
  // Other links to the old document may follow, after one question.
  std::vector<size_t> others;
  // Every selected line is left out of the others, so a selected link whose relinking failed is
  // not tried again although it still names the old document.
  std::vector<size_t> all = Selected(dialog, *s);
  for (size_t at = 0; at < s->links.size(); ++at) {
    bool isSelected = std::find(all.begin(), all.end(), at) != all.end();
    if (!isSelected && IsLink(s->links[at].object) && s->links[at].names.document == names.document)
      others.push_back(at);
  }
  std::string old = FileNamePart(names.document);
  if (!others.empty() && QELMessageDialog(s->window, kMsgMoreLinks, old.c_str(), old.c_str(),
                                          MB_ICONEXCLAMATION | MB_YESNO) == IDYES) {
    for (size_t at : others) Relink(dialog, s, at, document);
  }
  WaitOle1Pending();
  for (size_t at : selected) UpdateOle1Object(s->links[at].object);
  InvalidateContainer(*s);
}

// Goes through all entries, changed or not, before the dialog ends. Esc and the window's close box
// also arrive here, as IDCANCEL.
void EndLinks(HWND dialog, LinksDialog* s, bool keep) {
  for (const LinkEntry& e : s->links) {
    if (keep) DropOle1UndoCopy(e.object);
    else RestoreOle1UndoCopy(e.object);
  }
  InvalidateContainer(*s);
  EndDialog(dialog, keep ? IDOK : IDCANCEL);
}

}  // namespace

std::string CutToWidth(const std::string& text, int32_t width,
                       const std::function<int32_t(const std::string&)>& measure) {
  if (measure(text) <= width) return text;
  // The longest fitting prefix: lo fits, hi does not.
  size_t lo = 0, hi = text.size();
  // With 10 pixels a letter and a width of 35, "ABCDEF" tries 3 letters (30, fits), then 4 (40,
  // too wide), and returns "ABC". The empty prefix is taken to fit without being measured, and the
  // measure must not shrink as text grows.
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (measure(text.substr(0, mid)) <= width) lo = mid;
    else hi = mid;
  }
  return text.substr(0, lo);
}

std::string Ole1LinkLine(const std::string& description, const std::string& document, const std::string& item,
                         int32_t option, int32_t column, const std::function<int32_t(const std::string&)>& measure) {
  // Any other option, the -1 of OptionOf included, reads "Canceled". The three tabs below match
  // the three stops set by Fill.
  const char* state = option == oleupdate_always ? "Automatic" : option == oleupdate_oncall ? "Manual" : "Canceled";
  return CutToWidth(description, column, measure) + "\t" + CutToWidth(FileNamePart(document), column, measure) +
         "\t" + CutToWidth(item, column, measure) + "\t" + state;
}

std::string Ole1LinkFilter(const std::string& cls, const std::string& extension, DWORD* current) {
  if (current != nullptr) *current = 1;
  std::string filter;
  HKEY root = 0;
  if (RegOpenKey(HKEY_CLASSES_ROOT, nullptr, &root) != ERROR_SUCCESS) return filter;
  std::string description = GetClassDescription(cls.c_str());
  char name[256];
  DWORD entry = 0;
  for (DWORD i = 0; RegEnumKey(root, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    if (name[0] != '.') continue;
    char value[300] = "";
    // Reset on each pass, because RegQueryValue overwrites it with the length it found.
    LONG n = sizeof value;
    if (RegQueryValue(HKEY_CLASSES_ROOT, name, value, &n) != ERROR_SUCCESS) continue;
    value[sizeof value - 1] = '\0';
    if (strcasecmp(value, cls.c_str()) != 0) continue;
    // Counts matching extensions only, unlike i, which counts every key, so it equals the file
    // dialog's 1-based filter index.
    ++entry;
    // Each entry is two strings, each with its own terminator: "Text (*.txt)", then "*.txt". The
    // terminator that c_str() adds after the last one makes the double null that ends the list.
    filter += description + " (*" + name + ")" + '\0' + "*" + name + '\0';
    if (current != nullptr && strcasecmp(name, extension.c_str()) == 0) *current = entry;
  }
  RegCloseKey(root);
  return filter;
}

INT_PTR CALLBACK LinksDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* s = reinterpret_cast<LinksDialog*>(lparam);
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      Fill(dialog, s);
      SetButtons(dialog, *s);
      return TRUE;
    }
    case WM_COMMAND: {
      LinksDialog* s = StateOf(dialog);
      if (s == nullptr) return FALSE;
      switch (LOWORD(wparam)) {
        case kLinksAutomatic:
        case kLinksManual:
          SetOption(dialog, s, LOWORD(wparam));
          break;
        case kLinksUpdateNow:
          UpdateNow(dialog, s);
          break;
        case kLinksChange:
          ChangeLinks(dialog, s);
          break;
        case kLinksCancelLink:
          CancelLinks(dialog, s);
          break;
        case kLinksList:
          // Other list notifications are left unhandled; a new selection only needs the SetButtons
          // call after the switch.
          if (HIWORD(wparam) != LBN_SELCHANGE) return FALSE;
          break;
        case IDOK:
          EndLinks(dialog, s, true);
          return TRUE;
        case IDCANCEL:
          EndLinks(dialog, s, false);
          return TRUE;
        default:
          // "&Help" (98) has nothing to show.
          return FALSE;
      }
      SetButtons(dialog, *s);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void DoLinksDialog(QELWindowRecord* window) {
  LinksDialog s{window, {}, 0};
  for (QELGlobalHandle object : Ole1WindowLinks(window)) {
    LinkEntry e{object, {}, {}};
    GetOle1LinkNames(object, &e.names);
    e.description = GetClassDescription(e.names.cls.c_str());
    s.links.push_back(e);
  }
  // The call returns only after the dialog has ended, so the pointer to the local record stays
  // valid throughout. The result is not needed, as EndLinks has already kept or undone the
  // changes.
  DialogBoxParamA(0, MAKEINTRESOURCE(kLinksTemplate), QELGetFrameHandle(), LinksDialogProc,
                  reinterpret_cast<LPARAM>(&s));
}
