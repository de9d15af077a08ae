// OLE 1 inside the drawing program: the sketch class is offered by Insert
// Object, a copied sketch becomes an embedded object whose Object item
// reads "Edit VOKA/Draw Sketch &Object", activation edits it in a server
// window of the program, the server's change places a new object and
// updates it, and the object survives a sketch file.
#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_links.h"
#include "core/ole/ole1_server.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/ole_commands.h"
#include "draw/ole_documents.h"
#include "draw/tests/ole_session_fixture.h"
#include "draw/ole_return_button.h"
#include "draw/sketch_tool_tips.h"
#include "draw/sketch_windows.h"
#include "core/controls/palettes.h"
#include "sketch/tools/palette.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"
#include "core/ole/ole1_documents.h"
#include "sketch/model/change_tracking.h"
#include "sketch/tools/select_state.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using OleObjects = OleSessionTest;

TEST_F(OleObjects, InsertObjectOffersTheSketchClass) {
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_SORT, 0, 0, 100, 100, QELGetFrameHandle(), 0, 0, 0);
  ASSERT_NE(list, 0u);
  ASSERT_EQ(FillInsertObjectList(list), 1);
  LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("VOKA/Draw Sketch"));
  EXPECT_GE(at, 0);
  EXPECT_FALSE(GetSelectedClassName("VOKA/Draw Sketch").empty());
  EXPECT_TRUE(GetSelectedClassName("No Such Object").empty());
  EXPECT_EQ(GetClassDescription("NoSuchClass"), "NoSuchClass");
  DestroyWindow(list);
}

