/*
 * Puts the controls of dialog templates into a dialog, one page under each tab. QELInitTabs reads
 * the templates into a set, and QELShowTabPage hides the current page, builds the new page's
 * controls if it has none, and shows them; pages that allow it are destroyed to keep the number of
 * live ones down. The sets lie in one static table, and the dialog record holds the way to its
 * slot, so QELInitTabs has to come before the calls that need a set, and QELCleanUpTabs gives the
 * slot back.
 */
#include "core/dialogs/tab_pages.h"

#include "core/dialogs/dialog_engine.h"
#include "platform/byte_order.h"
#include "platform/charset.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One control of a template, copied out of the resource so that the page can be built again later
// without reading it. Position and size stay in dialog units until CreateControls maps them.
struct TabItem {
  uint32_t style = 0;
  uint32_t ex_style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  int32_t id = 0;
  std::string cls;
  std::string text;
  // The creation data, its size word first, as the control receives it.
  std::vector<uint8_t> data;
};

// controls runs parallel to items: entry i is the window made from item i. An empty controls
// vector is what makes QELShowTabPage build the page.
struct TabPage {
  int32_t index = 0;
  int32_t flags = 0;
  HINSTANCE module = 0;
  int32_t template_id = 0;
  std::vector<TabItem> items;
  std::vector<HWND> controls;  // present while the controls exist
};

struct TabSet {
  bool used = false;
  int32_t set_id = 0;
  HWND dialog = 0;
  // Counts pages with live controls. Once it passes keep_limit, QELShowTabPage destroys other
  // pages until it is down to trim_target or no page is left that may go.
  int32_t created = 0;
  int32_t keep_limit = 1;
  int32_t trim_target = 1;
  // -1 until a page has been shown, so the first switch has nothing to hide.
  int32_t current = -1;
  std::vector<TabPage> pages;
};

// One set per window-table entry; the record's field holds its number + 1.
TabSet g_sets[kQELWindowTableSize];

// tab_pages is the slot number plus 1, so that 0 can mean no set: slot 0 is stored as 1. A value
// beyond the table or a slot not in use gives null, which the callers treat as a dialog without
// pages.
TabSet* SetOf(QELWindowRecord* dialog) {
  if (dialog == nullptr || dialog->tab_pages == 0 || dialog->tab_pages > kQELWindowTableSize) {
    return nullptr;
  }
  TabSet* set = &g_sets[dialog->tab_pages - 1];
  return set->used ? set : nullptr;
}

// Searches by tab index, not by place in the vector, because a tab whose template could not be
// read has no entry. With tabs 0, 1 and 2 and no template for 1, index 2 is the second entry and
// index 1 gives null.
TabPage* PageOf(TabSet* set, int32_t index) {
  for (TabPage& p : set->pages) {
    if (p.index == index) return &p;
  }
  return nullptr;
}

// Reads a UTF-16 string or ordinal at *pos; the text in the process code
// page, as the dialog's own controls get theirs (ordinals as "#n").
bool ReadSz(const uint8_t* data, size_t size, size_t* pos, std::string* out, bool* ordinal,
            uint16_t* value) {
  if (*pos + 2 > size) return false;
  uint16_t first = voka::GetLE16(data + *pos);
  // The word 0xFFFF announces an ordinal in the next word: 0xFFFF, 5 gives "#5" and moves *pos on
  // by 4.
  if (first == 0xFFFF) {
    if (*pos + 4 > size) return false;
    *value = voka::GetLE16(data + *pos + 2);
    *ordinal = true;
    *pos += 4;
    if (out != nullptr) *out = "#" + std::to_string(*value);
    return true;
  }
  *ordinal = false;
  std::u16string text;
  while (*pos + 2 <= size) {
    uint16_t c = voka::GetLE16(data + *pos);
    *pos += 2;
    if (c == 0) {
      if (out != nullptr) *out = VokaFromUtf16(text, CP_ACP);
      return true;
    }
    text += static_cast<char16_t>(c);
  }
  // The data ended before the zero word, so the string is refused and *out is left as it was.
  return false;
}

// Items start on 4-byte boundaries counted from the start of the resource: 50 becomes 52, and 52
// stays.
size_t Align4(size_t pos) { return (pos + 3) & ~static_cast<size_t>(3); }

