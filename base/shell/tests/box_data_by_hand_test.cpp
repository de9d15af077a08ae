// What a data box does with its value where its user meets it: a hot DDE
// link on a named box hears each record shown, a trigger that stores an
// entry itself gets the text without the box's wrap marks written, a
// mouse trigger on a structure box reads its point in the structure's own
// units, an empty structure poked back in Update mode empties the record's
// field, and a search in Browse mode shows the first hit's values.
#include "base/settings/settings_store.h"
#include "base/database/open_database.h"
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/link/box_items.h"
#include "base/link/dde_sketches.h"
#include "base/link/form_topics.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/properties/box_parts.h"
#include "base/shell/tests/empty_sketch_block.h"
#include "base/shell/tests/form_window_driver.h"
#include "base/shell/zoom_window.h"
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/fonts/font_cache.h"
#include "devtools/basedriver/sample_database.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "platform/draw_recorder.h"

#include "pl/core/program_table.h"
#include "sketch/view/atom_map_display.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_advised;

int Advised(int32_t, const char*, const char*, const char* item, int32_t, HGLOBAL data) {
  std::string text;
  if (data != 0) {
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
    GlobalFree(data);
  }
  g_advised.push_back(std::string(item) + "=" + text);
  return 1;
}

std::string BlockText(HGLOBAL data) {
  if (data == 0) return "";
  std::string text = static_cast<const char*>(GlobalLock(data));
  GlobalUnlock(data);
  GlobalFree(data);
  return text;
}

class BoxDataByHand : public FormWindowDriver {
 protected:
  void TearDown() override {
    g_advised.clear();
    FormWindowDriver::TearDown();
  }
  // The index of the box bound to the field, or -1.
  int32_t BoxOf(const char* name) {
    int32_t found = -1;
    WithForm([&](FormRecord* form) {
      int32_t field = DSGetFieldNumber(name);
      for (int32_t i = 0; i < form->count && found < 0; ++i)
        if (FormObjAt(form, i)->kind == kObjBox && GetBoxField(FormObjAt(form, i)) == field) found = i;
    });
    return found;
  }
  // The box's text in a data set, wrap marks and all.
  std::string BoxText(int32_t index, int32_t set = 0) {
    std::string text;
    WithForm([&](FormRecord* form) { text = BoxTextOf(form, index, set); });
    return text;
  }
  // A database whose structure is not the record's ID field, which may
  // not be emptied, open in its window.
  bool OpenSourceFirst() {
    std::string path = Doc("source-first.db");
    std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/samples/collection.sdf", Doc("c.sdf"),
                               std::filesystem::copy_options::overwrite_existing);
    DSInit(10, nullptr);
    std::string error;
    int32_t made = MakeSampleDatabase(path, {{"SOURCE", 2, 0}, {"MOL", 9, 0}}, Doc("c.sdf"), 1, "Sample", &error);
    DSEnd();
    if (made != 1 || Start(path) != 1 || Windows().empty()) return false;
    window_ = Windows()[0];
    VokaTestAgentEnable(true);
    return true;
  }
  // A database of SOURCE and MOL made from the SD file text, open in its
  // window with the sample form.
  bool OpenStructures(const std::string& name, const std::string& sdText) {
    std::string sdf = Doc(name + ".sdf");
    std::ofstream(sdf, std::ios::binary) << sdText;
    std::string path = Doc(name + ".db");
    DSInit(10, nullptr);
    std::string error;
    int32_t made = MakeSampleDatabase(path, {{"SOURCE", 2, 0}, {"MOL", 9, 0}}, sdf, 1, "Sample", &error);
    DSEnd();
    EXPECT_EQ(made, 1) << error;
    if (made != 1 || Start(path) != 1 || Windows().empty()) return false;
    window_ = Windows()[0];
    VokaTestAgentEnable(true);
    return true;
  }
  // The connection table of the structure a box shows; empty for none.
  std::string BoxMolfile(int32_t index) {
    QELGlobalHandle sketch = 0;
    WithForm([&](FormRecord* form) { sketch = CopyBoxSetData(FormObjAt(form, index), 0, 0); });
    if (sketch == 0) return "";
    int32_t size = 0;
    std::string text = BlockText(StructureToDDEBlock(sketch, kDDEFormatCtab, 0, &size));
    DeleteSketchHandle(sketch);
    return WithoutWriteTime(text);
  }
  // A molfile text without its header's second line, which carries the
  // minute the text was written: two texts of one structure written a
  // minute apart compare equal.
  static std::string WithoutWriteTime(std::string text) {
    size_t first = text.find('\n');
    size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    if (second != std::string::npos) text.erase(first + 1, second - first - 1);
    return text;
  }
  // Names the box and makes it an item of the window's DDE topic.
  std::string NameBox(int32_t index, const char* name) {
    std::string topic = Record().ddeTopic;
    WithForm([&](FormRecord* form) {
      SetBoxName(FormObjAt(form, index), name);
      AddBoxDDEItem(topic.c_str(), FormObjAt(form, index), index, 0);
    });
    return topic;
  }
  void SetTrigger(int32_t index, const char* name) {
    WithForm([&](FormRecord* form) { SetBoxTrigger(FormObjAt(form, index), name); });
  }
  void LoadProgram(const std::string& source) {
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(source, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    ASSERT_EQ(pl::LoadPLProgramFromBytes("boxdata", bytes.data(), bytes.size()), 1);
  }
  int32_t CallInt(const char* name) {
    int32_t value = -12345;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &value), 0) << name;
    return value;
  }
  // The middle of a box's data area, in form units.
  POINT DataCentre(int32_t index, int32_t set = 0) {
    RECT display{}, data{};
    WithForm([&](FormRecord* form) { GetBoxDataRects(FormObjAt(form, index), set, &display, &data); });
    return POINT{(display.left + display.right) / 2, (display.top + display.bottom) / 2};
  }
  // The stored value of a field of the current record as text; empty
  // when the field holds nothing.
  QELGlobalHandle StoredValue(const char* name) {
    FormWindowRecord* record = PushFormWindow(window_);
    QELGlobalHandle value = DSGetFormattedField(DSGetFieldNumber(name), nullptr, 0);
    PopFormWindow(record);
    return value;
  }
  // A note of forty lines typed into the SOURCE box of the sample and
  // stored, then the form in Browse mode; `box` is the SOURCE box.
  void StoreALongSourceText(int32_t* box) {
    ASSERT_NE(OpenSample(), nullptr);
    *box = BoxOf("SOURCE");
    ASSERT_GE(*box, 0);
    Mode(kModeUpdate);
    std::string words;
    for (int i = 0; i < 40; ++i) words += "line" + std::to_string(i) + " of the note ";
    Click(Device(DataCentre(*box)));
    VokaAgentTypeText(words.c_str());
    Key(VK_TAB);
    ASSERT_TRUE(Menu(1545));
    Mode(kModeBrowse);
  }
};

