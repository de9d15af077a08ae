// The record buttons of the form window, pressed as the user presses them:
// each press of Next, Previous or First moves again, however often the same
// button is pressed in a row.
#include "base/browse/status_line.h"
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/sketch_handles.h"
#include "base/search/structure_files.h"
#include "base/browse/tests/browse_database.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/link/box_items.h"
#include "base/link/form_topics.h"
#include "core/dde/dde_engine.h"
#include "base/shell/tests/form_window_driver.h"
#include "devtools/basedriver/sample_database.h"
#include "core/textedit/in_place_edit.h"
#include "platform/memory.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>
#include <iterator>
#include <memory>
#include <string>

namespace {

class RecordButtons : public FormWindowDriver {
 protected:
  int32_t RootIndex() {
    DSSetCursorContext(0);
    return DSGetCursorIndex();
  }
  // Browse mode's buttons: First 151, Previous 152, Go To 153, Next 154,
  // Last 155.
  static constexpr int32_t kFirst = 151, kPrevious = 152, kNext = 154;
  // The program on the database with the LOTS table, in Browse mode.
  void BrowseTheLotsDatabase() {
    DSInit(10, nullptr);
    std::string error;
    std::string path = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path.empty()) << error;
    ASSERT_EQ(Start(path), 1);
    window_ = Windows().at(0);
    VokaTestAgentEnable(true);
    Mode(kModeBrowse);
  }
  // The box of a field.
  int32_t BoxOf(int32_t field) {
    int32_t index = -1;
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count; ++i)
        if (FormObjAt(form, i)->kind == kObjBox && GetBoxField(FormObjAt(form, i)) == field) index = i;
    });
    return index;
  }
  // What a structure box holds (or, drawn, what it draws), as the counts
  // line of its molfile.
  std::string Shown(int32_t index, bool drawn = false) {
    std::string path = Doc("shown" + std::to_string(files_++) + ".mol");
    WithForm([&](FormRecord* form) {
      FormObject* box = FormObjAt(form, index);
      LockFormObj(box);
      const DataEntry& entry = box->box->sets[0].entry;
      QELGlobalHandle data = drawn && entry.displayCopy != 0 ? entry.displayCopy : entry.data;
      if (data != 0) WriteMolFile(data, path.c_str());
      UnlockFormObj(box);
    });
    return CountsLine(path);
  }
  // The counts line of a molfile written by the test.
  static std::string CountsLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    for (int n = 0; n < 4 && std::getline(in, line); ++n) {
    }
    return line.substr(0, 6);
  }
  // The device pixels of a box as the window shows them after its pending
  // paint.
  std::vector<COLORREF> BoxPixels(int32_t index) {
    RECT coords{};
    WithForm([&](FormRecord* form) { coords = FormObjAt(form, index)->coords; });
    return Pixels(DeviceRect(coords));
  }
  // Makes the object current as Tab does in a data mode.
  void MakeCurrent(int32_t index) {
    for (int32_t steps = 0; steps < 10; ++steps) {
      int32_t current = -2;
      WithForm([&](FormRecord* form) { current = form->current; });
      if (current == index) return;
      Key(VK_TAB);
    }
  }
  int32_t files_ = 0;
};

TEST_F(RecordButtons, EveryPressOfTheSameButtonMovesAgain) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(kModeBrowse);
  ASSERT_EQ(Record().mode, kModeBrowse);
  ASSERT_EQ(RootIndex(), 1);
  // The sample holds three records.
  for (int32_t expected : {2, 3}) {
    ClickButton(kNext);
    EXPECT_EQ(RootIndex(), expected);
  }
  for (int32_t expected : {2, 1}) {
    ClickButton(kPrevious);
    EXPECT_EQ(RootIndex(), expected);
  }
  ClickButton(kNext);
  ClickButton(kNext);
  EXPECT_EQ(RootIndex(), 3);
  ClickButton(kFirst);
  EXPECT_EQ(RootIndex(), 1);
  ClickButton(kNext);
  EXPECT_EQ(RootIndex(), 2);
}