// Copies a template's items in either the classic or the extended layout. A false result may come
// after some items were already added, so the caller has to drop the list, as QELAddTabPage does
// with its local page.
bool ReadTemplate(HINSTANCE module, int32_t template_id, std::vector<TabItem>* items) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(template_id), RT_DIALOG);
  if (found == 0) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const uint8_t* data = static_cast<const uint8_t*>(LockResource(loaded));
  size_t size = SizeofResource(module, found);
  if (data == nullptr || size < 18) return false;
  // Version 1 followed by 0xFFFF marks the extended layout, whose fixed header takes 26 bytes
  // instead of 18 and has the style at offset 12 instead of 0.
  bool extended = voka::GetLE16(data) == 1 && voka::GetLE16(data + 2) == 0xFFFF;
  size_t pos = 0;
  uint32_t style = 0;
  uint16_t count = 0;
  if (extended) {
    if (size < 26) return false;
    style = voka::GetLE32(data + 12);
    count = voka::GetLE16(data + 16);
    pos = 26;
  } else {
    style = voka::GetLE32(data);
    count = voka::GetLE16(data + 8);
    pos = 18;
  }
  bool ordinal = false;
  uint16_t value = 0;
  std::string ignored;
  for (int i = 0; i < 3; ++i) {  // menu, class, title
    if (!ReadSz(data, size, &pos, &ignored, &ordinal, &value)) return false;
  }
  if ((style & DS_SETFONT) != 0) {
    // Steps over the point size, and in the extended layout also weight, italic and character set,
    // to reach the face name. These fields are in the data only with DS_SETFONT; a wrong step here
    // would put every item after it out of place.
    pos += extended ? 6 : 2;
    if (!ReadSz(data, size, &pos, &ignored, &ordinal, &value)) return false;
  }
  static const char* const kClasses[] = {"Button", "Edit",      "Static",
                                         "Listbox", "Scrollbar", "Combobox"};
  for (uint16_t i = 0; i < count; ++i) {
    pos = Align4(pos);
    TabItem item;
    if (extended) {
      if (pos + 24 > size) return false;
      item.ex_style = voka::GetLE32(data + pos + 4);
      item.style = voka::GetLE32(data + pos + 8);
      item.x = voka::GetLE16s(data + pos + 12);
      item.y = voka::GetLE16s(data + pos + 14);
      item.cx = voka::GetLE16s(data + pos + 16);
      item.cy = voka::GetLE16s(data + pos + 18);
      item.id = static_cast<int32_t>(voka::GetLE32(data + pos + 20));
      pos += 24;
    } else {
      if (pos + 18 > size) return false;
      item.style = voka::GetLE32(data + pos);
      item.ex_style = voka::GetLE32(data + pos + 4);
      item.x = voka::GetLE16s(data + pos + 8);
      item.y = voka::GetLE16s(data + pos + 10);
      item.cx = voka::GetLE16s(data + pos + 12);
      item.cy = voka::GetLE16s(data + pos + 14);
      item.id = voka::GetLE16(data + pos + 16);
      pos += 18;
    }
    if (!ReadSz(data, size, &pos, &item.cls, &ordinal, &value)) return false;
    // The standard classes have the ordinals 0x80 to 0x85, so the low digit picks the name: 0x82
    // gives 2, "Static". The remainder keeps the index inside the table.
    if (ordinal) item.cls = kClasses[(value & 0xF) % 6];
    if (!ReadSz(data, size, &pos, &item.text, &ordinal, &value)) return false;
    if (pos + 2 > size) return false;
    uint16_t extra = voka::GetLE16(data + pos);
    pos += 2;
    // The classic layout counts the size word in the count; the extended
    // one counts the data alone.
    size_t bytes = extended ? extra : (extra >= 2 ? extra - 2u : 0u);
    // A classic count of 6 and an extended count of 4 both mean 4 data bytes, stored as 6 bytes
    // with the size word 6. With a count of 0 the vector stays empty and the control is created
    // with a null parameter.
    if (extra != 0) {
      if (pos + bytes > size) return false;
      item.data.resize(2 + bytes);
      voka::PutLE16(item.data.data(), static_cast<uint16_t>(bytes + 2));
      if (bytes > 0) std::memcpy(item.data.data() + 2, data + pos, bytes);
    }
    pos += bytes;
    if (item.cls.size() > 80) item.cls.resize(80);
    if (item.text.size() > 256) item.text.resize(256);
    items->push_back(std::move(item));
  }
  return true;
}