TEST_F(BoxDataByHand, AHotLinkOnANamedBoxHearsTheValueOfEachRecordShown) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(kModeBrowse);
  int32_t box = BoxOf("MOL");
  ASSERT_GE(box, 0);
  std::string topic = NameBox(box, "MOLBOX");
  std::string first = WithoutWriteTime(
      BlockText(QELDDEClientAdvise(QELDDEServiceName(), topic.c_str(), "MOLBOX", kQELDataFormatCtab, Advised)));
  EXPECT_EQ(first, BoxMolfile(box));

  Key(VK_DOWN);
  std::string second = BoxMolfile(box);
  ASSERT_NE(second, first) << "the sample's records differ in their structures";
  ASSERT_FALSE(g_advised.empty()) << "the link heard nothing of the next record";
  EXPECT_EQ(WithoutWriteTime(g_advised.back()), "MOLBOX=" + second);
  QELDDEClientUnadvise(QELDDEServiceName(), topic.c_str(), "MOLBOX", kQELDataFormatCtab);
}

// A trigger that answers 2 to an entry has stored the value itself: what
// the box then shows is written, as text, never with the marks that wrap
// it in the box.
TEST_F(BoxDataByHand, ATriggerThatStoresTheEntryItselfGetsNoWrapMarksWritten) {
  ASSERT_NE(OpenSample(), nullptr);
  int32_t box = BoxOf("SOURCE");
  ASSERT_GE(box, 0);
  Mode(kModeUpdate);
  std::string words;
  for (int i = 0; i < 30; ++i) words += "alpha beta ";
  words += "omega";
  // Typed into the box and stored by End Update: the box wraps it.
  Click(Device(DataCentre(box)));
  VokaAgentTypeText(words.c_str());
  Key(VK_TAB);
  ASSERT_TRUE(Menu(1545));
  ASSERT_NE(BoxText(box).find('\x01'), std::string::npos) << "the long text is wrapped in the box";

  // The text the box shows now, as typed: what the trigger leaves there.
  std::string shown = BoxText(box);
  shown.erase(std::remove(shown.begin(), shown.end(), '\x01'), shown.end());
  LoadProgram(
      "stack 512\nproc MAIN 0 0\n  ret 0\n"
      "proc ONENTRY 1 1 result int 4\n  xres GetTriggerEvent\n  xcall GetTriggerEvent\n  pushi 10\n  eqi\n"
      "  jf no\n  pushi 2\n  storei 0 -19\n  ret 0\nno:\n  pushi 0\n  storei 0 -19\n  ret 0\n");
  SetTrigger(box, "ONENTRY");
  Mode(kModeUpdate);
  Click(Device(DataCentre(box)));
  VokaAgentTypeText("x");
  Key(VK_TAB);
  ASSERT_TRUE(Menu(1545));
  QELGlobalHandle stored = StoredValue("SOURCE");
  ASSERT_NE(stored, 0u);
  std::string text = static_cast<const char*>(QELGlobalLock(stored));
  QELGlobalUnlock(stored);
  qelGlobalFree(stored);
  EXPECT_EQ(text.find('\x01'), std::string::npos);
  EXPECT_EQ(text, shown);
  pl::UnloadPLProgram("boxdata");
}

// A click on a structure box in Browse mode fires its trigger with the
// point: GetTriggerPoint answers it in the structure's own units, wherever
// the view is scrolled and zoomed.
TEST_F(BoxDataByHand, AClickOnAStructureBoxGivesItsTriggerThePointInTheStructure) {
  ASSERT_NE(OpenSample(), nullptr);
  int32_t box = BoxOf("MOL");
  ASSERT_GE(box, 0);
  LoadProgram(
      "stack 1024\nshared PX int 4\nshared PY int 4\nshared GOT int 4\nproc MAIN 0 0\n  reserve 64\n  ret 0\n"
      "proc ONHIT 1 1 result int 4\n  xres GetTriggerPoint\n  lea 1 17\n  lea 1 25\n  xcall GetTriggerPoint\n"
      "  btoi\n  useshared 2\n  storei 0 0\n  loadr 1 17\n  pushr 100\n  mulr\n  rtoi\n  useshared 0\n"
      "  storei 0 0\n  loadr 1 25\n  pushr 100\n  mulr\n  rtoi\n  useshared 1\n  storei 0 0\n"
      "  pushi 0\n  storei 0 -19\n  ret 0\n"
      "proc GETX 2 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n"
      "proc GETY 3 1 result int 4\n  useshared 1\n  loadi 0 0\n  storei 0 -19\n  ret 0\n"
      "proc GOT 4 1 result int 4\n  useshared 2\n  loadi 0 0\n  storei 0 -19\n  ret 0\n");
  SetTrigger(box, "ONHIT");
  Mode(kModeBrowse);
  ASSERT_TRUE(Zoom(6));
  ScrollLines(false, 2);
  RECT display{}, data{};
  WithForm([&](FormRecord* form) { GetBoxDataRects(FormObjAt(form, box), 0, &display, &data); });
  ASSERT_GT(data.right, data.left);
  // A point a quarter into the data area, as the window maps the pixel.
  POINT pixel = Device(POINT{display.left + (display.right - display.left) / 4,
                             display.top + (display.bottom - display.top) / 4});
  POINT at = FormPoint(pixel);
  Click(pixel);
  ASSERT_EQ(CallInt("GOT"), 1) << "the trigger had no point";
  double sx = display.right != display.left ? double(data.right - data.left) / (display.right - display.left) : 1.0;
  double sy = display.bottom != display.top ? double(data.bottom - data.top) / (display.bottom - display.top) : 1.0;
  int32_t x = static_cast<int32_t>(data.left + (at.x - display.left) * sx);
  int32_t y = static_cast<int32_t>(data.top + (at.y - display.top) * sy);
  EXPECT_EQ(CallInt("GETX"), static_cast<int32_t>(DeciPointsToPLUnits(x) * 100));
  EXPECT_EQ(CallInt("GETY"), static_cast<int32_t>(DeciPointsToPLUnits(y) * 100));
  pl::UnloadPLProgram("boxdata");
}