// A record another user changed while this one typed into it: the move
// that writes the typed value says so, not that the file may be read-only.
TEST_F(RecordButtons, AWriteThatLosesTheRaceNamesTheOtherUser) {
  ASSERT_NE(OpenSample("race.db"), nullptr);
  Mode(kModeUpdate);
  ASSERT_EQ(Record().mode, kModeUpdate);
  int32_t source = DSGetFieldNumber("SOURCE");
  RECT box{};
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count; ++i) {
      FormObject* o = FormObjAt(form, i);
      if (o->kind == kObjBox && GetBoxField(o) == source) box = o->coords;
    }
  });
  ASSERT_GT(box.right, box.left);
  RECT device = DeviceRect(box);
  Click(POINT{(device.left + device.right) / 2, (device.top + device.bottom) / 2});
  VokaAgentTypeText("typed here");
  Pump();
  ASSERT_TRUE(QELEditTextActive()) << "typing opened the box's editor";
  Key(VK_TAB);  // the value is taken over: the record is open for update
  ASSERT_EQ(DSInUpdate(), 1);
  // The other user's write, straight into the file.
  {
    std::unique_ptr<StoreConnection> other;
    std::string error;
    ASSERT_EQ(OpenSqliteConnection(Doc("race.db").c_str(), kSqliteOpenExisting, &other, &error), kStoreOk) << error;
    ASSERT_EQ(StoreExecute(other.get(), "UPDATE g0 SET chg = chg + 1"), kStoreOk) << other->ErrorText();
  }
  std::string said;
  AnswerBox(IDOK, &said);
  ClickButton(kNext);
  EXPECT_NE(said.find("changed or deleted by another user"), std::string::npos) << said;
  EXPECT_EQ(said.find("read-only"), std::string::npos) << said;
}

// Update > Abort Update: the box shows the record's structure again, not
// the one whose entry was aborted.
TEST_F(RecordButtons, AbortUpdateShowsTheStoredStructureAgain) {
  ASSERT_NE(OpenSample("abort.db"), nullptr);
  Mode(kModeUpdate);
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t index = -1;
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->kind == kObjBox && GetBoxField(FormObjAt(form, i)) == mol) index = i;
  });
  ASSERT_GE(index, 0);
  auto shown = [&](bool drawn = false) { return Shown(index, drawn); };
  std::string before = shown();
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(shown(true), before);
  std::ifstream file(VOKA_SOURCE_ROOT "/samples/ethanol.mol");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  QELGlobalHandle ethanol = ReadSketchHandleFromTextForTest(text.c_str());
  ASSERT_NE(ethanol, 0u);
  WithForm([&](FormRecord* form) {
    form->current = index;
    EXPECT_GE(StoreBoxData(FormObjAt(form, index), 0, ethanol), 0);
  });
  ASSERT_EQ(DSInUpdate(), 1);
  ASSERT_NE(shown(), before);
  ASSERT_TRUE(Menu(1546));
  EXPECT_EQ(DSInUpdate(), 0);
  EXPECT_EQ(shown(), before);
  UpdateWindow(window_->window);
  Pump();
  EXPECT_EQ(shown(true), before) << "the structure drawn";
  Mode(kModeBrowse);
  EXPECT_EQ(shown(true), before) << "the structure drawn in Browse";
}

// The user's way to a changed structure: Copy in the third record, Paste
// in Update mode in the first or the second, then Update > Abort Update,
// which returns to the first record. The box holds and draws that record's
// structure, in Update and after Browse, and the second record keeps its
// own.
TEST_F(RecordButtons, AbortUpdateAfterAPasteShowsTheStoredStructures) {
  ASSERT_NE(OpenSample("pasted.db"), nullptr);
  Mode(kModeBrowse);
  int32_t mol = BoxOf(DSGetFieldNumber("MOL"));
  ASSERT_GE(mol, 0);
  std::string first = Shown(mol);
  ClickButton(kNext);
  std::string second = Shown(mol);
  ClickButton(kNext);
  MakeCurrent(mol);
  std::string copied = Shown(mol);
  ASSERT_TRUE(Menu(772));  // Copy
  ASSERT_NE(second, copied);
  ASSERT_NE(first, copied);
  for (int32_t pastedInto : {2, 1}) {
    Mode(kModeBrowse);
    ClickButton(kFirst);
    if (pastedInto == 2) ClickButton(kNext);
    ASSERT_EQ(RootIndex(), pastedInto);
    Mode(kModeUpdate);
    MakeCurrent(mol);
    ASSERT_TRUE(Menu(773));  // Paste
    ASSERT_EQ(Shown(mol), copied);
    ASSERT_EQ(DSInUpdate(), 1);
    std::vector<COLORREF> pastedPixels = BoxPixels(mol);
    ASSERT_TRUE(Menu(1546));  // Abort Update
    EXPECT_EQ(DSInUpdate(), 0);
    EXPECT_EQ(RootIndex(), 1);
    EXPECT_EQ(Shown(mol), first) << "pasted into " << pastedInto;
    std::vector<COLORREF> shownAfter = BoxPixels(mol);
    InvalidateRect(window_->window, nullptr, TRUE);
    EXPECT_TRUE(shownAfter == BoxPixels(mol)) << "shown at once, pasted into " << pastedInto;
    EXPECT_TRUE(shownAfter != pastedPixels) << "pasted into " << pastedInto;
    UpdateWindow(window_->window);
    Pump();
    EXPECT_EQ(Shown(mol, true), first) << "the structure drawn, pasted into " << pastedInto;
    Mode(kModeBrowse);
    EXPECT_EQ(Shown(mol, true), first) << "the structure drawn in Browse, pasted into " << pastedInto;
    ClickButton(kNext);
    EXPECT_EQ(Shown(mol, true), second) << "the second record kept its structure";
  }
}

