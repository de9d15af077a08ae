// baseform OUTDIR DATABASE MOLFILE: starts the database program on the
// database and lets the test agent build a form as a person would, with
// the mouse at device pixels, menus by their commands and dialogs answered
// as they open:
//  - File > New Form in Forms mode; a box drawn with the box tool, moved
//    and resized by dragging, bound to the structure field MOL in Box
//    Properties; a table drawn with the table tool, its one column given
//    MOL and the root's other fields added in Table Properties (opened by
//    a double click on it);
//  - File > Save Form As under the name "Drawn"; the frame written as
//    OUTDIR/vokabase-form-drawn.png;
//  - Update mode, the box made current by a click, File > Import >
//    MolFile of MOLFILE, End Update; the record's MOL read back from the
//    database must be the new structure; OUTDIR/vokabase-form-imported.png
//    (and -imported-open.png before End Update);
//  - Browse mode, File > Print answered with OK (the PDF printer writes
//    into VOKA_HOME's print folder); OUTDIR/vokabase-form-browse.png;
//  - File > Exit, which must ask nothing.
// Prints one line per step; exit code 0 when every check held.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/program_entry.h"
#include "base/triggers/base_event_state.h"
#include "core/controls/button_lists.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "platform/platform.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <strings.h>
#include <string>
#include <vector>

namespace {

constexpr UINT kNewForm = 518;
constexpr UINT kSaveFormAs = 521;
constexpr UINT kPrint = 528;
constexpr UINT kExit = 530;
constexpr UINT kBoxProperties = 1281;
constexpr UINT kImportMolfile = 5121;
constexpr UINT kEndUpdate = 1545;
constexpr int32_t kFormsMode = 0;
constexpr int32_t kBrowseMode = 2;
constexpr int32_t kUpdateMode = 3;
// Tools of Forms mode: buttons 150 + index.
constexpr int32_t kSelectTool = 150;
constexpr int32_t kBoxTool = 151;
constexpr int32_t kTableTool = 152;
constexpr char kFormName[] = "Drawn";

std::string g_out;
std::string g_molfile;
int g_failures = 0;
std::vector<std::uint8_t> g_before;
std::vector<std::string> g_asked;

void Say(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::printf("baseform: ");
  std::vprintf(format, args);
  std::printf("\n");
  va_end(args);
  std::fflush(stdout);
}

void Fail(const std::string& what) {
  Say("FAILED: %s", what.c_str());
  ++g_failures;
}

QELWindowRecord* FormWindow() { return GetFormWindowEntryWindow(0); }
HWND FormHwnd() { return FormWindow() != nullptr ? FormWindow()->window : HWND(0); }

FormWindowRecord Record() {
  FormWindowRecord r{};
  QELGlobalHandle handle = FormWindow() != nullptr ? GetFormWindowRecordHandle(FormWindow()) : 0;
  if (auto* p = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr) {
    r = *p;
    QELGlobalUnlock(handle);
  }
  return r;
}

// Runs f on the window's form, locked, with the window pushed (its
// database current).
template <typename F>
void WithForm(F f) {
  FormWindowRecord* record = PushFormWindow(FormWindow());
  if (record != nullptr && record->form != 0) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    if (form != nullptr) f(form);
    QELGlobalUnlock(record->form);
  }
  PopFormWindow(record);
}

// The index of the first object of a kind, or -1; and its rectangle.
int32_t Find(int32_t kind, RECT* coords = nullptr) {
  int32_t found = -1;
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count && found < 0; ++i)
      if (FormObjAt(form, i)->kind == kind) {
        found = i;
        if (coords != nullptr) *coords = FormObjAt(form, i)->coords;
      }
  });
  return found;
}

int32_t Count() {
  int32_t n = 0;
  WithForm([&](FormRecord* form) { n = form->count; });
  return n;
}

// The device pixel at which the window shows a form point, and back.
POINT Device(POINT form) {
  FormWindowRecord* record = PushFormWindow(FormWindow());
  QELVirtualToLocalPoint(&form);
  PopFormWindow(record);
  return form;
}
POINT FormPoint(POINT device) {
  FormWindowRecord* record = PushFormWindow(FormWindow());
  QELLocalToVirtualPoint(&device);
  PopFormWindow(record);
  return device;
}
POINT Middle(const RECT& r) { return Device(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}); }

// A button of the current mode's list clicked where it is drawn.
void ClickButton(int32_t id) {
  FormWindowRecord r = Record();
  uint32_t list = r.buttonLists[r.mode];
  int32_t index = QELFindButtonNumberFromId(list, id);
  RECT rect{};
  if (index >= 0) QELGetButtonRect(list, index, &rect);
  if (index < 0 || !VokaAgentClick(FormHwnd(), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
                                   VOKA_BUTTON_LEFT))
    Fail("button " + std::to_string(id) + " cannot be clicked");
}