// The drawing program pokes back an empty structure in Update mode: the
// box is emptied, and End Update stores the record without it.
TEST_F(BoxDataByHand, AnEmptyStructurePokedInUpdateModeEmptiesTheRecordsField) {
  ASSERT_TRUE(OpenSourceFirst());
  int32_t box = BoxOf("MOL");
  ASSERT_GE(box, 0);
  Mode(kModeUpdate);
  std::string topic = NameBox(box, "MOLBOX");
  WithForm([&](FormRecord* form) { form->current = box; });
  QELGlobalHandle before = StoredValue("MOL");
  ASSERT_NE(before, 0u) << "the sample's record has a structure";
  qelGlobalFree(before);

  // What the drawing program sends for a sketch it emptied: a packed
  // sketch of nothing.
  HGLOBAL h = PackedEmptySketch();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(QELDDEClientPoke(QELDDEServiceName(), topic.c_str(), "MOLBOX", h, kQELDataFormatSketch, nullptr), 1)
      << Messages();
  GlobalFree(h);
  Pump();
  WithForm([&](FormRecord* form) {
    FormObject* o = FormObjAt(form, box);
    ASSERT_TRUE(LockFormObj(o));
    EXPECT_EQ(o->box->sets[0].entry.data, 0u) << "the box shows nothing; " << Messages();
    UnlockFormObj(o);
  });
  ASSERT_TRUE(Menu(1545)) << "End Update is offered: the record changed";
  QELGlobalHandle after = StoredValue("MOL");
  EXPECT_EQ(after, 0u) << "the record's structure is gone";
  if (after != 0) qelGlobalFree(after);
}

// Retrieve All with the form already in Browse mode shows the first hit's
// values again.
TEST_F(BoxDataByHand, ASearchInBrowseModeShowsTheFirstHitsValues) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(kModeBrowse);
  int32_t box = BoxOf("MOL");
  ASSERT_GE(box, 0);
  std::string first = BoxMolfile(box);
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_NE(BoxMolfile(box), first);
  // The menu offers no search in Browse mode; the command still comes
  // when a program sends it.
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 1796, 0);
  Pump();
  EXPECT_EQ(Record().mode, kModeBrowse);
  EXPECT_EQ(BoxMolfile(box), first);
}

// File > Import > Form refuses a form file that lost an object block (or
// claims more objects than it holds): the window keeps its form, and the
// user is told.
TEST_F(BoxDataByHand, AFormFileMissingAnObjectIsRefusedByImport) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(kModeForms);
  int32_t objects = Objects();
  ASSERT_GE(objects, 2);
  std::string whole = Doc("whole.frm");
  ASSERT_EQ(WriteFormFile(Record().form, whole.c_str()), 1);
  std::stringstream in;
  in << std::ifstream(whole).rdbuf();
  std::string text = in.str();
  size_t second = text.find("$Obj:", text.find("$Obj:") + 1);
  size_t third = text.find("$Obj:", second + 1);
  ASSERT_NE(second, std::string::npos);
  if (third == std::string::npos) third = text.find("$Endform:", second);
  std::string lost = text.substr(0, second) + text.substr(third);
  std::string claims = text;
  std::string count = "$Totobjs: " + std::to_string(objects);
  ASSERT_NE(claims.find(count), std::string::npos);
  claims.replace(claims.find(count), count.size(), "$Totobjs: " + std::to_string(objects + 2));
  for (const std::string& bad : {lost, claims}) {
    std::string path = Doc("bad.frm");
    std::ofstream(path, std::ios::binary) << bad;
    QELGlobalHandle form = Record().form;
    std::string said;
    VokaAgentWhenWindow("#32770", "Import", [path](HWND d) {
      SetDlgItemTextA(d, 1152, path.c_str());
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    AnswerBox(IDOK, &said);
    ASSERT_TRUE(Menu(5127));
    EXPECT_EQ(Record().form, form);
    EXPECT_EQ(Objects(), objects);
    EXPECT_NE(said.find("Unable to read the form"), std::string::npos) << said;
  }
  // The whole file still imports.
  VokaAgentWhenWindow("#32770", "Import", [whole](HWND d) {
    SetDlgItemTextA(d, 1152, whole.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(Menu(5127));
  EXPECT_EQ(Objects(), objects);
}

// The structures of a window are drawn with the atom maps and reaction
// marks of its mode's settings: by default shown in Query mode, not in
// Browse or Update mode.
TEST_F(BoxDataByHand, StructuresShowAtomMapsAndMarksByTheModesSettings) {
  ASSERT_NE(OpenSample(), nullptr);
  struct Case {
    int32_t mode, shown;
  };
  for (Case c : {Case{kModeBrowse, 0}, Case{kModeQuery, 1}, Case{kModeUpdate, 0}}) {
    Mode(c.mode);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    Pump();
    EXPECT_EQ(*GetShowAtomMapsPtr(), c.shown) << c.mode;
    EXPECT_EQ(*GetShowInvRetMarksPtr(), c.shown) << c.mode;
  }
}

// The areas the form window was painted in, in client pixels, while
// NoteFormPaints stands in front of its window procedure.
std::vector<RECT> g_formPaints;
WNDPROC g_formProc = nullptr;
LRESULT CALLBACK NoteFormPaints(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  RECT area{};
  if (message == WM_PAINT && GetUpdateRect(window, &area, FALSE)) g_formPaints.push_back(area);
  return CallWindowProcA(g_formProc, window, message, wparam, lparam);
}

// With atom maps on in Browse mode and off in Update mode, a change from
// one to the other by the mode buttons repaints the structures, so that
// their map numbers go.
TEST_F(BoxDataByHand, BrowseToUpdateRepaintsTheStructuresWhenTheirMapsSettingDiffers) {
  ASSERT_NE(OpenSample(), nullptr);
  ProgramSettings* settings = GetSessionSettings();
  ASSERT_NE(settings, nullptr);
  const int32_t saved = settings->bAtomAtomMaps;
  settings->bAtomAtomMaps = 1;
  Mode(kModeBrowse);
  EXPECT_EQ(*GetShowAtomMapsPtr(), 1);
  UpdateWindow(window_->window);
  g_formPaints.clear();
  g_formProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window_->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoteFormPaints)));
  Mode(kModeUpdate);
  UpdateWindow(window_->window);
  SetWindowLongPtrA(window_->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_formProc));
  EXPECT_EQ(*GetShowAtomMapsPtr(), 0);
  // The form's middle, where the sample's structure box stands.
  RECT client{};
  GetClientRect(window_->window, &client);
  POINT middle{client.right / 2, client.bottom / 2};
  bool painted = false;
  for (const RECT& r : g_formPaints)
    painted |= middle.x >= r.left && middle.x < r.right && middle.y >= r.top && middle.y < r.bottom;
  EXPECT_TRUE(painted) << "the structures are drawn again without maps; paints: " << g_formPaints.size();
  settings->bAtomAtomMaps = saved;
}