// The same with a table of the records' structures on the form: after
// Abort Update the box and the table's first row show the first record's
// structure.
TEST_F(RecordButtons, AbortUpdateAfterAPasteShowsTheStoredStructureInBoxAndTable) {
  ASSERT_NE(OpenSample("pastedtable.db"), nullptr);
  int32_t molField = DSGetFieldNumber("MOL");
  int32_t tableIndex = -1;
  WithForm([&](FormRecord* form) {
    FormObject scratch{};
    NewTableBlock(&scratch);
    RECT coords{720, 6000, 5040, 9000};
    FormObject* table = AddFormObj(form, kObjTable, &coords, &tableIndex, scratch.data);
    ASSERT_NE(table, nullptr);
    SetColumnField(table, 0, molField);
    SetColumnWidth(table, 0, 2880);
    CalcTableKind(table);
    UpdateTableGeometry(table);
  });
  Mode(kModeBrowse);
  int32_t mol = BoxOf(molField);
  ASSERT_GE(mol, 0);
  auto cell = [&](int32_t row) {
    std::string path = Doc("cell" + std::to_string(files_++) + ".mol");
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, tableIndex);
      QELGlobalHandle data = CopyTableCellData(table, 0, row, 0, 0);
      if (data != 0) {
        WriteMolFile(data, path.c_str());
        qelGlobalFree(data);
      }
    });
    return CountsLine(path);
  };
  std::string first = Shown(mol);
  ASSERT_EQ(cell(0), first);
  ClickButton(kNext);
  ClickButton(kNext);
  MakeCurrent(mol);
  std::string copied = Shown(mol);
  ASSERT_TRUE(Menu(772));  // Copy
  ClickButton(kFirst);
  Mode(kModeUpdate);
  MakeCurrent(mol);
  ASSERT_TRUE(Menu(773));  // Paste
  ASSERT_EQ(Shown(mol), copied);
  ASSERT_TRUE(Menu(1546));  // Abort Update
  UpdateWindow(window_->window);
  Pump();
  EXPECT_EQ(Shown(mol), first);
  EXPECT_EQ(Shown(mol, true), first);
  EXPECT_EQ(cell(0), first);
  Mode(kModeBrowse);
  EXPECT_EQ(Shown(mol, true), first);
  EXPECT_EQ(cell(0), first);
}

// The drawing program's way: its structure poked into the box in Update
// mode, then Update > Abort Update. The box holds the first record's
// structure again and the window shows it at once, not the poked one.
TEST_F(RecordButtons, AbortUpdateAfterAPokedStructureShowsTheStoredStructure) {
  ASSERT_NE(OpenSample("poked.db"), nullptr);
  Mode(kModeUpdate);
  int32_t mol = BoxOf(DSGetFieldNumber("MOL"));
  ASSERT_GE(mol, 0);
  std::string first = Shown(mol);
  MakeCurrent(mol);
  std::ifstream file(VOKA_SOURCE_ROOT "/samples/ethanol.mol");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  int32_t size = static_cast<int32_t>(text.size() + 1);
  ASSERT_NE(BoxDDEItemCallback(kQELDDETakePoke, h, kDDEFormatCtab, static_cast<int32_t>(Record().self),
                               MakeItemValue(mol, 0), &size),
            static_cast<HGLOBAL>(0));
  std::string poked = Shown(mol);
  ASSERT_NE(poked, first);
  UpdateWindow(window_->window);
  Pump();
  ASSERT_EQ(Shown(mol, true), poked);
  std::vector<COLORREF> pokedPixels = BoxPixels(mol);
  ASSERT_TRUE(Menu(1546));  // Abort Update
  EXPECT_EQ(DSInUpdate(), 0);
  EXPECT_EQ(Shown(mol), first);
  // What the window shows now is what a whole repaint draws: nothing of the
  // poked structure is left.
  std::vector<COLORREF> shownAfter = BoxPixels(mol);
  InvalidateRect(window_->window, nullptr, TRUE);
  EXPECT_TRUE(shownAfter == BoxPixels(mol)) << "the window shows the stored structure at once";
  EXPECT_TRUE(shownAfter != pokedPixels);
  EXPECT_EQ(Shown(mol, true), first) << "the structure drawn";
  Mode(kModeBrowse);
  EXPECT_EQ(Shown(mol, true), first) << "the structure drawn in Browse";
}