// When the three-dimensional controls library is loaded and on, it takes
// each page control as it would the dialog's own.
void SubclassThreeD(HWND control) {
  constexpr int kEnabled = 5, kSubclassControl = 3;
  // GetModuleHandleA neither loads the library nor adds a reference, so there is nothing to free
  // afterwards.
  HMODULE library = GetModuleHandleA("ctl3d32");
  if (library == 0) return;
  FARPROC enabled = GetProcAddress(library, MAKEINTRESOURCE(kEnabled));
  FARPROC subclass = GetProcAddress(library, MAKEINTRESOURCE(kSubclassControl));
  if (enabled == nullptr || subclass == nullptr) return;
  if (!reinterpret_cast<BOOL (*)()>(reinterpret_cast<void (*)()>(enabled))()) return;
  reinterpret_cast<BOOL (*)(HWND)>(reinterpret_cast<void (*)()>(subclass))(control);
}

// Tells whether ShowControls must leave a control's text alone: true for controls that want
// characters, such as edit fields, and for static ones with the style bit 0x80 (SS_NOPREFIX).
bool KeepsText(HWND control, uint32_t style) {
  LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
  if ((code & DLGC_WANTCHARS) != 0) return true;
  return (code & DLGC_STATIC) != 0 && (style & 0x80) != 0;
}

// The early return keeps created from going down twice for one page. Each handle is tested first
// because its window may already be gone.
void DestroyControls(TabSet* set, TabPage* page) {
  if (page->controls.empty()) return;
  for (HWND control : page->controls) {
    if (control != 0 && IsWindow(control)) DestroyWindow(control);
  }
  page->controls.clear();
  if (set->created > 0) --set->created;
}