// A closed window gives its DDE topic name up: the database opened again
// is served under its own name, not a numbered one.
TEST_F(BoxDataByHand, AReopenedDatabaseGetsItsTopicNameBack) {
  ASSERT_NE(OpenSample("topic.db"), nullptr);
  EXPECT_EQ(std::string(Record().ddeTopic), "topic.db");
  ASSERT_TRUE(Menu(515));
  ASSERT_TRUE(Windows().empty());
  ASSERT_EQ(OpenDatabaseFile(Doc("topic.db").c_str(), 1), 1);
  ASSERT_FALSE(Windows().empty());
  window_ = Windows()[0];
  EXPECT_EQ(std::string(Record().ddeTopic), "topic.db");
}

// An empty structure poked into a table's structure cell in Update mode
// says that it is empty and empties the cell and the record's field.
TEST_F(BoxDataByHand, AnEmptyStructurePokedIntoATableCellEmptiesTheField) {
  ASSERT_TRUE(OpenSourceFirst());
  EmptyFormInFormsMode();
  Tool(2);
  Drag(POINT{100, 200}, POINT{500, 500});
  ASSERT_EQ(Objects(kObjTable), 1);
  int32_t mol = DSGetFieldNumber("MOL");
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    while (GetTableColumnCount(table) > 0) DeleteTableColumn(table, 0);
    AppendTableColumn(table, mol, 2880);
    SetColumnName(table, 0, "MOLCOL");
  });
  Mode(kModeUpdate);
  std::string topic = Record().ddeTopic;
  WithForm([&](FormRecord* form) {
    form->current = 0;
    AddBoxDDEItem(topic.c_str(), FormObjAt(form, 0), 0, 0);
  });
  QELGlobalHandle before = StoredValue("MOL");
  ASSERT_NE(before, 0u);
  qelGlobalFree(before);
  std::string said;
  AnswerBox(IDOK, &said);
  HGLOBAL h = PackedEmptySketch();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(QELDDEClientPoke(QELDDEServiceName(), topic.c_str(), "MOLCOL", h, kQELDataFormatSketch, nullptr), 1);
  GlobalFree(h);
  Pump();
  EXPECT_NE(said.find("Possibly an empty sketch"), std::string::npos) << said;
  ASSERT_TRUE(Menu(1545)) << "End Update is offered: the record changed";
  QELGlobalHandle after = StoredValue("MOL");
  EXPECT_EQ(after, 0u) << "the record's structure is gone";
  if (after != 0) qelGlobalFree(after);
}

// Ctrl+Up in a data mode draws the labels of every structure larger, step
// by step, until the largest size; Ctrl+Down brings them back; in Forms
// mode the keys change nothing.
TEST_F(BoxDataByHand, CtrlUpAndDownStepTheStructureLabelSizeInDataModes) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(2);
  int32_t box = BoxOf("MOL");
  ASSERT_GE(box, 0);
  RECT area{};
  WithForm([&](FormRecord* form) { area = DeviceRect(FormObjAt(form, box)->coords); });
  auto ctrlKey = [&](UINT vk) {
    SetFocus(window_->window);
    VokaAgentKey(VK_CONTROL, true);
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    Pump();  // the program reads the key held as it handles the arrow
    VokaAgentKey(VK_CONTROL, false);
    Pump();
    return DarkPixels(area);
  };
  int32_t plain = DarkPixels(area);
  ASSERT_GT(plain, 50) << "caffeine is drawn";
  std::vector<int32_t> up;
  for (int i = 0; i < 5; ++i) up.push_back(ctrlKey(VK_UP));
  EXPECT_GT(up[0], plain) << "the labels grow at the first step";
  EXPECT_GT(up[3], up[0]) << "and at the last";
  EXPECT_EQ(up[4], up[3]) << "the largest size stays";
  int32_t down = 0;
  for (int i = 0; i < 5; ++i) down = ctrlKey(VK_DOWN);
  EXPECT_EQ(down, plain) << "back to the structures' own fonts";
  Mode(0);
  WithForm([&](FormRecord* form) { area = DeviceRect(FormObjAt(form, box)->coords); });
  int32_t forms = DarkPixels(area);
  EXPECT_EQ(ctrlKey(VK_UP), forms) << "Forms mode keeps the size";
}