void Click(POINT p) { VokaAgentClick(FormHwnd(), p.x, p.y, VOKA_BUTTON_LEFT); }

// A press, four moves and a release.
void Drag(POINT from, POINT to) {
  VokaAgentMouseDown(FormHwnd(), from.x, from.y, VOKA_BUTTON_LEFT);
  for (int i = 1; i <= 4; ++i)
    VokaAgentMouseMove(FormHwnd(), from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
  VokaAgentMouseUp(FormHwnd(), to.x, to.y, VOKA_BUTTON_LEFT);
}

// A menu item chosen as the menu bar chooses it, the menu pulled down
// first; false (nothing sent) when the item is grayed.
bool Menu(UINT id) {
  HWND frame = QELGetFrameHandle();
  SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  UINT state = GetMenuState(GetMenu(frame), id, MF_BYCOMMAND);
  if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) != 0) {
    Fail("menu item " + std::to_string(id) + " is grayed");
    return false;
  }
  SendMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
  return true;
}

// The next step after the input of this one is taken, a while later (no
// two clicks of different steps make a double click).
void Then(std::function<void()> step, const char* what) {
  VokaAgentAdvanceClock(2000);
  VokaAgentAddStep(std::move(step), what);
}

void Picture(const char* name) {
  UpdateWindow(QELGetFrameHandle());
  std::string path = g_out + "/" + name;
  if (VokaWriteWindowPng(QELGetFrameHandle(), path.c_str()))
    Say("wrote %s", path.c_str());
  else
    Fail("could not write " + path);
}

// The program's message boxes carry this title.
constexpr char kBoxTitle[] = "VOKA/Base Message";

// File > Exit, which must ask nothing: a message box it shows is kept
// and answered No.
bool g_exited = false;
void Exit() {
  g_exited = true;
  VokaAgentWhenWindow("#32770", kBoxTitle, [](HWND box) {
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    g_asked.push_back(text);
    SendMessageA(box, WM_COMMAND, IDNO, 0);
  });
  Menu(kExit);
}

// The stored bytes of MOL in the window's current record.
std::vector<std::uint8_t> StoredMol() {
  std::vector<std::uint8_t> bytes;
  FormWindowRecord* record = PushFormWindow(FormWindow());
  QELGlobalHandle value = DSGetFormattedField(DSGetFieldNumber("MOL"), nullptr, 0);
  if (value != 0) {
    auto* p = static_cast<const std::uint8_t*>(QELGlobalLock(value));
    bytes.assign(p, p + QELGlobalSize(value));
    QELGlobalUnlock(value);
    qelGlobalFree(value);
  }
  PopFormWindow(record);
  return bytes;
}

// --- printing ----------------------------------------------------------

void AfterPrint() {
  if (GetFormPrinting()) {
    VokaAgentAddStep(AfterPrint, "wait for the print job");
    return;
  }
  Picture("vokabase-form-browse.png");
  Exit();
}