// The table of lots follows each press of Next: it shows the lots of the
// record the form shows.
TEST_F(RecordButtons, TheTableFollowsEachPressOfNext) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  auto firstLot = [&] {
    std::string text = "<none>";
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, kTableLots);
      if (GetTableRowCount(table, 0) == 0) return;
      QELGlobalHandle copy = CopyTableCellData(table, 0, 0, 0, 0);
      if (copy == 0) return;
      text = static_cast<const char*>(QELGlobalLock(copy));
      QELGlobalUnlock(copy);
      qelGlobalFree(copy);
    });
    return text;
  };
  EXPECT_EQ(firstLot(), "L1-1");
  // Records 2 and 4 have lots (k % 3), record 3 none.
  ClickButton(kNext);
  EXPECT_EQ(RootIndex(), 2);
  EXPECT_EQ(firstLot(), "L2-1");
  ClickButton(kNext);
  ClickButton(kNext);
  EXPECT_EQ(RootIndex(), 4);
  EXPECT_EQ(firstLot(), "L4-1");
}

// A click on a row of the LOTS table, at 133 % zoom and scrolled, shows
// that entry; a second click on the same row moves nothing.
TEST_F(RecordButtons, AClickOnATableRowShowsThatEntry) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  POINT second{};
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, kTableLots);
    ASSERT_EQ(GetTableRowCount(table, 0), LotsOfRecord(1));
    RECT rows{}, column{};
    GetTableRowsRect(table, &rows);
    // Inside the first column, away from the divider between the columns.
    GetColumnExtent(table, 0, &column);
    second = POINT{(column.left + column.right) / 2,
                   rows.top + GetTableRowHeight(table, 0, 0) + GetTableRowHeight(table, 0, 1) / 2};
  });
  // The table lies below the window's bottom at this zoom: scrolled into
  // view by the scroll bar's arrow.
  ASSERT_TRUE(Zoom(5));
  RECT client{};
  GetClientRect(window_->window, &client);
  for (int line = 0; line < 100 && Device(second).y > client.bottom - 10; ++line) ScrollLines(false, 1);
  ASSERT_LT(Device(second).y, client.bottom - 10);
  auto shown = [&](int32_t* row, int32_t* lot) {
    WithForm([&](FormRecord* form) {
      *row = GetTableCurRow(FormObjAt(form, kTableLots), 0);
      *lot = DSGetIndexAtContext(form->path, kFieldLots);
    });
  };
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    Click(Device(second));
    int32_t row = -1, lot = -1;
    shown(&row, &lot);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(lot, 2);
    EXPECT_EQ(RootIndex(), 1);
  }
  // The status line names the table's context and its entry; a total
  // not counted yet is "Unknown".
  FormWindowRecord* pushed = PushFormWindow(window_);
  StatusRecord* status = CurrentStatusLine();
  std::string context = status->fields[kStatusContext].text, index = status->fields[kStatusIndex].text,
              total = status->fields[kStatusTotal].text;
  PopFormWindow(pushed);
  EXPECT_EQ(context, "<LOTS>");
  EXPECT_EQ(index, "2");
  EXPECT_EQ(total, "Unknown");  // the entries of LOTS are not counted yet
  EXPECT_EQ(Messages(), "");
}

// In Query mode the Down key walks the table's query rows and stops on
// the 25th, the last a query holds.
TEST_F(RecordButtons, DownInTheQueryTableStopsOnItsLastRow) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  Mode(kModeQuery);
  ASSERT_EQ(Record().mode, kModeQuery);
  POINT first{};
  WithForm([&](FormRecord* form) {
    RECT rows{};
    GetTableRowsRect(FormObjAt(form, kTableLots), &rows);
    first = POINT{(rows.left + rows.right) / 2, rows.top + 40};
  });
  RECT client{};
  GetClientRect(window_->window, &client);
  for (int line = 0; line < 100 && Device(first).y > client.bottom - 10; ++line) ScrollLines(false, 1);
  Click(Device(first));
  int32_t row = -1;
  auto current = [&] {
    WithForm([&](FormRecord* form) {
      ASSERT_EQ(form->current, kTableLots);
      row = GetTableCurRow(FormObjAt(form, kTableLots), 1);
    });
    return row;
  };
  ASSERT_EQ(current(), 0);
  for (int press = 1; press <= 30; ++press) {
    Key(VK_DOWN);
    ASSERT_EQ(current(), std::min(press, 24)) << press;
  }
  Key(VK_UP);
  EXPECT_EQ(current(), 23);
  EXPECT_EQ(RootIndex(), 1);
}

}  // namespace