// A text longer than its box shows the zoom box at the box's lower right
// corner in Browse mode; a click there, zoomed and scrolled, opens the
// zoom window titled with the field's name. The one-line text stays one
// line there (the box's own wrapping is not the value's), and the bar
// across scrolls it; a mode change closes the window.
TEST_F(BoxDataByHand, AClickOnTheZoomBoxOfALongTextOpensItsZoomWindow) {
  int32_t box = -1;
  ASSERT_NO_FATAL_FAILURE(StoreALongSourceText(&box));
  ASSERT_TRUE(Zoom(4));  // 75 %: the box's corner comes into view
  ScrollLines(true, 2);
  RECT coords{};
  uint32_t flags = 0;
  WithForm([&](FormRecord* form) {
    coords = FormObjAt(form, box)->coords;
    flags = FormObjAt(form, box)->flags;
  });
  ASSERT_TRUE(flags & kObjOverflow) << "the text overflows its box";
  ASSERT_EQ(GetZoomWindowForTest(), nullptr);
  // Inside the zoom box, a few pixels in from the corner.
  POINT corner = Device(coords.right, coords.bottom);
  Click(POINT{corner.x - 3, corner.y - 3});
  QELWindowRecord* zoom = GetZoomWindowForTest();
  ASSERT_NE(zoom, nullptr) << "the zoom box opens the zoom window";
  char title[64] = "";
  GetWindowTextA(zoom->window, title, sizeof title);
  EXPECT_STREQ(title, "SOURCE");
  EXPECT_EQ(GetScrollPos(zoom->window, SB_VERT), 0);
  SendMessageA(zoom->window, WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  EXPECT_EQ(GetScrollPos(zoom->window, SB_VERT), 0) << "one line: nothing below it";
  SendMessageA(zoom->window, WM_HSCROLL, SB_LINERIGHT, 0);
  Pump();
  EXPECT_GT(GetScrollPos(zoom->window, SB_HORZ), 0) << "the line is wider than the window";
  // Moved off the mode buttons, then a mode change closes it.
  MoveWindow(zoom->window, 400, 300, 200, 150, TRUE);
  Pump();
  Mode(kModeForms);
  EXPECT_EQ(GetZoomWindowForTest(), nullptr) << "a mode change closes it";
}

// The zoom window of a long text draws it in the box's font at screen
// size, line under line, and every opening gives its fonts back: opened
// and closed three times, the font cache holds no more references.
TEST_F(BoxDataByHand, TheZoomWindowDrawsTheTextAtScreenSizeAndGivesItsFontsBack) {
  int32_t box = -1;
  ASSERT_NO_FATAL_FAILURE(StoreALongSourceText(&box));
  ASSERT_TRUE(Zoom(4));
  ScrollLines(true, 2);
  auto references = [] {
    int32_t n = 0;
    for (int32_t i = 0; i < qelFontCacheCount(); ++i) {
      HFONT font = QELFontCacheFont(i);
      QELFontCacheEntry* e = font != 0 ? QELFindFontEntry(font) : nullptr;
      if (e != nullptr) n += e->ref_count & 0x7FFF;
    }
    return n;
  };
  auto open = [&] {
    RECT coords{};
    WithForm([&](FormRecord* form) { coords = FormObjAt(form, box)->coords; });
    POINT corner = Device(coords.right, coords.bottom);
    Click(POINT{corner.x - 3, corner.y - 3});
    return GetZoomWindowForTest();
  };
  // Once through Forms mode and back, as each round goes, so that the
  // count starts where the rounds leave it.
  Mode(kModeForms);
  Mode(kModeBrowse);
  DarkPixels(RECT{0, 0, 1, 1});  // the form painted
  int32_t before = references();
  for (int round = 0; round < 3; ++round) {
    QELWindowRecord* zoom = open();
    ASSERT_NE(zoom, nullptr) << round;
    MoveWindow(zoom->window, 300, 200, 420, 260, TRUE);
    UpdateWindow(zoom->window);
    Pump();
    if (round == 0) {
      // The bands of rows with ink: one per line, each about as tall as
      // the box's text at 100 %.
      RECT client{};
      GetClientRect(zoom->window, &client);
      HDC dc = GetDC(zoom->window);
      std::vector<std::pair<int, int>> bands;
      int start = -1;
      for (int y = 0; y < client.bottom; ++y) {
        bool ink = false;
        for (int x = 0; x < client.right - 20 && !ink; ++x) {
          COLORREF c = GetPixel(dc, x, y);
          ink = GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
        }
        if (ink && start < 0) start = y;
        if (!ink && start >= 0) {
          bands.emplace_back(start, y);
          start = -1;
        }
      }
      ReleaseDC(zoom->window, dc);
      ASSERT_EQ(bands.size(), 1u) << "one line, as the value has";
      for (const auto& b : bands) EXPECT_LE(b.second - b.first, 24) << "a line's glyphs at screen size";
    }
    Mode(kModeForms);
    ASSERT_EQ(GetZoomWindowForTest(), nullptr);
    Mode(kModeBrowse);
    DarkPixels(RECT{0, 0, 1, 1});
  }
  EXPECT_EQ(references(), before) << "the zoom windows gave their fonts back";
}

// The record keys of Browse mode: End shows the last record, Home the
// first, Down and Up step one record.
TEST_F(BoxDataByHand, HomeEndUpAndDownStepThroughTheRecords) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(kModeBrowse);
  auto shown = [this] {
    int32_t index = 0;
    FormWindowRecord* record = PushFormWindow(window_);
    if (record != nullptr) index = DSGetCursorIndex();
    PopFormWindow(record);
    return index;
  };
  ASSERT_EQ(shown(), 1);
  Key(VK_END);
  EXPECT_EQ(shown(), 3);
  Key(VK_UP);
  EXPECT_EQ(shown(), 2);
  Key(VK_HOME);
  EXPECT_EQ(shown(), 1);
  Key(VK_DOWN);
  EXPECT_EQ(shown(), 2);
}

}  // namespace

namespace {

// A zigzag chain of carbons with an S-S bond in its middle, as an SD
// file record with its source.
std::string DisulfideChainRecord(int atoms) {
  char line[128];
  std::string text = "chain\n  test\n\n";
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", atoms, atoms - 1);
  text += line;
  for (int i = 0; i < atoms; ++i) {
    const char* element = (i == atoms / 2 - 1 || i == atoms / 2) ? "S" : "C";
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", i * 1.299,
                  (i % 2) * 0.75, 0.0, element);
    text += line;
  }
  for (int i = 1; i < atoms; ++i) {
    std::snprintf(line, sizeof line, "%3d%3d  1  0  0  0  0\n", i, i + 1);
    text += line;
  }
  return text + "M  END\n> <SOURCE>\nchain\n\n$$$$\n";
}

}  // namespace