// Edit > Insert Object opens its dialog on the embeddable classes with the
// first one chosen; Help asks for its topic, and Cancel inserts nothing.
TEST_F(OleObjects, InsertObjectFromTheMenuOffersTheClassesAndCancelInsertsNothing) {
  char name[64] = {}, folder[300] = {};
  ASSERT_GT(QELLoadString(27, name, sizeof name), 0);
  QELGetDirStr(folder, kQELDirHelp);
  std::filesystem::create_directories(folder);
  std::ofstream(std::string(folder) + name) << "help";
  VokaResetHelpRequests();
  const int32_t items = ItemsOf(window_);
  bool listed = false;
  LRESULT chosen = -1;
  VokaAgentWhenWindow(nullptr, "Insert New Object", [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 205);
    listed = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("VOKA/Draw Sketch")) >= 0;
    chosen = SendMessageA(list, LB_GETCURSEL, 0, 0);
    SendMessageA(dialog, WM_COMMAND, 98, 0);  // Help
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(788);  // Edit > Insert Object...
  EXPECT_TRUE(listed);
  EXPECT_EQ(chosen, 0);
  VokaHelpRequest r{};
  ASSERT_TRUE(VokaLastHelpRequest(&r));
  EXPECT_EQ(r.command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(r.data, 157u);
  EXPECT_EQ(ItemsOf(window_), items) << "nothing inserted";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(OleObjects, AnEmbeddedSketchIsEditedPlacedAndKeptInAFile) {
  int32_t items = ItemsOf(window_);
  RECT size{};
  QELGlobalHandle h = CopyAsObject(&size);
  ASSERT_NE(h, 0u);
  EXPECT_GT(size.right, 0);
  int32_t verbs = -1;
  EXPECT_EQ(Ole1ObjectMenuText(h, &verbs), "Edit VOKA/Draw Sketch &Object");
  EXPECT_EQ(verbs, 1);

  QELWindowRecord* server = Activate(h);
  ASSERT_NE(server, nullptr) << Messages();
  Ole1ClientObject* rec = Ole1Client(h);
  EXPECT_EQ(IsEmbeddedDocWindow(server), 1);
  EXPECT_EQ(ItemsOf(server), items);  // the copied sketch, whole

  // An edit in the server window places the new object in the container.
  QELMakeWindowActive(server);
  Pump();
  Menu(776);
  Menu(774);  // Clear
  Pump();
  EXPECT_EQ(ItemsOf(server), 0);
  ASSERT_EQ(OleItems(window_).size(), 1u) << Messages();
  EXPECT_EQ(OleItems(window_)[0], h);
  EXPECT_EQ(rec->isNew, 0);

  // The container's window keeps the object through a sketch file.
  std::string file = Doc("with-object.skc");
  ASSERT_EQ(SaveWindowAs(window_, file), 1);
  Sketch* back = ReadFileOfType(file.c_str(), 30);
  ASSERT_NE(back, nullptr);
  QELGlobalHandle loaded = 0;
  for (int32_t i = 0; i < back->itemCount; ++i)
    if (back->items[i].type == kObjOle) loaded = GetObjExtHandle(back, i);
  ASSERT_NE(loaded, 0u);
  EXPECT_NE(loaded, h);
  EXPECT_EQ(Ole1ObjectMenuText(loaded, nullptr), "Edit VOKA/Draw Sketch &Object");
  EXPECT_EQ(Ole1Client(loaded)->type, OT_EMBEDDED);
  DisposeSketch(back);
  EXPECT_EQ(Ole1Client(loaded), nullptr);
}

SkRect AllBounds(QELWindowRecord* window);

// The areas the container's window was painted in, in client pixels,
// while NoteContainerPaints stands in front of its window procedure.
std::vector<RECT> g_containerPaints;
WNDPROC g_containerProc = nullptr;
LRESULT CALLBACK NoteContainerPaints(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  RECT area{};
  if (message == WM_PAINT && GetUpdateRect(window, &area, FALSE)) g_containerPaints.push_back(area);
  return CallWindowProcA(g_containerProc, window, message, wparam, lparam);
}

// The centre of the window's OLE item in client pixels; its bounds in
// sketch units through bounds.
POINT OleItemCentre(QELWindowRecord* w, SkRect* bounds = nullptr) {
  POINT centre{-1, -1};
  PushSketchWindow(w);
  if (SketchWindowData* d = LockSketchWindowData()) {
    for (int32_t i = 0; d->sketch != nullptr && i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].rec == nullptr || (d->sketch->items[i].flags & kItemDeleted) ||
          d->sketch->items[i].type != kObjOle)
        continue;
      SkRect b{};
      GetObjBounds(d->sketch, i, &b);
      SkPoint p = VirtualToDevicePoint(SkPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
      centre = POINT{p.x, p.y};
      if (bounds != nullptr) *bounds = b;
    }
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  return centre;
}

bool PaintedAt(POINT p) {
  for (const RECT& r : g_containerPaints)
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return true;
  return false;
}

// The object the server's first change places is drawn at once in the
// container's window, without the user having to select or scroll first;
// so is the object when a later change gives it a new size.
TEST_F(OleObjects, TheContainerPaintsTheObjectThatTheServerPlacesAndResizes) {
  QELGlobalHandle h = CopyAsObject(nullptr);
  ASSERT_NE(h, 0u);
  QELWindowRecord* server = Activate(h);
  ASSERT_NE(server, nullptr) << Messages();
  Pump();
  g_containerPaints.clear();
  g_containerProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window_->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoteContainerPaints)));

  QELMakeWindowActive(server);
  Pump();
  g_containerPaints.clear();
  Menu(776);
  Menu(774);  // Clear: the container's object is placed
  Pump();
  ASSERT_EQ(OleItems(window_).size(), 1u) << Messages();
  POINT placed = OleItemCentre(window_);
  EXPECT_TRUE(PaintedAt(placed)) << "the placed object is drawn; paints: " << g_containerPaints.size();

  EXPECT_EQ(QELGetActiveWindow(), server) << "the server window stays the one being edited";
  g_containerPaints.clear();
  Menu(773);  // Paste: the benzene is back, the object takes its size
  Pump();
  SkRect item{};
  POINT grown = OleItemCentre(window_, &item);
  EXPECT_NE(grown.x, placed.x) << "the object has its new size";
  // The object takes the size of what the server holds, as on paper.
  SkRect held = AllBounds(server);
  EXPECT_NEAR(item.right - item.left, held.right - held.left, 20);
  EXPECT_NEAR(item.bottom - item.top, held.bottom - held.top, 20);
  EXPECT_TRUE(PaintedAt(grown)) << "the resized object is drawn; paints: " << g_containerPaints.size();
  SetWindowLongPtrA(window_->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_containerProc));
}