// A record whose stored structure no longer reads (a damaged file): moving
// onto it says so, names the record and the field, and the move still
// happens (the other fields show).
TEST_F(RecordButtons, ARecordWhoseStructureDoesNotReadIsNamedWhenShown) {
  std::string path = Database("damaged.db");
  {
    std::unique_ptr<StoreConnection> file;
    std::string error;
    ASSERT_EQ(OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &file, &error), kStoreOk) << error;
    ASSERT_EQ(StoreExecute(file.get(), "UPDATE s1 SET sketch = X'0102030405060708090a' WHERE entry = 2"), kStoreOk)
        << file->ErrorText();
  }
  ASSERT_EQ(Start(path), 1);
  window_ = Windows().empty() ? nullptr : Windows()[0];
  ASSERT_NE(window_, nullptr);
  VokaTestAgentEnable(true);
  Mode(kModeBrowse);
  std::string said;
  AnswerBox(IDOK, &said);
  ClickButton(kNext);
  EXPECT_EQ(RootIndex(), 2);
  EXPECT_NE(said.find("cannot be read"), std::string::npos) << said << "|" << Messages();
  EXPECT_NE(said.find("damaged"), std::string::npos) << said;
  // Moving on to a whole record says nothing more.
  said.clear();
  AnswerBox(IDOK, &said);
  ClickButton(kNext);
  EXPECT_EQ(RootIndex(), 3);
  EXPECT_EQ(said, "");
}

// One page of the structure table with the middle of its cells flipped
// (bytes 2500 to 3500): the engine finds some of its rows no more and says
// nothing. Moving onto such a record says that its structure cannot be
// read, not an empty box without a word.
TEST_F(RecordButtons, ARecordWhoseStructureRowIsHiddenByADamagedPageIsNamed) {
  std::string path = Doc("nci.db"), error;
  ASSERT_EQ(MakeNciTestDatabase(path, VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf", &error), 1) << error;
  std::vector<int64_t> order, hidden;
  {
    std::unique_ptr<StoreConnection> file;
    ASSERT_EQ(OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &file, &error), kStoreOk) << error;
    std::unique_ptr<StoreStatement> pages;
    ASSERT_EQ(file->Prepare("SELECT pageno FROM dbstat WHERE name='s2' AND pagetype='leaf' ORDER BY pageno", &pages),
              kStoreOk);
    std::vector<int64_t> leaves;
    while (pages->Step() == kStoreRow) leaves.push_back(pages->ColumnInt(0));
    ASSERT_GT(leaves.size(), 4u);
    std::unique_ptr<StoreStatement> records;
    ASSERT_EQ(file->Prepare("SELECT id FROM g0 ORDER BY pos, id", &records), kStoreOk);
    while (records->Step() == kStoreRow) order.push_back(records->ColumnInt(0));
    file.reset();
    std::fstream bytes(path, std::ios::in | std::ios::out | std::ios::binary);
    int64_t page = leaves[leaves.size() / 2];
    std::string content(4096, '\0');
    bytes.seekg((page - 1) * 4096);
    bytes.read(content.data(), 4096);
    for (size_t at = 2500; at < 3500; ++at) content[at] = static_cast<char>(~content[at]);
    bytes.seekp((page - 1) * 4096);
    bytes.write(content.data(), 4096);
  }
  {
    // The rows the engine no longer finds by their entry.
    std::unique_ptr<StoreConnection> file;
    ASSERT_EQ(OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &file, &error), kStoreOk) << error;
    std::unique_ptr<StoreStatement> one;
    ASSERT_EQ(file->Prepare("SELECT 1 FROM s2 WHERE entry=?", &one), kStoreOk);
    for (int64_t id : order) {
      one->Reset();
      one->BindInt(1, id);
      if (one->Step() == kStoreDone) hidden.push_back(id);
    }
  }
  ASSERT_FALSE(hidden.empty()) << "the damage hides no row";
  ASSERT_EQ(Start(path), 1);
  window_ = Windows().empty() ? nullptr : Windows()[0];
  ASSERT_NE(window_, nullptr);
  VokaTestAgentEnable(true);
  Mode(kModeBrowse);
  int32_t target = static_cast<int32_t>(std::find(order.begin(), order.end(), hidden[0]) - order.begin()) + 1;
  ASSERT_GT(target, 1);
  for (int32_t k = 1; k < target - 1; ++k) ClickButton(kNext);
  std::string said;
  AnswerBox(IDOK, &said);
  ClickButton(kNext);
  EXPECT_EQ(RootIndex(), target);
  EXPECT_NE(said.find("cannot be read"), std::string::npos) << said << "|" << Messages();
  EXPECT_NE(said.find("damaged"), std::string::npos) << said;
}