// A long chain with an S-S bond in its middle, shown in a structure box
// 300 pixels wide and 150 high, spans the box, and its two S labels
// shrink with it so that the bond between them shows: across the middle
// of the drawing only the thin bond is inked, no label.
TEST_F(BoxDataByHand, ALongChainSpansItsBoxAndShowsTheBondBetweenItsTwoSLabels) {
  ASSERT_TRUE(OpenStructures("chain", DisulfideChainRecord(24)));
  int32_t box = BoxOf("MOL");
  ASSERT_GE(box, 0);
  Mode(0);
  const int32_t per = UnitsPerThousandPixels();
  WithForm([&](FormRecord* form) {
    RECT& c = FormObjAt(form, box)->coords;
    c.right = c.left + 300 * per / 1000;
    c.bottom = c.top + 150 * per / 1000;
  });
  Mode(kModeBrowse);
  // The band of the box that the structure's drawing occupies, across
  // the box's whole width inside its frame.
  RECT frame{}, display{}, data{};
  WithForm([&](FormRecord* form) {
    frame = DeviceRect(FormObjAt(form, box)->coords);
    GetBoxDataRects(FormObjAt(form, box), 0, &display, &data);
  });
  RECT drawn = DeviceRect(display);
  RECT area{frame.left + 3, std::max(frame.top + 3, drawn.top - 6), frame.right - 3,
            std::min(frame.bottom - 3, drawn.bottom + 6)};
  ASSERT_GT(area.bottom, area.top);
  KeepPicture("chain-in-box");

  std::vector<COLORREF> pixels = Pixels(area);
  const int width = area.right - area.left, height = area.bottom - area.top;
  auto dark = [&](int x, int y) {
    COLORREF c = pixels[static_cast<size_t>(y * width + x)];
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
  };
  int left = width, right = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (dark(x, y)) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GT(right, left) << "the chain is drawn";
  EXPECT_GT(right - left, width * 8 / 10) << "the chain spans the box";
  // The S-S bond's middle is the drawing's middle: there the thin bond
  // is inked, where two labels drawn at their own size would cover it
  // with their strokes (some seventy pixels) and an unshrunk gap around
  // them would leave nothing.
  const int middle = (left + right) / 2;
  int inked = 0;
  for (int y = 0; y < height; ++y)
    for (int x = middle - 8; x <= middle + 8; ++x) inked += dark(x, y);
  EXPECT_GE(inked, 4) << "the bond shows";
  EXPECT_LE(inked, 25) << "no label covers it";
}

// A "ChangeRecordTrigger" that answers non-zero keeps the form on its
// record whichever way the user steps (the keys, the palette's buttons).
TEST_F(BoxDataByHand, AChangeRecordTriggerThatRefusesKeepsTheRecord) {
  ASSERT_EQ(Start(Program("rec.epl", "ChangeRecordTrigger", 1) + " " + Database("rec.db")), 1);
  ASSERT_FALSE(Windows().empty());
  window_ = Windows()[0];
  VokaTestAgentEnable(true);
  Mode(kModeBrowse);
  auto shown = [this] {
    int32_t index = 0;
    FormWindowRecord* record = PushFormWindow(window_);
    if (record != nullptr) index = DSGetCursorIndex();
    PopFormWindow(record);
    return index;
  };
  ASSERT_EQ(shown(), 1);
  Key(VK_DOWN);
  EXPECT_EQ(shown(), 1);
  Key(VK_END);
  EXPECT_EQ(shown(), 1);
  Tool(4);  // next record
  EXPECT_EQ(shown(), 1);
  Tool(5);  // last record
  EXPECT_EQ(shown(), 1);
}

// A box's trigger reads which object fired it (GetTriggerObjId: the form's
// number and the box's id) and the cell (GetTriggerCell: row and column
// + 1, nothing for a box).
TEST_F(BoxDataByHand, AClickedBoxsTriggerReadsItsObjectAndCell) {
  ASSERT_NE(OpenSample(), nullptr);
  int32_t box = BoxOf("SOURCE");
  ASSERT_GE(box, 0);
  LoadProgram(
      "stack 1024\nshared ID int 4\nshared ROW int 4\nshared COL int 4\nproc MAIN 0 0\n  reserve 64\n  ret 0\n"
      "proc ONHIT 1 1 result int 4\n  xres GetTriggerObjId\n  xcall GetTriggerObjId\n  useshared 0\n"
      "  storei 0 0\n  pushi 77\n  storei 1 1\n  pushi 77\n  storei 1 5\n  lea 1 1\n  lea 1 5\n"
      "  xcall GetTriggerCell\n  loadi 1 1\n  useshared 1\n  storei 0 0\n  loadi 1 5\n  useshared 2\n"
      "  storei 0 0\n  pushi 0\n  storei 0 -19\n  ret 0\n"
      "proc GETID 2 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n"
      "proc GETROW 3 1 result int 4\n  useshared 1\n  loadi 0 0\n  storei 0 -19\n  ret 0\n"
      "proc GETCOL 4 1 result int 4\n  useshared 2\n  loadi 0 0\n  storei 0 -19\n  ret 0\n");
  SetTrigger(box, "ONHIT");
  Mode(kModeBrowse);
  int32_t number = 0, id = 0;
  WithForm([&](FormRecord* form) {
    number = form->number;
    id = std::abs(FormObjAt(form, box)->id);
  });
  Click(Device(DataCentre(box)));
  EXPECT_EQ(CallInt("GETID"), number * 65536 + id);
  EXPECT_EQ(CallInt("GETROW"), 0);
  EXPECT_EQ(CallInt("GETCOL"), 0);
  pl::UnloadPLProgram("boxdata");
}