// A container asks for a new document started from a sketch file, as its
// "new from template" command does over the server's System topic.
bool NewFromTemplate(const std::string& cls, const std::string& doc, const std::string& file) {
  std::string command = "[StdNewFromTemplate(\"" + cls + "\",\"" + doc + "\",\"" + file + "\")]";
  return ExecuteOnSystemTopic(cls, &command);
}

// The selected top-level items of the window.
int32_t SelectedItems(QELWindowRecord* window) {
  int32_t n = 0;
  WithSketchWindow(window, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].rec != nullptr && !(d->sketch->items[i].flags & kItemDeleted) &&
          (d->sketch->items[i].flags & kItemSelected))
        ++n;
  });
  return n;
}

// The bounds of every item of the window's sketch; nothing stays selected.
SkRect AllBounds(QELWindowRecord* window) {
  SkRect all{};
  WithSketchWindow(window, [&](SketchWindowData* d) {
    RecalcChangedBounds(d->sketch);
    bool first = true;
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].rec == nullptr) continue;
      SkRect b{};
      GetObjBounds(d->sketch, i, &b);
      all = first ? b : SkUnionRect(all, b);
      first = false;
    }
    DeselectAll(d->sketch);
  });
  return all;
}

TEST_F(OleObjects, ShowingALinkedItemSelectsWhatLiesInItsRectangle) {
  // The item name Copy gives a part of a sketch: its bounds.
  SkRect all = AllBounds(window_);
  ASSERT_LT(all.left, all.right);
  char whole[64], half[64];
  std::snprintf(whole, sizeof whole, "%d %d %d %d", all.left, all.top, all.right, all.bottom);
  std::snprintf(half, sizeof half, "%d %d %d %d", all.left, all.top, (all.left + all.right) / 2, all.bottom);
  struct Case {
    const char* item;
    int32_t selected;
  } cases[] = {{half, 0}, {whole, 1}, {"NONE", 1}};
  // "NONE" names the whole sketch: the selection stays as the last case left it.
  for (const Case& c : cases) {
    Ole1DocRequest request{window_, c.item, 0, 0, nullptr};
    EXPECT_EQ(DrawOle1DocCallback(kOle1ShowItem, &request), 1) << c.item;
    EXPECT_EQ(SelectedItems(window_), c.selected) << c.item;
  }
}

// The extents (hundredths of a millimetre) of the picture a container's
// library gets from the document for an item name; -1 when none.
std::pair<LONG, LONG> PictureExtents(Ole1ServerDoc* doc, const std::string& item) {
  static OLECLIENTVTBL table = {[](LPOLECLIENT, OLE_NOTIFICATION, LPOLEOBJECT) { return 1; }};
  static OLECLIENT client{&table};
  std::pair<LONG, LONG> size{-1, -1};
  LPOLEOBJECT object = nullptr;
  if (doc->doc.lpvtbl->GetObject(&doc->doc, item.c_str(), &object, &client) != OLE_OK) return size;
  HANDLE data = 0;
  if (object->lpvtbl->GetData(object, CF_METAFILEPICT, &data) == OLE_OK && data != 0) {
    auto* picture = static_cast<METAFILEPICT*>(GlobalLock(data));
    size = {picture->xExt, picture->yExt};
    DeleteMetaFile(picture->hMF);
    GlobalUnlock(data);
    GlobalFree(data);
  }
  object->lpvtbl->Release(object);
  return size;
}