// Edit > Delete Record in Update mode asks "Delete the record at ...?":
// No keeps every record; Yes deletes the one shown, and the form shows the
// record the data source stands on then.
TEST_F(RecordButtons, DeleteRecordAsksAndDeletesTheShownRecord) {
  ASSERT_NE(OpenSample("delete.db"), nullptr);
  Mode(kModeUpdate);
  ClickButton(kNext);
  ASSERT_EQ(RootIndex(), 2);
  int32_t source = DSGetFieldNumber("SOURCE");
  auto shownSource = [&]() {
    std::string text;
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count; ++i) {
        FormObject* o = FormObjAt(form, i);
        if (o->kind != kObjBox || GetBoxField(o) != source || !LockFormObj(o)) continue;
        if (QELGlobalHandle data = o->box->sets[0].entry.data) {
          text = static_cast<const char*>(QELGlobalLock(data));
          QELGlobalUnlock(data);
        }
        UnlockFormObj(o);
      }
    });
    return text;
  };
  // Make the SOURCE box current: Delete Record works on its record.
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->kind == kObjBox && GetBoxField(FormObjAt(form, i)) == source) form->current = i;
  });
  DSSetCursorContext(0);
  int32_t total = DSGetCursorTot(1);
  std::string second = shownSource();
  std::string asked;
  AnswerBox(IDNO, &asked);
  ASSERT_TRUE(Menu(781));
  EXPECT_EQ(asked.rfind("Delete the record at", 0), 0u) << asked;
  DSSetCursorContext(0);
  EXPECT_EQ(DSGetCursorTot(1), total);
  asked.clear();
  AnswerBox(IDYES, &asked);
  ASSERT_TRUE(Menu(781));
  EXPECT_EQ(asked.rfind("Delete the record at", 0), 0u) << asked;
  DSSetCursorContext(0);
  EXPECT_EQ(DSGetCursorTot(1), total - 1);
  // The form stands on a record that is still there, and shows it.
  int32_t now = RootIndex();
  EXPECT_GE(now, 1);
  EXPECT_LE(now, total - 1);
  EXPECT_EQ(shownSource(), second);  // every sample record comes from "samples"
  EXPECT_EQ(Messages().find("Update failed"), std::string::npos) << Messages();
}

// Go To asks "Record Number": 0 and a text are refused with "Invalid record
// number" and asked again; a good number moves there.
TEST_F(RecordButtons, GoToRefusesZeroAndTextThenMoves) {
  ASSERT_NE(OpenSample("goto.db"), nullptr);
  Mode(kModeBrowse);
  static std::vector<std::string> refused;
  static int prompts = 0;
  refused.clear();
  prompts = 0;
  // Each answer is posted: the refusal then comes from the program's loop.
  static std::function<void(std::vector<std::string>)> type;
  type = [](std::vector<std::string> entries) {
    VokaAgentWhenWindow("#32770", nullptr, [entries](HWND prompt) {
      char text[200] = "";
      GetDlgItemTextA(prompt, 0xFFFF, text, sizeof text);
      if (std::string(text) == "Invalid record number") {
        refused.push_back(text);
        SendMessageA(prompt, WM_COMMAND, IDOK, 0);
        type(entries);
        return;
      }
      ++prompts;
      SetDlgItemTextA(prompt, 102, entries.front().c_str());
      std::vector<std::string> rest(entries.begin() + 1, entries.end());
      if (!rest.empty()) type(rest);
      PostMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
  };
  type({"0", "two", "2"});
  ClickButton(153);
  Pump();
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(refused.size(), 2u);
  EXPECT_EQ(RootIndex(), 2);
}

// Browsing many records over a form with a branched table (LOT and PEAK
// lie under different repeating fields): the records shown by Next,
// Previous, Go To, Home and End take no more memory the longer the user
// browses, and the table's cursor tree keeps the size its layout gave it.
TEST_F(RecordButtons, BrowsingOverABranchedTableStaysBounded) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  auto treeSize = [&] {
    int32_t size = 0;
    WithForm([&](FormRecord* form) { size = GetTableMapSize(FormObjAt(form, kTableBranched), 0); });
    return size;
  };
  const int32_t laidOut = treeSize();
  ASSERT_GT(laidOut, 0);
  ASSERT_EQ(laidOut % static_cast<int32_t>(sizeof(UncoupledMapEntry)), 0);
  auto goTo = [&](int32_t number) {
    std::string typed = std::to_string(number);
    VokaAgentWhenWindow("#32770", nullptr, [typed](HWND prompt) {
      SetDlgItemTextA(prompt, 102, typed.c_str());
      PostMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
    ClickButton(153);
    Pump();
  };
  auto browse = [&] {
    Key(VK_END);
    EXPECT_EQ(RootIndex(), kBrowseRecords);
    Key(VK_HOME);
    EXPECT_EQ(RootIndex(), 1);
    for (int32_t k = 2; k <= 6; ++k) {
      ClickButton(kNext);
      EXPECT_EQ(RootIndex(), k);
    }
    for (int32_t k = 5; k >= 1; --k) {
      ClickButton(kPrevious);
      EXPECT_EQ(RootIndex(), k);
    }
    goTo(7);
    EXPECT_EQ(RootIndex(), 7);
    goTo(1);
    EXPECT_EQ(RootIndex(), 1);
  };
  browse();
  const size_t blocks = VokaMemoryBlockCount();
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    browse();
    EXPECT_EQ(VokaMemoryBlockCount(), blocks);
    EXPECT_EQ(treeSize(), laidOut);
  }
  EXPECT_EQ(Messages(), "");
}

// The same with the branched table current: Down and Up step its rows
// through the branches and on into the next records, Page Down and Page
// Up page them.
TEST_F(RecordButtons, SteppingTheBranchedTablesRowsStaysBounded) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  MakeCurrent(kTableBranched);
  int32_t current = -1;
  WithForm([&](FormRecord* form) { current = form->current; });
  ASSERT_EQ(current, kTableBranched);
  int32_t laidOut = 0;
  WithForm([&](FormRecord* form) { laidOut = GetTableMapSize(FormObjAt(form, kTableBranched), 0); });
  auto step = [&] {
    for (int i = 0; i < 6; ++i) Key(VK_DOWN);
    int32_t forward = RootIndex();
    for (int i = 0; i < 6; ++i) Key(VK_UP);
    // A page of rows down and back.
    Key(VK_NEXT);
    EXPECT_GT(RootIndex(), 1);
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    EXPECT_EQ(RootIndex(), 1);
    return forward;
  };
  EXPECT_EQ(step(), 4);
  const size_t blocks = VokaMemoryBlockCount();
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // Record 1 takes three rows (its longest branch), records 2 and 3
    // two and one: six rows down stand on record 4.
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(RootIndex(), 1);
    WithForm([&](FormRecord* form) { EXPECT_EQ(GetTableCurRow(FormObjAt(form, kTableBranched), 0), 0); });
    EXPECT_EQ(VokaMemoryBlockCount(), blocks);
    int32_t size = 0;
    WithForm([&](FormRecord* form) { size = GetTableMapSize(FormObjAt(form, kTableBranched), 0); });
    EXPECT_EQ(size, laidOut);
  }
}