// A table of text columns shown in Browse mode has rows a text line high:
// the mode change fills the rows with the window's mapping off, and a row
// measured then kept its height in pixels as if they were virtual units, so
// the records' rows lay a few pixels apart over one another.
TEST_F(BoxDataByHand, TextRowsOfATableInBrowseModeAreALineHigh) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  Tool(2);
  Drag(POINT{100, 200}, POINT{500, 400});
  ASSERT_EQ(Objects(kObjTable), 1);
  int32_t source = DSGetFieldNumber("SOURCE");
  ASSERT_GT(source, 0);
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    while (GetTableColumnCount(table) > 0) DeleteTableColumn(table, 0);
    AppendTableColumn(table, source, 2880);
  });
  Mode(kModeBrowse);
  int32_t rows = 0, height = 0;
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    rows = GetTableRowCount(table, 0);
    height = GetTableRowHeight(table, 0, 0);
  });
  ASSERT_GT(rows, 0);
  const int32_t pixels = Device(POINT{0, height}).y - Device(POINT{0, 0}).y;
  EXPECT_GE(pixels, QELSysYSize(1)) << height << " units";
}

namespace {

// Ethanol with its hydroxyl hydrogen drawn, and dimethyl disulfide: each
// has a bond between two labelled atoms.
constexpr const char* kLabelledBondRecords[] = {
    "ethanol\n  test\n\n"
    "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.8660    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.7321    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.5981    0.5000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n"
    "M  END\n> <SOURCE>\nethanol\n\n$$$$\n",
    "disulfide\n  test\n\n"
    "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.8660    0.5000    0.0000 S   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.7321    0.0000    0.0000 S   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.5981    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n"
    "M  END\n> <SOURCE>\ndisulfide\n\n$$$$\n",
};

}  // namespace

// The form's structure box dragged down to some fifty pixels high by its
// bottom handle: the molecule is drawn at the box's default bond length
// and atom font, and a bond between two labels (O-H, S-S) still shows as
// a stroke, not a dot: its drawn part is at least a quarter of the
// longest drawn bond.
TEST_F(BoxDataByHand, ABondBetweenTwoLabelsShowsInASmallBox) {
  std::string records;
  for (const char* record : kLabelledBondRecords) records += record;
  ASSERT_TRUE(OpenStructures("labelled", records));
  int32_t box = BoxOf("MOL");
  ASSERT_GE(box, 0);
  Mode(0);
  auto boxRect = [&] {
    RECT r{};
    WithForm([&](FormRecord* form) { r = DeviceRect(FormObjAt(form, box)->coords); });
    return r;
  };
  RECT before = boxRect();
  Click(POINT{(before.left + before.right) / 2, (before.top + before.bottom) / 2});
  POINT handle{(before.left + before.right) / 2, before.bottom};
  Drag(handle, POINT{handle.x, before.top + 50});
  RECT frame = boxRect();
  ASSERT_NEAR(frame.bottom - frame.top, 50, 4) << "the box was resized by its handle";
  Mode(kModeBrowse);

  // The drawn bonds of each record, shortest first, in device pixels.
  std::vector<std::vector<double>> drawn;
  for (const char* name : {"ethanol", "disulfide"}) {
    VokaDrawRecorderStart(window_->window);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    Pump();
    std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    KeepPicture(std::string("labelled-bond-") + name);
    // The bonds: slanted lines inside the box's frame (the frame and the
    // box's label are upright).
    std::vector<double> bonds;
    for (const VokaDrawRecord& r : log) {
      if (r.kind != VOKA_DRAW_LINE || r.device.size() != 2) continue;
      const POINT a = r.device[0], b = r.device[1];
      if (a.x == b.x || a.y == b.y) continue;
      if (std::min(a.x, b.x) < frame.left || std::max(a.x, b.x) > frame.right ||
          std::min(a.y, b.y) < frame.top || std::max(a.y, b.y) > frame.bottom)
        continue;
      bonds.push_back(std::hypot(a.x - b.x, a.y - b.y));
    }
    // A bond left as a single pixel is no line at all: it counts as 0.
    ASSERT_LE(bonds.size(), 3u) << name;
    bonds.resize(3, 0.0);
    std::sort(bonds.begin(), bonds.end());
    drawn.push_back(bonds);
    Tool(4);  // next record
  }
  // Ethanol's C-C bond joins two unlabelled atoms: drawn whole, it is the
  // bond length both molecules share.
  const double whole = drawn[0][2];
  EXPECT_GE(drawn[0][0], whole / 4) << "O-H is a stroke, not a dot: " << drawn[0][0] << " of " << whole;
  EXPECT_GE(drawn[1][0], whole / 4) << "S-S is a stroke, not a dot: " << drawn[1][0] << " of " << whole;
}

namespace {

// Files another program wrote: (R)-butan-2-ol with its hydrogens drawn out
// and its chiral flag, and a disulfide.
constexpr const char* kOrdinaryBoxRecords[] = {
    "butan-2-ol\n"
    " OpenBabel12172607592D\n"
    "\n"
    " 15 14  0  0  1  0  0  0  0  0999 V2000\n"
    "    1.7321   -1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.7321   -0.0000    0.0000 C   0  0  1  0  0  0  0  0  0  0  0  0\n"
    "    2.5981    0.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.8660    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.8054   -1.5350    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.6587   -1.5350    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.7321   -2.0700    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.6587   -0.5350    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.4381    0.0150    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.8660    1.5700    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.0606    1.0350    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.9266    0.5350    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000   -1.0700    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.9266   -0.5350    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0  0  0  0\n"
    "  1  6  1  0  0  0  0\n"
    "  1  7  1  0  0  0  0\n"
    "  1  8  1  0  0  0  0\n"
    "  2  3  1  0  0  0  0\n"
    "  2  4  1  0  0  0  0\n"
    "  2  9  1  1  0  0  0\n"
    "  3 10  1  0  0  0  0\n"
    "  4  5  1  0  0  0  0\n"
    "  4 11  1  0  0  0  0\n"
    "  4 12  1  0  0  0  0\n"
    "  5 13  1  0  0  0  0\n"
    "  5 14  1  0  0  0  0\n"
    "  5 15  1  0  0  0  0\n"
    "M  END\n"
    "> <SOURCE>\n"
    "butan-2-ol\n"
    "\n"
    "$$$$\n",
    "disulfide\n"
    " OpenBabel12172607592D\n"
    "\n"
    "  6  5  0  0  0  0  0  0  0  0999 V2000\n"
    "    3.4641   -1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.4641   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.5981    0.5000    0.0000 S   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.7321   -0.0000    0.0000 S   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.8660    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.0000   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0  0  0  0\n"
    "  2  3  1  0  0  0  0\n"
    "  3  4  1  0  0  0  0\n"
    "  4  5  1  0  0  0  0\n"
    "  5  6  1  0  0  0  0\n"
    "M  END\n"
    "> <SOURCE>\n"
    "disulfide\n"
    "\n"
    "$$$$\n",
};

}  // namespace