void PrintInBrowseMode() {
  if (Record().mode != kBrowseMode) Fail("the window is not in Browse mode");
  bool* printed = new bool(false);
  VokaAgentWhenWindow("#32770", "Print", [printed](HWND dialog) {
    *printed = true;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Menu(kPrint);
  Then([printed] {
    if (!*printed) Fail("File > Print showed no Print dialog");
    delete printed;
    AfterPrint();
  }, "printed");
}

// --- Update mode ---------------------------------------------------------

void CheckStored() {
  std::vector<std::uint8_t> after = StoredMol();
  if (after.empty())
    Fail("the record holds no structure after End Update");
  else if (after == g_before)
    Fail("the record's structure did not change");
  else
    Say("the record's MOL holds the imported structure (%zu bytes, %zu before)", after.size(), g_before.size());
  Picture("vokabase-form-imported.png");
  ClickButton(100 + kBrowseMode);
  Then(PrintInBrowseMode, "print");
}

void ImportIntoTheBox() {
  int32_t box = Find(kObjBox);
  int32_t current = -2;
  WithForm([&](FormRecord* form) { current = form->current; });
  if (current != box) Fail("a click on the box did not make it current (" + std::to_string(current) + ")");
  g_before = StoredMol();
  std::string path = g_molfile;
  VokaAgentWhenWindow("#32770", "Import", [path](HWND d) {
    SetDlgItemTextA(d, 1152, path.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  if (!Menu(kImportMolfile)) return Exit();
  Then([] {
    Picture("vokabase-form-imported-open.png");
    if (Menu(kEndUpdate))
      Then(CheckStored, "read the record back");
    else
      Exit();
  }, "end update");
}

void UpdateMode() {
  if (Record().mode != kUpdateMode) Fail("the window is not in Update mode");
  RECT box{};
  if (Find(kObjBox, &box) < 0) return Exit();
  Click(Middle(box));
  Then(ImportIntoTheBox, "import");
}

// --- Forms mode ------------------------------------------------------------

void SaveForm() {
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    if (GetDlgItem(d, 20) == 0) return;
    SetDlgItemTextA(d, 20, kFormName);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kSaveFormAs);
  Then([] {
    if (std::strcmp(Record().formName, kFormName) != 0) Fail("the form was not saved as " + std::string(kFormName));
    Picture("vokabase-form-drawn.png");
    ClickButton(100 + kUpdateMode);
    Then(UpdateMode, "Update mode");
  }, "saved");
}

// Selects the tree item whose text is text (any case), as a click on it does.
bool ChooseTreeItem(HWND tree, const char* text) {
  std::vector<HTREEITEM> stack;
  auto next = [tree](HTREEITEM item, WPARAM how) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  };
  for (HTREEITEM item = next(nullptr, TVGN_ROOT); item != nullptr; item = next(item, TVGN_NEXT)) stack.push_back(item);
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    char buffer[256] = "";
    TVITEMA info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = buffer;
    info.cchTextMax = sizeof buffer;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    if (strcasecmp(buffer, text) == 0) {
      SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
      return true;
    }
    for (HTREEITEM child = next(item, TVGN_CHILD); child != nullptr; child = next(child, TVGN_NEXT))
      stack.push_back(child);
  }
  return false;
}

void TableDone() {
  int32_t columns = 0, mol = -1;
  WithForm([&](FormRecord* form) {
    int32_t t = -1;
    for (int32_t i = 0; i < form->count && t < 0; ++i)
      if (FormObjAt(form, i)->kind == kObjTable) t = i;
    if (t < 0) return;
    columns = GetTableColumnCount(FormObjAt(form, t));
    for (int32_t c = 0; c < columns; ++c)
      if (GetColumnField(FormObjAt(form, t), c) == DSGetFieldNumber("MOL")) mol = c;
  });
  Say("the table has %d columns, MOL in column %d", columns, mol);
  if (mol != 0 || columns != 3) Fail("the table's columns are not MOL, ID and SOURCE");
  SaveForm();
}

void TableProperties() {
  RECT table{};
  if (Find(kObjTable, &table) < 0) {
    Fail("the table tool drew no table");
    return Exit();
  }
  Say("table drawn at %ld,%ld-%ld,%ld", table.left, table.top, table.right, table.bottom);
  bool* answered = new bool(false);
  VokaAgentWhenWindow("#32770", "Table Properties", [answered](HWND d) {
    // The table's one column, which shows no field yet, is given MOL
    // (Replace); then the root context adds its other fields (Add). The
    // field tree's root is its top item after "(no field)".
    HWND fields = GetDlgItem(d, 110);
    *answered = ChooseTreeItem(fields, "MOL");
    if (*answered) SendMessageA(d, WM_COMMAND, 115, 0);  // Replace
    auto root = reinterpret_cast<HTREEITEM>(SendMessageA(fields, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    root = reinterpret_cast<HTREEITEM>(SendMessageA(fields, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(root)));
    *answered = *answered && root != nullptr;
    if (*answered) {
      SendMessageA(fields, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
      SendMessageA(d, WM_COMMAND, 113, 0);  // Add
    }
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  VokaAgentDoubleClick(FormHwnd(), Middle(table).x, Middle(table).y, VOKA_BUTTON_LEFT);
  Then([answered] {
    if (!*answered) Fail("Table Properties did not open on a double click, or had no context to add");
    delete answered;
    TableDone();
  }, "table bound");
}

void DrawTable() {
  FormWindowRecord r = Record();
  POINT at{r.toolPaletteRect.right + 30, r.modeButtonRect.bottom + 200};
  POINT to{at.x + 160, at.y + 200};
  Say("table tool dragged from form point %ld,%ld to %ld,%ld", FormPoint(at).x, FormPoint(at).y, FormPoint(to).x,
      FormPoint(to).y);
  Drag(at, to);
  Then([] {
    ClickButton(kSelectTool);
    Then(TableProperties, "table properties");
  }, "table drawn");
}

void BoxBound() {
  int32_t field = -2;
  WithForm([&](FormRecord* form) {
    int32_t b = -1;
    for (int32_t i = 0; i < form->count && b < 0; ++i)
      if (FormObjAt(form, i)->kind == kObjBox) b = i;
    if (b >= 0 && LockFormObj(FormObjAt(form, b))) {
      field = FormObjAt(form, b)->box->display.field;
      UnlockFormObj(FormObjAt(form, b));
    }
  });
  if (field != DSGetFieldNumber("MOL")) Fail("Box Properties did not bind the box to MOL");
  ClickButton(kTableTool);
  Then(DrawTable, "table tool");
}

void BoxProperties() {
  bool* chosen = new bool(false);
  VokaAgentWhenWindow("#32770", "Box Properties", [chosen](HWND d) {
    *chosen = ChooseTreeItem(GetDlgItem(d, 605), "MOL");
    std::string keep = g_out + "/vokabase-form-box-properties.png";
    RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    VokaWriteWindowPng(d, keep.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kBoxProperties);
  Then([chosen] {
    if (!*chosen) Fail("MOL is not in the Box Properties field tree");
    delete chosen;
    BoxBound();
  }, "box bound");
}

// The box dragged by its middle, then by its bottom-right handle; each
// drag checked against where the mouse went, in form units.
void Resized(RECT before, POINT to) {
  RECT now{};
  Find(kObjBox, &now);
  POINT want = FormPoint(to);
  Say("box resized to %ld,%ld-%ld,%ld", now.left, now.top, now.right, now.bottom);
  if (now.left != before.left || now.top != before.top || std::abs(now.right - want.x) > 40 ||
      std::abs(now.bottom - want.y) > 40)
    Fail("the box's handle did not follow the mouse");
  BoxProperties();
}

void Moved(RECT before, POINT from, POINT to) {
  RECT now{};
  Find(kObjBox, &now);
  POINT a = FormPoint(from), b = FormPoint(to);
  int32_t dx = b.x - a.x, dy = b.y - a.y;
  Say("box moved to %ld,%ld-%ld,%ld", now.left, now.top, now.right, now.bottom);
  if (std::abs(now.left - (before.left + dx)) > 40 || std::abs(now.top - (before.top + dy)) > 40 ||
      std::abs((now.right - now.left) - (before.right - before.left)) > 40)
    Fail("the box did not move with the mouse");
  POINT corner = Device(POINT{now.right, now.bottom});
  POINT out{corner.x + 40, corner.y + 30};
  Drag(corner, out);
  Then([now, out] { Resized(now, out); }, "resized");
}

void MoveBox() {
  RECT box{};
  if (Find(kObjBox, &box) < 0) {
    Fail("the box tool drew no box");
    return Exit();
  }
  Say("box drawn at %ld,%ld-%ld,%ld", box.left, box.top, box.right, box.bottom);
  POINT from = Middle(box);
  Click(from);  // selected with the select arrow
  Then([box, from] {
    POINT to{from.x + 30, from.y + 20};
    Drag(from, to);
    Then([box, from, to] { Moved(box, from, to); }, "moved");
  }, "drag");
}

void DrawBox() {
  if (Count() != 0) Fail("File > New Form left objects on the form");
  FormWindowRecord r = Record();
  POINT at{r.toolPaletteRect.right + 30, r.modeButtonRect.bottom + 20};
  Drag(at, POINT{at.x + 150, at.y + 100});
  Then([] {
    ClickButton(kSelectTool);
    Then(MoveBox, "select");
  }, "box drawn");
}

void NewForm() {
  if (Record().mode != kFormsMode) Fail("the window is not in Forms mode");
  if (!Menu(kNewForm)) return Exit();
  Then([] {
    ClickButton(kBoxTool);
    Then(DrawBox, "box tool");
  }, "new form");
}

void Start() {
  if (FormWindow() == nullptr) {
    Fail("no form window opened");
    VokaAgentCommand(QELGetFrameHandle(), kExit);
    return;
  }
  ClickButton(100 + kFormsMode);
  Then(NewForm, "Forms mode");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: baseform OUTDIR DATABASE MOLFILE\n");
    return 2;
  }
  // The import's file dialog may change the working folder.
  g_out = std::filesystem::absolute(argv[1]).string();
  g_molfile = std::filesystem::absolute(argv[3]).string();
  std::string line = argv[2];
  VokaTestAgentEnable(true);
  VokaAgentAddStep(Start, "start");
  int code = WinMain(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL);
  // The answer kept for a question at exit waits in vain when none comes.
  for (const std::string& failure : VokaAgentFailureLog())
    if (failure.find(kBoxTitle) == std::string::npos) Fail(failure);
  if (!g_exited) Fail("the run never reached File > Exit");
  for (const std::string& asked : g_asked) Fail("File > Exit asked \"" + asked + "\"");
  Say("%s", g_failures == 0 && code == 0 ? "every check held" : "some checks failed");
  return code != 0 || g_failures != 0 ? 1 : 0;
}