// End and Home with the branched table current go to the last and first
// entry of its longest branch in the record shown (record 1: three LOTS
// and one SPECTRA): the rows loaded for record 1 stay as they were, End
// makes the third row current and Home the first again; Go To a number
// does the same for that entry.
TEST_F(RecordButtons, EndAndHomeInTheBranchedTableKeepItsRows) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  MakeCurrent(kTableBranched);
  auto lotOfRow = [&](int32_t row) {
    int32_t lot = -1;
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, kTableBranched);
      QELGlobalHandle tree = GetTableRowPath(table, 0, row);
      if (tree == 0) return;
      const auto* e = static_cast<const UncoupledMapEntry*>(QELGlobalLock(tree));
      int32_t nodes = GetTableMapSize(table, 0) / static_cast<int32_t>(sizeof(UncoupledMapEntry));
      for (int32_t k = 0; k < nodes; ++k)
        if (e[k].element == kFieldLots) lot = e[k].recordIndex;
      QELGlobalUnlock(tree);
    });
    return lot;
  };
  auto currentRow = [&] {
    int32_t row = -1;
    WithForm([&](FormRecord* form) { row = GetTableCurRow(FormObjAt(form, kTableBranched), 0); });
    return row;
  };
  ASSERT_EQ(currentRow(), 0);
  Key(VK_END);
  EXPECT_EQ(RootIndex(), 1);
  EXPECT_EQ(currentRow(), 2);
  EXPECT_EQ(lotOfRow(2), LotsOfRecord(1));
  EXPECT_EQ(lotOfRow(0), 1);
  Key(VK_HOME);
  EXPECT_EQ(RootIndex(), 1);
  EXPECT_EQ(currentRow(), 0);
  EXPECT_EQ(lotOfRow(0), 1);
  // Down then walks on from the first row as it did before.
  Key(VK_DOWN);
  EXPECT_EQ(currentRow(), 1);
  EXPECT_EQ(lotOfRow(1), 2);
  // Go To 3 asks for the number and takes the lots' branch, the only one
  // with a third entry.
  VokaAgentWhenWindow("#32770", nullptr, [](HWND prompt) {
    SetDlgItemTextA(prompt, 102, "3");
    PostMessageA(prompt, WM_COMMAND, IDOK, 0);
  });
  ClickButton(153);
  Pump();
  EXPECT_EQ(RootIndex(), 1);
  EXPECT_EQ(currentRow(), 2);
  EXPECT_EQ(lotOfRow(0), 1);
  EXPECT_EQ(Messages(), "");
}

