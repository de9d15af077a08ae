/*
 * Creates embedded OLE 1 objects and keeps the Edit menu's Object item in step with the selection.
 * The registry supplies the classes and verbs: the insert dialog lists class descriptions, turns
 * the chosen one back into its class key, and InsertOle1Object starts the server with it.
 * UpdateOle1EditMenuStates decides what the Object item stands for, and BuildOle1VerbMenu or
 * SetObjectMenuText replaces the item and records its command, submenu and residue mark in
 * globals. DoObjectMenuItem reads a chosen command by those globals, so they must match the menu
 * as it was last built.
 */
#include "draw/ole_commands.h"

#include "core/dialogs/help.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_documents.h"
#include "draw/ole_links.h"
#include "draw/sketch_items.h"
#include "sketch/clipboard/paste_link.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kEditMenu = 768;
// A command number is its menu group combined with the item: 768 | 11 = 779. Likewise 786, 787 and
// 788 below are the items 18, 19 and 20 of DoOle1EditItem.
constexpr int32_t kObjectCommand = 779;
constexpr int32_t kInsertList = 205;
// Serves both as the dialog template's number and as its help context.
constexpr int32_t kInsertTemplate = 157;
constexpr int32_t kOpenResidueString = 2002;

// Reads the unnamed value of a key under HKEY_CLASSES_ROOT. A missing key and a value too long for
// the buffer both give the empty text, which the callers take as "not there".
std::string RegText(const std::string& key) {
  char value[300] = "";
  LONG n = sizeof value;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), value, &n) != ERROR_SUCCESS) return {};
  value[sizeof value - 1] = '\0';
  return value;
}

// Every class key (not an extension) offered for embedding, with its
// description.
std::vector<std::pair<std::string, std::string>> EmbeddableClasses(bool* ok) {
  std::vector<std::pair<std::string, std::string>> out;
  HKEY root = 0;
  *ok = RegOpenKey(HKEY_CLASSES_ROOT, nullptr, &root) == ERROR_SUCCESS;
  if (!*ok) return out;
  char name[256];
  // A registry key name has at most 255 characters, so the buffer holds each with its terminator.
  // Any error ends the loop, the normal one being that no key is left.
  for (DWORD i = 0; RegEnumKey(root, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    if (name[0] == '.') continue;
    // Only a class with a server registered under StdFileEditing can be embedded, the same
    // protocol name that OleCreate is given later.
    if (RegText(std::string(name) + "\\protocol\\StdFileEditing\\server").empty()) continue;
    std::string description = RegText(name);
    if (!description.empty()) out.push_back({name, description});
  }
  RegCloseKey(root);
  return out;
}

std::vector<std::string> Verbs(const std::string& cls) {
  std::vector<std::string> verbs;
  // Verbs are numbered from 0 without gaps, and the place in the list is the number later used to
  // activate the object. Reading stops at the first gap: with verbs 0 and 2 registered only verb 0
  // is found.
  for (int i = 0; i < 100; ++i) {
    std::string verb = RegText(cls + "\\protocol\\StdFileEditing\\verb\\" + std::to_string(i));
    if (verb.empty()) break;
    verbs.push_back(verb);
  }
  return verbs;
}

int32_t g_verbsMenu = 0;  // the verbs submenu's number, 0 when none
// The single Object item's command, or the verbs submenu's entry in the
// Edit menu.
QELCommandId g_objectCommand = kObjectCommand;

QELGlobalHandle SelectedOleItem(QELWindowRecord* window, RECT* bounds) {
  Ole1DocRequest request{window, nullptr, 0, 0, bounds};
  return CallOle1DocCallback(kOle1SelectedItem, &request) ? request.data : 0;
}

}  // namespace

std::string GetClassDescription(const char* cls) {
  if (cls == nullptr) return {};
  std::string d = RegText(cls);
  // A class without a description is shown by its key.
  return d.empty() ? cls : d;
}