// Makes the page's controls as children of the dialog itself, placed from the corner of the tab
// control's display area. That is why GetDlgItem on the dialog finds them. They are created
// without WS_VISIBLE; ShowControls later shows those whose template style has it.
bool CreateControls(TabSet* set, TabPage* page) {
  HWND tabs = GetDlgItem(set->dialog, kQELTabControl);
  RECT area{};
  SendMessageA(tabs, kQELTabDisplayRect, 0, reinterpret_cast<LPARAM>(&area));
  POINT origin{area.left, area.top};
  MapWindowPoints(tabs, set->dialog, &origin, 1);
  HFONT font = static_cast<HFONT>(SendMessageA(set->dialog, WM_GETFONT, 0, 0));
  HINSTANCE instance = static_cast<HINSTANCE>(GetWindowLongPtrA(set->dialog, GWLP_HINSTANCE));
  HWND after = tabs;
  for (const TabItem& item : page->items) {
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(set->dialog, &r);
    HWND control = CreateWindowExA(
        item.ex_style, item.cls.c_str(), item.text.c_str(), item.style & ~WS_VISIBLE,
        origin.x + r.left, origin.y + r.top, r.right - r.left, r.bottom - r.top, set->dialog,
        static_cast<HMENU>(item.id), instance,
        item.data.empty() ? nullptr : const_cast<uint8_t*>(item.data.data()));
    if (control == 0) return false;
    SubclassThreeD(control);
    page->controls.push_back(control);
    // Each control goes right behind the one before it, so the tab order follows the template.
    SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control;
    if (font != 0) SendMessageA(control, WM_SETFONT, static_cast<WPARAM>(font), 0);
  }
  // Windows are pictures of their own here: the page's group boxes go
  // below the controls they frame, and the tab control below them all, so
  // that the page is seen and takes the clicks.
  for (size_t i = 0; i < page->controls.size() && i < page->items.size(); ++i) {
    const TabItem& item = page->items[i];
    if (strcasecmp(item.cls.c_str(), "Button") == 0 && (item.style & BS_TYPEMASK) == BS_GROUPBOX)
      SetWindowPos(page->controls[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

// On hiding, captions are blanked and on showing they come back from the template, so a caption
// changed at run time is not kept. Controls for which KeepsText is true are never rewritten here,
// and what the user typed lasts as long as the window does.
void ShowControls(TabPage* page, bool show) {
  for (size_t i = 0; i < page->controls.size() && i < page->items.size(); ++i) {
    HWND control = page->controls[i];
    const TabItem& item = page->items[i];
    bool keep = KeepsText(control, item.style);
    if (show) {
      if (!keep) SetWindowTextA(control, item.text.c_str());
      if ((item.style & WS_VISIBLE) != 0) ShowWindow(control, SW_SHOWNA);
    } else {
      ShowWindow(control, SW_HIDE);
      if (!keep) SetWindowTextA(control, "");
    }
  }
}

}  // namespace

// The page is added only when its whole template could be read. The result is the number of pages
// in the set, not the index of the new one.
int32_t QELAddTabPage(QELWindowRecord* dialog, HINSTANCE module, int32_t template_id,
                      int32_t page_index, int32_t flags, int32_t) {
  TabSet* set = SetOf(dialog);
  if (set == nullptr) return 0;
  TabPage page;
  page.index = page_index;
  page.flags = flags;
  page.module = module;
  page.template_id = template_id;
  if (!ReadTemplate(module, template_id, &page.items)) return 0;
  set->pages.push_back(std::move(page));
  if ((flags & 2) != 0) {
    // Taken after push_back, which may move the pages and make earlier pointers to them invalid.
    TabPage& added = set->pages.back();
    if (CreateControls(set, &added)) ++set->created;
  }
  return static_cast<int32_t>(set->pages.size());
}

// template_ids must have an entry for each tab the control reports. A page whose template cannot
// be read is left out and the rest still go in. Only templates are read in the loop, since flag 1
// does not ask for controls; QELShowTabPage then builds the first page.
int QELInitTabs(QELWindowRecord* dialog, int32_t set_id, const int32_t* template_ids,
                int32_t first_page) {
  if (dialog == nullptr || dialog->window == 0 || template_ids == nullptr) return 0;
  HWND tabs = GetDlgItem(dialog->window, kQELTabControl);
  if (tabs == 0) return 0;
  int32_t count = static_cast<int32_t>(SendMessageA(tabs, kQELTabGetCount, 0, 0));
  SendMessageA(tabs, kQELTabTextColor, static_cast<WPARAM>(-1),
               static_cast<LPARAM>(GetSysColor(COLOR_BTNTEXT)));
  SendMessageA(tabs, kQELTabFaceColor, static_cast<WPARAM>(-1),
               static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
  SendMessageA(tabs, kQELTabFaceColor2, static_cast<WPARAM>(-1),
               static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
  // Must come before tab_pages is set anew, because the old set and its controls are found through
  // that field.
  QELCleanUpTabs(dialog);
  int32_t slot = dialog->index >= 0 && dialog->index < kQELWindowTableSize ? dialog->index : -1;
  if (slot < 0) return 0;
  TabSet& set = g_sets[slot];
  set = TabSet{};
  set.used = true;
  set.set_id = set_id;
  set.dialog = dialog->window;
  // QELAddTabPage finds the set through this field, so it has to be set before the loop.
  dialog->tab_pages = static_cast<uint32_t>(slot + 1);
  for (int32_t i = 0; i < count; ++i) {
    QELAddTabPage(dialog, static_cast<HINSTANCE>(GetWindowLongPtrA(dialog->window,
                                                                         GWLP_HINSTANCE)),
                  template_ids[i], i, 1, 0);
  }
  QELShowTabPage(dialog, first_page);
  SendMessageA(tabs, kQELTabSetCurrent, static_cast<WPARAM>(first_page), 1);
  return 1;
}

// Destroys the controls that still exist and empties the slot. A second call finds no set and does
// nothing.
void QELCleanUpTabs(QELWindowRecord* dialog) {
  TabSet* set = SetOf(dialog);
  if (set == nullptr) return;
  for (TabPage& page : set->pages) DestroyControls(set, &page);
  *set = TabSet{};
  dialog->tab_pages = 0;
}

// Asks the tab control, not the set. A result of 0 can mean the first tab or that there is no tab
// control.
int32_t QELGetCurrentTabPage(QELWindowRecord* dialog) {
  if (dialog == nullptr || dialog->window == 0) return 0;
  HWND tabs = GetDlgItem(dialog->window, kQELTabControl);
  if (tabs == 0) return 0;
  return static_cast<int32_t>(SendMessageA(tabs, kQELTabGetCurrent, 0, 0));
}

void QELEnableTab(QELWindowRecord* dialog, int32_t index, int enable) {
  if (dialog == nullptr || dialog->window == 0) return;
  SendDlgItemMessageA(dialog->window, kQELTabControl, kQELTabEnable, static_cast<WPARAM>(index),
                      enable);
}

LRESULT QELTabControlMessage(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam) {
  if (dialog == nullptr || dialog->window == 0) return 0;
  return SendDlgItemMessageA(dialog->window, kQELTabControl, kQELTabPass, wparam, lparam);
}

LRESULT QELTabOtherMessage(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam) {
  if (dialog == nullptr || dialog->window == 0) return 0;
  return SendMessageA(dialog->window, kQELTabOther, wparam, lparam);
}

int32_t QELGetTabPageHelpID(QELWindowRecord* dialog) {
  TabSet* set = SetOf(dialog);
  if (set == nullptr || set->current < 0) return 0;
  TabPage* page = PageOf(set, set->current);
  return page != nullptr ? page->template_id : 0;
}

// Asking for the page already shown gives 1 and changes nothing. The target is looked up before
// the current page is hidden, so a refused switch leaves the screen as it was.
int QELShowTabPage(QELWindowRecord* dialog, int32_t p) {
  TabSet* set = SetOf(dialog);
  if (set == nullptr) return 0;
  if (p == set->current) return 1;
  TabPage* target = PageOf(set, p);
  // A tab without a page (its template was missing) keeps the current page
  // rather than leaving the set on a page that does not exist.
  if (target == nullptr) return 0;
  bool visible = IsWindowVisible(set->dialog) != 0;
  bool changed = false;
  if (set->current >= 0) {
    TabPage* current = PageOf(set, set->current);
    if (current == nullptr) return 0;
    if (visible) UpdateWindow(set->dialog);
    ShowControls(current, false);
    changed = true;
  }
  set->current = p;
  if (target->controls.empty()) {
    // The target is counted before it is built, to make room first. With both limits at 1 and page
    // 0 alive, going to page 1 raises created to 2, page 0 is destroyed, and the count is 1 again.
    // Pages without flag 1 are passed over and may keep the count above the target.
    ++set->created;
    if (set->created > set->keep_limit) {
      for (TabPage& other : set->pages) {
        if (set->created <= set->trim_target) break;
        if (&other != target && (other.flags & 1) != 0 && !other.controls.empty()) {
          DestroyControls(set, &other);
        }
      }
    }
    if (!CreateControls(set, target)) return 0;
  }
  ShowControls(target, true);
  changed = true;
  if (visible && changed) {
    HWND tabs = GetDlgItem(set->dialog, kQELTabControl);
    RECT area{};
    SendMessageA(tabs, kQELTabDisplayRect, 0, reinterpret_cast<LPARAM>(&area));
    // Two points are mapped, so the whole rectangle is turned into dialog coordinates; only the
    // page area is then repainted.
    MapWindowPoints(tabs, set->dialog, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(set->dialog, &area, TRUE);
  }
  return 1;
}

// tabs must be a window of the tab control's class, since its word 0 is used as an address. A
// value of 0 there means no record, and nothing is marked.
void qelMarkTabChange(HWND tabs) {
  if (tabs == 0) return;
  // The tab control keeps its data record in window word 0; the fifth
  // 32-bit word carries the mark.
  LONG_PTR data = GetWindowLongPtrA(tabs, 0);
  if (data == 0) return;
  uint32_t* words = reinterpret_cast<uint32_t*>(data);
  words[4] |= 0x1000;
}

// Adds up the controls of all pages in the set, so a hidden page that was kept alive counts too.
int32_t qelTabPageControlCount(QELWindowRecord* dialog) {
  TabSet* set = SetOf(dialog);
  if (set == nullptr) return 0;
  int32_t n = 0;
  for (const TabPage& page : set->pages) n += static_cast<int32_t>(page.controls.size());
  return n;
}