// In a structure box of ordinary size (287 x 258 pixels, sized by its
// handles) a bond between two labels (O-H, S-S) is drawn as a stroke of
// at least a third of an unlabelled bond; the "Chiral" label of the file
// stands beside the molecule, no larger than its atom labels, so the
// molecule still fills the box.
TEST_F(BoxDataByHand, LabelledBondsAndTheChiralLabelInABoxOfOrdinarySize) {
  std::string records;
  for (const char* record : kOrdinaryBoxRecords) records += record;
  ASSERT_TRUE(OpenStructures("ordinary", records));
  int32_t box = BoxOf("MOL");
  ASSERT_GE(box, 0);
  Mode(0);
  auto boxRect = [&] {
    RECT r{};
    WithForm([&](FormRecord* form) { r = DeviceRect(FormObjAt(form, box)->coords); });
    return r;
  };
  RECT before = boxRect();
  Click(POINT{(before.left + before.right) / 2, (before.top + before.bottom) / 2});
  // The left handle: the right one may lie beyond the window's edge.
  POINT left{before.left, (before.top + before.bottom) / 2};
  Drag(left, POINT{before.right - 287, left.y});
  before = boxRect();
  POINT bottom{(before.left + before.right) / 2, before.bottom};
  Drag(bottom, POINT{bottom.x, before.top + 258});
  RECT frame = boxRect();
  ASSERT_NEAR(frame.right - frame.left, 287, 4) << "the box was resized by its handles";
  ASSERT_NEAR(frame.bottom - frame.top, 258, 4);
  Mode(kModeBrowse);

  for (const char* name : {"butan-2-ol", "disulfide"}) {
    SCOPED_TRACE(name);
    VokaDrawRecorderStart(window_->window);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    Pump();
    std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    KeepPicture(std::string("ordinary-box-") + name);
    std::vector<double> bonds;
    RECT span{frame.right, frame.bottom, frame.left, frame.top};
    int labelHeight = 0, chiralHeight = 0;
    LONG chiralLeft = -1;
    for (const VokaDrawRecord& r : log) {
      if (r.kind == VOKA_DRAW_TEXT && !r.device.empty() && r.device[0].x > frame.left && r.device[0].y > frame.top) {
        if (r.text == "Chiral") {
          chiralHeight = std::abs(r.font_height);
          chiralLeft = r.device[0].x;
        } else if (r.text == "H" || r.text == "O" || r.text == "S") {
          labelHeight = std::max(labelHeight, std::abs(r.font_height));
        }
      }
      if (r.kind != VOKA_DRAW_LINE || r.device.size() != 2) continue;
      const POINT a = r.device[0], b = r.device[1];
      if (a.x == b.x || a.y == b.y) continue;  // the frame; upright bonds are left out
      if (std::min(a.x, b.x) < frame.left || std::max(a.x, b.x) > frame.right ||
          std::min(a.y, b.y) < frame.top || std::max(a.y, b.y) > frame.bottom)
        continue;
      bonds.push_back(std::hypot(a.x - b.x, a.y - b.y));
      span.left = std::min({span.left, a.x, b.x});
      span.right = std::max({span.right, a.x, b.x});
      span.top = std::min({span.top, a.y, b.y});
      span.bottom = std::max({span.bottom, a.y, b.y});
    }
    ASSERT_GE(bonds.size(), 3u);
    // The structure keeps below the box's label "MOL".
    RECT label{};
    WithForm([&](FormRecord* form) { GetBoxLabelRect(FormObjAt(form, box), &label); });
    EXPECT_GE(span.top, DeviceRect(label).bottom - 1) << "the bonds stay below the label";
    std::sort(bonds.begin(), bonds.end());
    double whole = bonds.back();
    EXPECT_GE(bonds.front(), whole / 3) << "the bond between two labels: " << bonds.front() << " of " << whole;
    // The molecule fills the box across or down, labels and margins aside.
    EXPECT_TRUE(span.right - span.left > (frame.right - frame.left) / 2 ||
                span.bottom - span.top > (frame.bottom - frame.top) / 2)
        << span.right - span.left << " x " << span.bottom - span.top;
    if (std::string(name) == "butan-2-ol") {
      ASSERT_GT(chiralHeight, 0) << "the chiral label is drawn";
      EXPECT_LE(chiralHeight, labelHeight + 1) << "no larger than the atom labels";
      EXPECT_GE(chiralLeft, span.left) << "beside the molecule, not far to its left";
    }
    Tool(4);  // next record
  }
}

// A text too long for its box is drawn below the box's label, not over it.
TEST_F(BoxDataByHand, ALongTextKeepsBelowItsBoxsLabel) {
  int32_t box = -1;
  ASSERT_NO_FATAL_FAILURE(StoreALongSourceText(&box));
  RECT frame{}, label{};
  WithForm([&](FormRecord* form) {
    frame = DeviceRect(FormObjAt(form, box)->coords);
    GetBoxLabelRect(FormObjAt(form, box), &label);
  });
  label = DeviceRect(label);
  ASSERT_GT(label.bottom, label.top);
  VokaDrawRecorderStart(window_->window);
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  Pump();
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  VokaDrawRecorderStop();
  KeepPicture("long-text-below-label");
  int32_t lines = 0;
  for (const VokaDrawRecord& r : log) {
    if (r.kind != VOKA_DRAW_TEXT || r.device.empty() || r.text.find("of the note") == std::string::npos) continue;
    const POINT at = r.device[0];
    if (at.x < frame.left || at.x > frame.right || at.y < frame.top || at.y > frame.bottom) continue;
    ++lines;
    EXPECT_GE(at.y, label.bottom - 1) << "a line of the text drawn over the label: " << r.text;
  }
  EXPECT_GT(lines, 0) << "the text is drawn in its box";
}