// The whole sketch's picture measures on paper what the sketch measures,
// 720 sketch units an inch, at any zoom of the window: a container shows
// it at that size.
TEST_F(OleObjects, APicturesSizeIsTheSketchsSizeOnPaperAtAnyZoom) {
  SkRect all = AllBounds(window_);
  ASSERT_LT(all.left, all.right);
  ASSERT_EQ(NotifyOle1ServerDoc(window_, 1, Doc("sized.skc").c_str()), 1);
  Ole1ServerDoc* doc = Ole1ServerDocOf(window_);
  ASSERT_NE(doc, nullptr);
  // 2540 hundredths of a millimetre an inch; the picture adds a pixel.
  const double width = (all.right - all.left) * 2540.0 / 720, height = (all.bottom - all.top) * 2540.0 / 720;
  constexpr int32_t kZoom100 = 6913, kZoom25 = 6914, kZoom200 = 6918;
  for (int32_t zoom : {kZoom100, kZoom25, kZoom200}) {
    SCOPED_TRACE(zoom);
    Menu(zoom);
    std::pair<LONG, LONG> size = PictureExtents(doc, "NONE");
    EXPECT_NEAR(size.first, width, 60);
    EXPECT_NEAR(size.second, height, 60);
  }
  Menu(kZoom100);
}

TEST_F(OleObjects, ALinkedItemsPictureCoversTheWholeMoleculesItsRectangleMeets) {
  SkRect all = AllBounds(window_);
  ASSERT_LT(all.left, all.right);
  // The window's sketch is saved under a name a container links to.
  ASSERT_EQ(NotifyOle1ServerDoc(window_, 1, Doc("linked.skc").c_str()), 1);
  Ole1ServerDoc* doc = Ole1ServerDocOf(window_);
  ASSERT_NE(doc, nullptr);
  auto extents = [&](const std::string& item) { return PictureExtents(doc, item); };
  auto item = [](int32_t l, int32_t t, int32_t r, int32_t b) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", l, t, r, b);
    return std::string(text);
  };
  const int32_t middle = (all.left + all.right) / 2;
  std::pair<LONG, LONG> whole = extents(item(all.left, all.top, all.right, all.bottom));
  ASSERT_GT(whole.first, 0);
  EXPECT_EQ(extents(item(all.left, all.top, middle, all.top + 10)), whole)
      << "a rectangle over part of the molecule grows to all of it";
  std::pair<LONG, LONG> beside = extents(item(all.right + 200, all.top, all.right + 300, all.top + 100));
  EXPECT_GT(beside.first, 0);
  EXPECT_LT(beside.first, whole.first) << "a rectangle meeting no molecule stays as it is";
  EXPECT_LT(beside.second, whole.second);
}

TEST_F(OleObjects, AContainerAskingForAWindowWhenSixAreOpenIsToldNoneIsLeft) {
  std::string file = Doc("for-a-link.skc");
  ASSERT_EQ(SaveWindowAs(window_, file), 1);
  for (int i = 0; i < 5; ++i) ASSERT_NE(OpenSketchWindow(nullptr, nullptr), nullptr);
  ASSERT_EQ(Windows().size(), 6u);
  for (int32_t event : {kOle1OpenFile, kOle1NewWindow}) {
    said_.clear();
    Messages();
    Ole1DocRequest request{nullptr, file.c_str(), 0, 0, nullptr};
    EXPECT_EQ(DrawOle1DocCallback(event, &request), 0) << event;
    EXPECT_EQ(request.window, nullptr) << event;
    EXPECT_NE(Messages().find("No windows left.  Close a window with File Close."), std::string::npos) << event;
  }
  EXPECT_EQ(Windows().size(), 6u);
}