int FillInsertObjectList(HWND list) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  bool ok = false;
  for (const auto& [cls, description] : EmbeddableClasses(&ok))
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
  // 0 means that the registry could not be opened; an empty list still gives 1.
  return ok;
}

// The list box holds descriptions alone, so the class key is found by going through the registry
// again. Matching by text and not by position also works for a sorted list. When two classes share
// a description, the first one found wins.
std::string GetSelectedClassName(const char* description) {
  bool ok = false;
  for (const auto& [cls, text] : EmbeddableClasses(&ok))
    if (description != nullptr && text == description) return cls;
  return {};
}

// The lparam of WM_INITDIALOG is the caller's buffer for the class key, kept in a static for the
// later messages. It must have 256 bytes, the bound used when the key is copied.
INT_PTR CALLBACK fnInsertNew(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  static char* result = nullptr;
  switch (message) {
    case WM_INITDIALOG: {
      result = reinterpret_cast<char*>(lparam);
      HWND list = GetDlgItem(dialog, kInsertList);
      if (!FillInsertObjectList(list)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      SetFocus(list);
      SendMessageA(list, LB_SETCURSEL, 0, 0);
      // FALSE tells Windows that the focus has already been set; TRUE would move it to the default
      // control.
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      bool chosen = id == IDOK || (id == kInsertList && HIWORD(wparam) == LBN_DBLCLK);
      if (chosen) {
        HWND list = GetDlgItem(dialog, kInsertList);
        char text[300] = "";
        LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // LB_GETTEXT takes no buffer size, so the length is asked first. With nothing selected the
        // index is negative, the text stays empty, no class matches and the dialog ends as
        // cancelled.
        if (at >= 0 && SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) < static_cast<LRESULT>(sizeof text))
          SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        std::string cls = GetSelectedClassName(text);
        if (cls.empty() || result == nullptr) {
          EndDialog(dialog, IDCANCEL);
        } else {
          std::snprintf(result, 256, "%s", cls.c_str());
          EndDialog(dialog, IDOK);
        }
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (id == 98) {
        QELHelp(HELP_CONTEXT, kInsertTemplate);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

QELGlobalHandle InsertOle1Object(QELWindowRecord* window, int32_t owner) {
  char cls[256] = "";
  // A dialog that could not be shown does not return IDCANCEL, so the empty class name is tested
  // as well.
  if (DialogBoxParamA(0, MAKEINTRESOURCE(kInsertTemplate), QELGetFrameHandle(), fnInsertNew,
                      reinterpret_cast<LPARAM>(cls)) == IDCANCEL ||
      cls[0] == '\0')
    return 0;
  QELGlobalHandle h = NewOle1ClientRecord(owner);
  Ole1ClientObject* rec = Ole1Client(h);
  if (rec == nullptr) return 0;
  char name[32];
  NewOle1ObjectName(name, sizeof name);
  if (CheckOle1Status(OleCreate("StdFileEditing", &rec->client, cls, rec->clientDoc, name, &rec->object,
                                olerender_draw, 0)) != OLE_OK) {
    // The record was made before OleCreate because the call needs its client and document; when
    // creation fails nothing else refers to it, so it is freed here.
    FreeOle1ClientRecord(h);
    return 0;
  }
  // The server now runs; its first change or save places the object.
  rec->isNew = 1;
  // OLE 1 calls may finish later, and an object refuses new calls while it is busy. So each step
  // waits for the release before the next one uses the object.
  WaitOle1Release(rec->object);
  // Stays embedded if the query fails to fill it in.
  LONG type = OT_EMBEDDED;
  OleQueryType(rec->object, &type);
  rec->type = type;
  WaitOle1Release(rec->object);
  SetOle1HostNames(window, rec->object);
  return h;
}

// An empty result means that the object offers no command: it is static, has no link data or its
// class has no description. With the description "Picture", no verbs give "Edit Picture &Object",
// the single verb "Play" gives "Play Picture &Object", and several give "Picture &Object" as the
// title of a submenu.
std::string Ole1ObjectMenuText(QELGlobalHandle object, int32_t* verbCount) {
  if (verbCount != nullptr) *verbCount = 0;
  Ole1ClientObject* rec = Ole1Client(object);
  char link[1024];
  int32_t length = 0;
  if (rec == nullptr || rec->type == OT_STATIC || !GetOle1LinkData(object, link, sizeof link, &length)) return {};
  // The link data starts with the class name, and the copy stops at its terminator.
  std::string cls = link;
  std::string description = RegText(cls);
  if (description.empty()) return {};
  std::vector<std::string> verbs = Verbs(cls);
  if (verbCount != nullptr) *verbCount = static_cast<int32_t>(verbs.size());
  if (verbs.empty()) return "Edit " + description + " &Object";
  if (verbs.size() == 1) return verbs[0] + " " + description + " &Object";
  return description + " &Object";
}

namespace {

int g_residueMark = 0;  // the Object item reads "Open Residue"

// Takes the Object item (or its verbs submenu) out of the Edit menu; its
// position, 0 when it is not there.
// The 1-based position of a command or submenu in its menu; 0 when it is
// in no menu.
int32_t PositionOf(int32_t id) {
  int32_t position = 0;
  HMENU menu = id != 0 ? qelGetMenuOfCommand(id, &position) : 0;
  // A position already supplied is used; otherwise the menu is searched by command number,
  // counting from 1.
  if (menu == 0 || position > 0) return position;
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i)
    if (GetMenuItemID(menu, i) == static_cast<UINT>(id)) return i + 1;
  return 0;
}

int32_t RemoveObjectItem() {
  // The single item's command, or the verbs submenu's entry in the menu.
  int32_t current = g_objectCommand;
  int32_t position = PositionOf(current);
  if (position == 0) {
    // A menu built anew (the program started again) has the plain item.
    current = kObjectCommand;
    position = PositionOf(current);
    if (position == 0) return 0;
  }
  // From here the globals describe no item, so a caller that gets a position must insert a new
  // item there and record its command. A return of 0 leaves menu and globals as they were.
  QELDeleteMenuItem(current);
  g_verbsMenu = 0;
  g_objectCommand = 0;
  g_residueMark = 0;
  return position;
}

}  // namespace

void BuildOle1VerbMenu(QELGlobalHandle object) {
  int32_t position = RemoveObjectItem();
  if (position == 0) return;
  int32_t verbs = 0;
  std::string text = Ole1ObjectMenuText(object, &verbs);
  if (text.empty()) {
    g_objectCommand = QELInsertMenuItem(kEditMenu, position, "&Object");
    QELDisableMenuItem(g_objectCommand);
    return;
  }
  // With no verb or just one, a plain command is enough; DoOle1VerbCommand runs it as verb 0.
  if (verbs < 2) {
    g_objectCommand = QELInsertMenuItem(kEditMenu, position, text.c_str());
    QELEnableMenuItem(g_objectCommand);
    return;
  }
  char link[1024];
  int32_t length = 0;
  GetOle1LinkData(object, link, sizeof link, &length);
  std::vector<std::string> names = Verbs(link);
  QELCommandId first = 0;
  // Two or more verbs were counted above, so names[0] exists. The submenu is made with the first
  // verb and the others follow in order, which makes entry 1 verb 0, entry 2 verb 1 and so on.
  g_verbsMenu = QELInsertHierMenu(kEditMenu, position, text.c_str(), &first, names[0].c_str());
  g_objectCommand = first;
  for (size_t i = 1; i < names.size(); ++i) QELAppendMenuItem(g_verbsMenu, names[i].c_str());
}

void SetObjectMenuText(int32_t stringId) {
  int32_t position = RemoveObjectItem();
  if (position == 0) return;
  char text[256] = "";
  LoadStringA(0, static_cast<UINT>(stringId), text, sizeof text);
  g_objectCommand = QELInsertMenuItem(kEditMenu, position, text);
  QELEnableMenuItem(g_objectCommand);
  // Set last, because RemoveObjectItem clears the mark.
  g_residueMark = 1;
}

int IsObjectMenuResidueCommand(int32_t menu, int32_t item) {
  return g_residueMark && menu == kEditMenu && (menu | item) == g_objectCommand;
}

int32_t Ole1VerbsMenuForTest() { return g_verbsMenu; }
QELCommandId Ole1ObjectMenuCommandForTest() { return g_verbsMenu != 0 ? 0 : g_objectCommand; }

int DoOle1VerbCommand(QELWindowRecord* window, int32_t menu, int32_t item) {
  int32_t verb = -1;
  // Submenu entries count from 1 and verbs from 0.
  if (g_verbsMenu != 0 && menu == g_verbsMenu) verb = item - 1;
  if (g_verbsMenu == 0 && menu == kEditMenu && (menu | item) == g_objectCommand) verb = 0;
  if (verb < 0) return 0;
  RECT bounds{};
  QELGlobalHandle object = SelectedOleItem(window, &bounds);
  if (object != 0) ActivateOle1Object(window, object, &bounds, verb);
  // The command belonged to the Object item, so it counts as handled even when no OLE item is
  // selected any more.
  return 1;
}

int DoObjectMenuItem(Sketch* sketch, int32_t menu, int32_t item) {
  if (sketch == nullptr) return 0;
  // Asked first, because "Open Residue" sits on the same Object command and would otherwise be run
  // as verb 0.
  if (IsObjectMenuResidueCommand(menu, item)) {
    OpenSelectedResidue(sketch);
    return 1;
  }
  return DoOle1VerbCommand(GetSketchWindow(), menu, item);
}

int DoOle1EditItem(Sketch* sketch, int32_t item) {
  QELWindowRecord* window = GetSketchWindow();
  switch (item) {
    case 18:
      PasteLinkObject(sketch, GetZoomIndex());
      return 1;
    case 19:
      DoLinksDialog(window);
      return 1;
    case 20: {
      SketchWindowData* d = LockSketchWindowDataNoSketch();
      // The mark is up only while the insertion runs. The window data stays locked until it has
      // been taken down, and is unlocked only if the lock succeeded.
      if (d != nullptr) d->documentWindow = 1;
      InsertOle1Object(window, sketch != nullptr ? sketch->self : 0);
      if (d != nullptr) {
        d->documentWindow = 0;
        UnlockSketchWindowData();
      }
      return 1;
    }
    default:
      return 0;
  }
}

void UpdateOle1EditMenuStates(Sketch* sketch, int editingText, int tools, int oneResidue) {
  QELToggleMenuItem(786, !editingText && CanPasteLink());
  QELToggleMenuItem(788, !editingText && tools);
  bool links = false;
  // One live link is enough to enable the Links item, so the search ends there.
  for (int32_t i = 0; sketch != nullptr && i < sketch->itemCount && !links; ++i)
    links = IsLiveSketchItem(sketch, i) && sketch->items[i].type == kObjOle && IsOle1Link(GetObjExtHandle(sketch, i));
  QELToggleMenuItem(787, !editingText && links);
  // While text is edited the Object item keeps its last form and is not rebuilt.
  if (editingText) return;
  if (oneResidue) {
    SetObjectMenuText(kOpenResidueString);
    return;
  }
  // The Object item follows the one selected OLE item.
  QELGlobalHandle object = 0;
  int32_t selected = 0;
  for (int32_t i = 0; sketch != nullptr && i < sketch->itemCount; ++i) {
    if (!(sketch->items[i].flags & kItemSelected)) continue;
    ++selected;
    if (sketch->items[i].type == kObjOle) object = GetObjExtHandle(sketch, i);
  }
  // The object counts only when it is the whole selection: an OLE item selected together with a
  // structure gives a count of 2, so 0 is passed on in its place.
  BuildOle1VerbMenu(selected == 1 ? object : 0);
}