// Down in the LOTS table moves to the second lot of record 1; the
// branched table beside it, which shows the same lots, makes its row of
// that lot current and keeps its first row.
TEST_F(RecordButtons, TheBranchedTableFollowsTheLotTableOnItsOwnRows) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  MakeCurrent(kTableLots);
  Key(VK_DOWN);
  int32_t row = -1, lots = -1, first = -1, shown = -1;
  WithForm([&](FormRecord* form) {
    lots = DSGetIndexAtContext(form->path, kFieldLots);
    FormObject* table = FormObjAt(form, kTableBranched);
    row = GetTableCurRow(table, 0);
    int32_t nodes = GetTableMapSize(table, 0) / static_cast<int32_t>(sizeof(UncoupledMapEntry));
    auto lotOf = [&](int32_t r) {
      int32_t lot = -1;
      QELGlobalHandle tree = GetTableRowPath(table, 0, r);
      if (tree == 0) return lot;
      const auto* e = static_cast<const UncoupledMapEntry*>(QELGlobalLock(tree));
      for (int32_t k = 0; k < nodes; ++k)
        if (e[k].element == kFieldLots) lot = e[k].recordIndex;
      QELGlobalUnlock(tree);
      return lot;
    };
    first = lotOf(0);
    shown = lotOf(row);
  });
  EXPECT_EQ(RootIndex(), 1);
  EXPECT_EQ(lots, 2);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(Messages(), "");
}

// The branched table shows the branches side by side: record 1's three
// lots take three rows, its single peak stands in the first of them, and
// record 2 starts on the fourth row with its own first lot and peak.
TEST_F(RecordButtons, TheBranchedTableShowsTheBranchesSideBySide) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  auto cell = [&](int32_t row, int32_t column) {
    std::string text;
    WithForm([&](FormRecord* form) {
      QELGlobalHandle copy = CopyTableCellData(FormObjAt(form, kTableBranched), 0, row, column, 0);
      if (copy == 0) return;
      text = static_cast<const char*>(QELGlobalLock(copy));
      QELGlobalUnlock(copy);
      qelGlobalFree(copy);
    });
    return text;
  };
  const std::vector<std::string> lots{"L1-1", "L1-2", "L1-3", "L2-1"};
  for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(cell(row, 0), lots[static_cast<size_t>(row)]) << row;
  EXPECT_NE(cell(0, 1), "");
  EXPECT_EQ(cell(1, 1), "");
  EXPECT_EQ(cell(2, 1), "");
  EXPECT_NE(cell(3, 1), "");
  EXPECT_NE(cell(3, 1), cell(0, 1));
}

// A click on the third row of the branched table, scrolled into view,
// makes that row current: the form stands on record 1's third lot, and
// the rows stay as they were.
TEST_F(RecordButtons, AClickOnABranchedTableRowShowsThatEntry) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheLotsDatabase());
  POINT third{};
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, kTableBranched);
    ASSERT_GE(GetTableRowCount(table, 0), 4);
    RECT rows{}, column{};
    GetTableRowsRect(table, &rows);
    GetColumnExtent(table, 0, &column);
    third = POINT{(column.left + column.right) / 2, rows.top + GetTableRowHeight(table, 0, 0) +
                                                        GetTableRowHeight(table, 0, 1) +
                                                        GetTableRowHeight(table, 0, 2) / 2};
  });
  RECT client{};
  GetClientRect(window_->window, &client);
  for (int line = 0; line < 100 && Device(third).y >= client.bottom - 10; ++line) ScrollLines(false, 1);
  ASSERT_LT(Device(third).y, client.bottom - 10);
  Click(Device(third));
  int32_t current = -1, row = -1, lot = -1, rows = -1;
  WithForm([&](FormRecord* form) {
    current = form->current;
    FormObject* table = FormObjAt(form, kTableBranched);
    row = GetTableCurRow(table, 0);
    rows = GetTableRowCount(table, 0);
    lot = DSGetIndexAtContext(form->path, kFieldLots);
  });
  EXPECT_EQ(current, kTableBranched);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(lot, 3);
  EXPECT_EQ(RootIndex(), 1);
  EXPECT_GE(rows, 4);
  // Down goes on to record 2's first row.
  Key(VK_DOWN);
  EXPECT_EQ(RootIndex(), 2);
  WithForm([&](FormRecord* form) { row = GetTableCurRow(FormObjAt(form, kTableBranched), 0); });
  EXPECT_EQ(row, 3);
  EXPECT_EQ(Messages(), "");
}