TEST_F(OleObjects, ObjectsMadeOneAfterTheOtherAreNumberedInTurn) {
  RECT size{};
  QELGlobalHandle first = CopyAsObject(&size);
  QELGlobalHandle second = CopyAsObject(&size);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  const std::string a = Ole1ObjectName(first), b = Ole1ObjectName(second);
  ASSERT_EQ(a.size(), 14u) << a;
  ASSERT_EQ(b.size(), 14u) << b;
  EXPECT_EQ(a.substr(0, 10), "VOKADraw #");
  EXPECT_EQ(std::stoi(b.substr(10)), std::stoi(a.substr(10)) + 1) << a << " " << b;
  DeleteOle1Object(first);
  DeleteOle1Object(second);
}

TEST_F(OleObjects, ANewDocumentFromATemplateHoldsTheTemplatesSketch) {
  std::string file = Doc("template.skc");
  ASSERT_EQ(SaveWindowAs(window_, file), 1);
  std::ofstream(Doc("garbage.skc")) << "not a sketch";

  struct Case {
    std::string file;
    bool made;
  } cases[] = {
      {file, true},
      {Doc("missing.skc"), false},
      {Doc("garbage.skc"), false},
  };
  int n = 0;
  for (const Case& c : cases) {
    size_t before = Windows().size();
    EXPECT_EQ(NewFromTemplate(class_, "from template " + std::to_string(++n), c.file), c.made) << c.file;
    Pump();
    std::vector<QELWindowRecord*> windows = Windows();
    // A template that cannot be read leaves no window behind.
    ASSERT_EQ(windows.size(), before + (c.made ? 1 : 0)) << c.file << Messages();
    if (!c.made) continue;
    QELWindowRecord* made = windows.back() == window_ ? windows.front() : windows.back();
    EXPECT_EQ(IsEmbeddedDocWindow(made), 1);
    EXPECT_EQ(ItemsOf(made), ItemsOf(window_));
  }
}

TEST_F(OleObjects, TheReturnButtonShowsTheContainerThenUpdatesItAndCloses) {
  RECT size{};
  QELGlobalHandle h = CopyAsObject(&size);
  ASSERT_NE(h, 0u);
  QELWindowRecord* server = Activate(h);
  ASSERT_NE(server, nullptr) << Messages();
  PushSketchWindow(server);
  HWND button = GetPaletteButtonWindow(0);
  PopSketchWindow();
  ASSERT_NE(button, 0u);
  EXPECT_TRUE(IsWindowVisible(button)) << "the container, this program, has a window";
  EXPECT_NE(LoadIconA(QELGetInstance(), "OLEWIN32"), 0u) << "the picture of a container without an icon";
  KeepPicture(server->window, "vokadraw-ole-return-button.png");
  // Its tip names the container.
  {
    Ole1ServerDoc* served = Ole1ServerDocOf(server);
    ASSERT_NE(served, nullptr);
    char tip[51] = {};
    PushSketchWindow(server);
    GetToolTipTextOfTool(1023, tip, sizeof tip);
    PopSketchWindow();
    EXPECT_EQ(std::string(tip), std::string("Update and Return to ") + served->container);
  }

  // A container without a window of its own: no button.
  Ole1ServerDoc* doc = Ole1ServerDocOf(server);
  ASSERT_NE(doc, nullptr);
  std::string container = doc->container;
  std::snprintf(doc->container, sizeof doc->container, "%s", "No Such Container");
  ShowReturnButton(server);
  EXPECT_FALSE(IsWindowVisible(button));
  std::snprintf(doc->container, sizeof doc->container, "%s", container.c_str());
  ShowReturnButton(server);
  EXPECT_TRUE(IsWindowVisible(button));

  // Pressed: File Save (which updates the container), the container's
  // window to the front, and the server window closes.
  SendMessageA(server->window, QELM_PALETTECHOICE, MAKEWPARAM(kTransferButtonTool, 0), static_cast<LPARAM>(button));
  Pump();
  EXPECT_EQ(Windows().size(), 1u) << Messages();
  EXPECT_EQ(Windows()[0], window_);
  EXPECT_EQ(OleItems(window_).size(), 1u) << "the container took the edited object";
}

}  // namespace
