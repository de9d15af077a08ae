// File > Import and File > Export in the running program: an SD file into
// a new database and back out, the key-field warning, sort files.
#include "base/search/import_export.h"
#include "base/database/status_callback.h"
#include "base/forms/form_record.h"
#include "base/forms/form_pack.h"
#include "base/search/tests/form_search_fixture.h"
#include "core/framework/window_ops.h"
#include "devtools/basedriver/sample_database.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// One SD record: its counts line and its data items by name.
struct SdRecord {
  std::string counts;
  std::map<std::string, std::string> items;
};

std::vector<SdRecord> ReadSd(const std::string& path) {
  std::ifstream in(path);
  std::vector<SdRecord> records;
  SdRecord current;
  std::string line;
  int32_t lineInRecord = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lineInRecord;
    if (lineInRecord == 4) current.counts = line.substr(0, 6);
    if (line == "$$$$") {
      records.push_back(current);
      current = SdRecord{};
      lineInRecord = 0;
    } else if (line.rfind(">", 0) == 0) {
      size_t open = line.find('<'), close = line.find('>', open);
      std::string name = line.substr(open + 1, close - open - 1);
      std::string value, text;
      while (std::getline(in, text) && !text.empty() && text != "\r") value += (value.empty() ? "" : "\n") + text;
      current.items[name] = value;
    }
  }
  return records;
}

// The nci-200 SD file with only its first `count` records.
std::string FirstRecords(const std::string& to, int32_t count) {
  std::ifstream in(VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf");
  std::ofstream out(to);
  std::string line;
  for (int32_t n = 0; n < count && std::getline(in, line);) {
    out << line << "\n";
    if (line.rfind("$$$$", 0) == 0) ++n;
  }
  return to;
}

// Answers the file dialog titled title with the path.
void AnswerFile(const char* title, const std::string& path) {
  VokaAgentWhenWindow("#32770", title, [path](HWND d) {
    SetDlgItemTextA(d, 1152, path.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
}

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }

class ImportExportTest : public FormSearchTest {
 protected:
  // A database with the NCI fields (the ID key field) and no records, or
  // with the collection's fields (no key field); its one window.
  QELWindowRecord* StartEmpty(const std::vector<SampleField>& fields) {
    std::string path = Doc("empty.db");
    std::string sd = FirstRecords(Doc("none.sdf"), 0);
    DSInit(10, nullptr);
    std::string error;
    EXPECT_EQ(MakeSampleDatabase(path, fields, sd, 1, "Sample", &error), 1) << error;
    DSEnd();
    if (Start(path) != 1 || Windows().size() != 1) return nullptr;
    VokaTestAgentEnable(true);
    return Windows()[0];
  }
  int32_t Records() {
    DSFindAll();
    DSSetCursorContext(0);
    return DSGetCursorTot(1);
  }
};

TEST_F(ImportExportTest, SdFileComesBackFieldByField) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  std::string in = FirstRecords(Doc("ten.sdf"), 10);
  SetMode(window, 3);
  bool idGroupOn = false, subrecordsOff = false, skipChosen = false;
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [&](HWND d) {
    idGroupOn = Enabled(d, 43) && Enabled(d, 20);
    subrecordsOff = !Enabled(d, 22) && !Enabled(d, 29);
    skipChosen = IsDlgButtonChecked(d, 24) && IsDlgButtonChecked(d, 31);
    SendMessageA(d, WM_COMMAND, 20, 0);  // duplicate IDs add new records
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DoImportCommand(window, 4);
  EXPECT_TRUE(idGroupOn);
  EXPECT_TRUE(subrecordsOff);
  EXPECT_TRUE(skipChosen);
  EXPECT_EQ(CurrentImportOptions()->idOption, 4);
  EXPECT_EQ(CurrentImportOptions()->structureOption, 1);
  ASSERT_EQ(Records(), 10);

  SetMode(window, 2);
  std::string out = Doc("back.sdf");
  // Every field is chosen for the file: Add on the tree's root.
  VokaAgentWhenWindow("#32770", "Export Fields", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 27, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  AnswerFile("Export", out);
  DoExportCommand(window, 4);
  ASSERT_TRUE(std::filesystem::exists(out));
  std::vector<SdRecord> before = ReadSd(in), after = ReadSd(out);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].counts, before[i].counts) << i;
    // The file has no ID item: the records are numbered as they came.
    EXPECT_EQ(after[i].items["ID"], std::to_string(i + 1));
    EXPECT_EQ(after[i].items["SMILES"], before[i].items["SMILES"]) << i;
    EXPECT_NEAR(std::stod(after[i].items["AMW"]), std::stod(before[i].items["AMW"]), 1e-4) << i;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ImportExportTest, NoKeyFieldAsksAndImportsWithoutDuplicateChecks) {
  QELWindowRecord* window = StartEmpty(CollectionFields());
  ASSERT_NE(window, nullptr);
  std::string in = FirstRecords(Doc("five.sdf"), 5);
  SetMode(window, 3);
  // Cancel Import ends the command before any file is asked.
  bool warned = false;
  VokaAgentWhenWindow("#32770", "VOKA/Base", [&](HWND d) {
    warned = GetDlgItem(d, 1) != 0;
    SendMessageA(d, WM_COMMAND, 2, 0);
  });
  DoImportCommand(window, 4);
  EXPECT_TRUE(warned);
  EXPECT_EQ(Records(), 0);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);

  bool idsOff = false;
  VokaAgentWhenWindow("#32770", "VOKA/Base", [](HWND d) { SendMessageA(d, WM_COMMAND, 1, 0); });
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [&](HWND d) {
    idsOff = !Enabled(d, 43);
    for (int id = 20; id <= 26; ++id) idsOff = idsOff && !Enabled(d, id);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DoImportCommand(window, 4);
  EXPECT_TRUE(idsOff);
  EXPECT_EQ(CurrentImportOptions()->checkDuplicates, 0);
  EXPECT_EQ(Records(), 5);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A file that is no SD file: its one record is left out, and the user is
// told so and where the load log lies.
TEST_F(ImportExportTest, AFileThatIsNoSdFileIsNamedAndAddsNothing) {
  QELWindowRecord* window = StartEmpty(CollectionFields());
  ASSERT_NE(window, nullptr);
  std::string in = Doc("notes.sdf");
  {
    std::ofstream out(in, std::ios::binary);
    out << "\x01\x02\x03 these are no records\n";
  }
  SetMode(window, 3);
  VokaAgentWhenWindow("#32770", "VOKA/Base", [](HWND d) { SendMessageA(d, WM_COMMAND, 1, 0); });
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  DoImportCommand(window, 4);
  EXPECT_EQ(Records(), 0);
  std::string said = Messages();
  EXPECT_NE(said.find("1 problem was met; see " + in + ".log"), std::string::npos) << said;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Import SDFile with "Prompt" for duplicate IDs, into a database holding
// the same records: the first Duplicate ID question names the ID; "Auto"
// with "Skip" answers every later duplicate without asking, and nothing is
// added. A second import answered "Abort" stops after that record.
TEST_F(ImportExportTest, AutoAnswersEveryLaterDuplicateAndAbortStops) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  std::string in = FirstRecords(Doc("five.sdf"), 5);
  SetMode(window, 3);
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  DoImportCommand(window, 4);
  ASSERT_EQ(Records(), 5);

  static int asked = 0;
  static std::string first;
  asked = 0;
  first.clear();
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 26, 0);  // duplicate IDs: Prompt
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    VokaAgentWhenWindow("#32770", "Duplicate ID", [](HWND q) {
      ++asked;
      char text[200] = "";
      GetDlgItemTextA(q, 42, text, sizeof text);
      first = text;
      SendMessageA(q, WM_COMMAND, 24, 0);  // Skip
      SendMessageA(q, WM_COMMAND, 40, 0);  // Auto
    });
  });
  DoImportCommand(window, 4);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(first.find("is a duplicate ID value."), std::string::npos) << first;
  EXPECT_EQ(Records(), 5);

  // Abort: this record gets the chosen answer, the import stops after it
  // and the user is told where it stopped.
  asked = 0;
  size_t before = Messages().size();
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 26, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    VokaAgentWhenWindow("#32770", "Duplicate ID", [](HWND q) {
      ++asked;
      SendMessageA(q, WM_COMMAND, 24, 0);
      SendMessageA(q, WM_COMMAND, 39, 0);  // Abort
    });
  });
  DoImportCommand(window, 4);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Records(), 5);
  std::string said = Messages().substr(before);
  EXPECT_NE(said.find("The import was stopped at record 1"), std::string::npos) << said;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ImportExportTest, SortFileWithUnknownFieldsKeepsTheRest) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  VokaTestAgentEnable(true);
  QELGlobalHandle sort = SrtNewObj();
  ASSERT_NE(sort, 0u);
  sort = SrtResizeObj(sort, 5);
  for (const char* by : {"AMW", "NOSUCH", "ID", "SMILES", "ALSONOT"}) SrtAddInstruction(sort, "", by, 1);
  ASSERT_EQ(SrtKeyCnt(sort), 5);
  std::string file = Doc("five.srt");
  ASSERT_EQ(SrtWriteAsciiFile(sort, file.c_str()), 1);
  SrtDeleteObj(sort);
  std::string said;
  AnswerFile("Import", file);
  AnswerBox(IDOK, &said);
  DoImportCommand(window, 10);
  EXPECT_NE(said.find("3 keys OK, 2 keys dropped"), std::string::npos) << said;
  EXPECT_EQ(SrtKeyCnt(SrtGetSrtForNextList()), 3);
  // Exporting needs an attached sort; the pending one is not attached.
  said.clear();
  AnswerBox(IDOK, &said);
  DoExportCommand(window, 10);
  EXPECT_NE(said.find("There is no current sort defined."), std::string::npos) << said;
}

// A form file that does not read whole (cut short, or with a garbled
// line) is refused with a message naming it; the window keeps its form.
TEST_F(ImportExportTest, AFormFileThatDoesNotReadWholeIsRefusedAndTheWindowKeepsItsForm) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  VokaTestAgentEnable(true);
  SetMode(window, 2);
  std::string whole = Doc("whole.frm");
  ASSERT_EQ(WriteFormFile(FormOf(window), whole.c_str()), 1);
  std::ifstream in(whole, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t second = text.find("$Obj:", text.find("$Obj:") + 1);
  ASSERT_NE(second, std::string::npos);
  std::string garbled = text;
  garbled.replace(second, 5, "#@b!:");
  const std::pair<const char*, std::string> cases[] = {{"half.frm", text.substr(0, text.size() / 2)},
                                                        {"garbled.frm", garbled}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::string path = Doc(name);
    std::ofstream(path, std::ios::binary) << bytes;
    QELGlobalHandle before = FormOf(window);
    int32_t objects = static_cast<FormRecord*>(QELGlobalLock(before))->count;
    QELGlobalUnlock(before);
    std::string said;
    AnswerFile("Import", path);
    AnswerBox(IDOK, &said);
    DoImportCommand(window, 7);
    EXPECT_NE(said.find("Unable to read the form"), std::string::npos) << said;
    EXPECT_NE(said.find(name), std::string::npos) << said;
    ASSERT_EQ(FormOf(window), before);
    EXPECT_EQ(static_cast<FormRecord*>(QELGlobalLock(before))->count, objects);
    QELGlobalUnlock(before);
  }
  // The whole file still replaces the form.
  AnswerFile("Import", whole);
  DoImportCommand(window, 7);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ImportExportTest, SdImportWhileADomainIsSetIsRefused) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  VokaTestAgentEnable(true);
  DSFindAll();
  ASSERT_EQ(DSSetDomain(), 1);
  SetMode(window, 3);
  std::string said;
  AnswerBox(IDOK, &said);
  DoImportCommand(window, 4);
  EXPECT_NE(said.find("Set Search Domain to"), std::string::npos) << said;
  DSClearDomain();
}

// Three imported records that all carry ID 7, exported as a local
// database: the copy is made and the user is told the last one was kept.
TEST_F(ImportExportTest, LocalDatabaseExportOfRepeatedIdsSaysTheLastWasKept) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  std::ifstream first(FirstRecords(Doc("three.sdf"), 3));
  std::string text, line;
  while (std::getline(first, line)) text += (line.rfind("$$$$", 0) == 0 ? ">  <ID>\n7\n\n" : "") + line + "\n";
  std::string in = Doc("sevens.sdf");
  std::ofstream(in) << text;
  SetMode(window, 3);
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 20, 0);  // duplicate IDs add new records
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DoImportCommand(window, 4);
  ASSERT_EQ(Records(), 3);
  SetMode(window, 2);
  std::string out = Doc("copy.db");
  VokaAgentWhenWindow("#32770", "Export Fields", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 27, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  AnswerFile("Export", out);
  // The export's progress window has the message's caption, so the message
  // is left to take its default button and read from what it said.
  Messages();
  DoExportCommand(window, 14);
  EXPECT_NE(Messages().find("Last record exported for records with duplicate ID values."), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The README's database (basedriver on samples/collection.sdf: MOL and
// SOURCE, no ID field) is a local file: Export > SDFile writes its records
// instead of asking for a key field of a remote definition.
TEST_F(ImportExportTest, ALocalDatabaseWithoutAKeyFieldExportsItsSdFile) {
  std::string path = Doc("collection.db"), error;
  DSInit(10, nullptr);
  ASSERT_EQ(MakeSampleDatabase(path, CollectionFields(), VOKA_SOURCE_ROOT "/samples/collection.sdf", 1, "Sample",
                               &error),
            1)
      << error;
  DSEnd();
  ASSERT_EQ(Start(path), 1);
  ASSERT_EQ(Windows().size(), 1u);
  QELWindowRecord* window = Windows()[0];
  VokaTestAgentEnable(true);
  ASSERT_EQ(DSKeyField(nullptr), 0);
  int32_t records = Records();
  ASSERT_GT(records, 0);
  SetMode(window, 2);
  std::string out = Doc("collection-out.sdf");
  VokaAgentWhenWindow("#32770", "Export Fields", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 27, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  AnswerFile("Export", out);
  HWND frame = QELGetFrameHandle();
  SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  ASSERT_EQ(GetMenuState(GetMenu(frame), 19 * 256 + 4, MF_BYCOMMAND) & MF_GRAYED, 0u);
  SendMessageA(frame, WM_COMMAND, 19 * 256 + 4, 0);  // File > Export > SDFile...
  Pump();
  std::string said = Messages();
  EXPECT_EQ(said.find("no key field"), std::string::npos) << said;
  ASSERT_TRUE(std::filesystem::exists(out)) << said;
  std::vector<SdRecord> written = ReadSd(out);
  ASSERT_EQ(static_cast<int32_t>(written.size()), records);
  EXPECT_EQ(written[0].items.count("SOURCE"), 1u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// An interrupt left by an earlier operation (the layer's code 25 with a
// value, as after an Esc) does not stop the next import at its first
// record; the Import dialog's OK is pressed by Enter on a focused radio
// button, as on any dialog.
TEST_F(ImportExportTest, AStaleInterruptDoesNotStopTheNextImport) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  std::string in = FirstRecords(Doc("five.sdf"), 5);
  SetMode(window, 3);
  EXPECT_EQ(DSStatusCallback(25, 1, 0), 0);
  AnswerFile("Import", in);
  bool closedByEnter = false;
  VokaAgentWhenWindow("#32770", "Import SDFile", [&closedByEnter](HWND d) {
    SendMessageA(d, WM_COMMAND, 20, 0);  // duplicate IDs add new records
    SetFocus(GetDlgItem(d, 20));
    VokaAgentKey(VK_RETURN, true);
    VokaAgentKey(VK_RETURN, false);
    VokaAgentAddStep([&closedByEnter, d] {
      closedByEnter = !IsWindow(d);
      if (IsWindow(d)) SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 20 * 256 + 4, 0);  // File > Import > SDFile...
  Pump();
  EXPECT_TRUE(closedByEnter);
  std::string said = Messages();
  EXPECT_EQ(said.find("stopped"), std::string::npos) << said;
  EXPECT_EQ(Records(), 5) << said;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The last key typed into the window was an Esc (one that closed a menu,
// say): the import that follows is not stopped by it.
TEST_F(ImportExportTest, AnEscTypedBeforeTheImportDoesNotStopIt) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  std::string in = FirstRecords(Doc("five.sdf"), 5);
  SetMode(window, 3);
  SendMessageA(window->window, WM_KEYDOWN, VK_ESCAPE, 0);
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 20 * 256 + 4, 0);  // File > Import > SDFile...
  Pump();
  std::string said = Messages();
  EXPECT_EQ(said.find("stopped"), std::string::npos) << said;
  EXPECT_EQ(Records(), 5) << said;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// While an SD file loads, the record counter reads the record being loaded
// of the file's records; the type mismatch of a field is asked at its
// first value only (the question offers no choice for the rest); behind
// the closing message the counter reads the records the import left.
TEST_F(ImportExportTest, TheCounterFollowsTheFileAndAMismatchIsAskedOncePerField) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  // Four records whose AMW values do not read as numbers in the first and third.
  std::string in = Doc("four.sdf");
  {
    std::ifstream from(FirstRecords(Doc("four-plain.sdf"), 4));
    std::ofstream out(in);
    std::string line;
    int32_t record = 1;
    while (std::getline(from, line)) {
      out << line << "\n";
      if (line.rfind("$$$$", 0) == 0) ++record;
      if (line.rfind(">", 0) == 0 && line.find("<AMW>") != std::string::npos && std::getline(from, line))
        out << (record % 2 == 1 ? "n/a" : line) << "\n";
    }
  }
  SetMode(window, 3);
  auto counter = [this, window] {
    FormWindowRecord record{};
    if (!Read(window, &record)) return std::string("no window");
    return std::string(record.statusLine.fields[kStatusIndex].text) + " of " +
           record.statusLine.fields[kStatusTotal].text;
  };
  static std::vector<std::string> boxes;
  static std::vector<std::string> counters;
  boxes.clear();
  counters.clear();
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  for (int box = 0; box < 2; ++box) {
    VokaAgentWhenWindow("#32770", "VOKA/Base Message", [counter](HWND found) {
      char text[300] = "";
      GetDlgItemTextA(found, 0xFFFF, text, sizeof text);
      boxes.push_back(text);
      counters.push_back(counter());
      SendMessageA(found, WM_COMMAND, std::string(text).find("Continue loading") != std::string::npos ? IDYES : IDOK,
                   0);
    });
  }
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 20 * 256 + 4, 0);  // File > Import > SDFile...
  Pump();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("Type mismatch on field AMW"), std::string::npos) << boxes[0];
  EXPECT_EQ(counters[0], "1 of 4") << "the first record of the file's four";
  EXPECT_NE(boxes[1].find("problems were met"), std::string::npos) << boxes[1];
  EXPECT_EQ(counters[1], "1 of 4") << "the records the import left";
  EXPECT_EQ(Records(), 4);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Export > List on records that have no key value writes no empty file
// without a word: the user hears that no record could be named.
TEST_F(ImportExportTest, AListOfRecordsWithoutKeysIsRefusedAloud) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  ASSERT_EQ(DSPutField(4, "CCO", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  ASSERT_EQ(Records(), 1);
  SetMode(window, 2);
  std::string out = Doc("keys.lst");
  std::string said;
  AnswerFile("Export", out);
  AnswerBox(IDOK, &said);
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 19 * 256 + 8, 0);  // File > Export > List...
  Pump();
  EXPECT_NE(said.find("No record of the list has a key value"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The id of the item of File > (submenu) whose text is item, 0 when none.
UINT FileMenuItem(const char* submenu, const char* item) {
  HMENU file = GetSubMenu(GetMenu(QELGetFrameHandle()), 0);
  for (int i = 0; file != 0 && i < GetMenuItemCount(file); ++i) {
    char text[100] = "";
    GetMenuStringA(file, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    HMENU sub = GetSubMenu(file, i);
    if (sub == 0 || std::string(text) != submenu) continue;
    for (int k = 0; k < GetMenuItemCount(sub); ++k) {
      GetMenuStringA(sub, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
      if (std::string(text) == item) return GetMenuItemID(sub, k);
    }
  }
  return 0;
}

// Sorting Instructions of File > Import and File > Export, chosen from the
// program's own menu, reach their commands: without a sort the export says
// so; the import reads the file chosen and names one it cannot take.
TEST_F(ImportExportTest, TheSortingInstructionsItemsOfTheFileMenuRunTheirCommands) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  SetMode(window, 2);
  UINT exportId = FileMenuItem("&Export", "S&orting Instructions...");
  ASSERT_NE(exportId, 0u);
  std::string said;
  AnswerBox(IDOK, &said);
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, exportId, 0);
  Pump();
  EXPECT_NE(said.find("There is no current sort defined."), std::string::npos) << said;

  UINT importId = FileMenuItem("&Import", "S&orting Instructions...");
  ASSERT_NE(importId, 0u);
  std::string bad = Doc("bad.srt");
  std::ofstream(bad) << "no sort here\n";
  said.clear();
  AnswerFile("Import", bad);
  AnswerBox(IDOK, &said);
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, importId, 0);
  Pump();
  EXPECT_NE(said.find("bad.srt"), std::string::npos) << said;  // 5745 or 5746 names the file
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Each duplicate button of the import options hands its own code to the
// loader (IDs 20-26, structures 27-33), and each date button its format.
TEST_F(ImportExportTest, EachOptionButtonGivesTheLoaderItsCode) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  ImportOptions* options = CurrentImportOptions();
  options->rdfile = 1;  // every button of the RDfile dialog may be chosen
  options->checkDuplicates = 1;
  struct Row {
    int idButton, structureButton, code, dateButton, dateFormat;
  } rows[] = {
      {20, 27, 4, 35, 0}, {21, 28, 6, 36, 1}, {22, 29, 5, 37, 2}, {23, 30, 2, 38, 3},
      {24, 31, 1, 35, 0}, {25, 32, 7, 36, 1}, {26, 33, 3, 37, 2},
  };
  for (const Row& r : rows) {
    VokaAgentWhenWindow("#32770", "Import RDFile", [r](HWND d) {
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(r.idButton), 0);
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(r.structureButton), 0);
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(r.dateButton), 0);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(RunImportOptionsDialog(window), 1) << r.idButton;
    EXPECT_EQ(options->idOption, r.code) << r.idButton;
    EXPECT_EQ(options->structureOption, r.code) << r.structureButton;
    EXPECT_EQ(options->dateFormat, r.dateFormat) << r.dateButton;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// File > Import > List with lines that name no record: a file with some
// good lines becomes the hit list and the user hears which lines were left
// out; a file none of whose lines names a record (another kind of file)
// is refused with the list's name, and the hit list stays.
TEST_F(ImportExportTest, ListLinesThatNameNoRecordAreNamedAndAForeignFileKeepsTheHits) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  SetMode(window, 3);
  AnswerFile("Import", FirstRecords(Doc("three.sdf"), 3));
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  DoImportCommand(window, 4);
  ASSERT_EQ(Records(), 3);
  SetMode(window, 2);
  std::string all = Doc("all.lst");
  ASSERT_EQ(DSWriteCurrentListToFile(all.c_str()), 1);
  std::ifstream keys(all);
  std::string first;
  ASSERT_TRUE(std::getline(keys, first));
  struct Case {
    std::string text;
    int32_t hits;
    const char* said;
  } cases[] = {
      {first + "\nno such id\n", 1, "left out: 2."},
      {std::string("\x01\xff\xfe junk\n99999999\n"), 3, "Unable to read the list"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Records(), 3);
    std::string path = Doc("case.lst");
    std::ofstream(path, std::ios::binary) << c.text;
    std::string said;
    AnswerFile("Import", path);
    AnswerBox(IDOK, &said);
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, 20 * 256 + 8, 0);  // File > Import > List...
    Pump();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    DSSetCursorContext(0);
    EXPECT_EQ(DSGetCursorTot(1), c.hits) << c.said;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The two rxnfile exports write the box's reaction in their two layouts:
// VLTR the whole scheme as one molfile, RUXLOS a molfile per component.
TEST_F(ImportExportTest, RxnfileExportsWriteTheirOwnLayouts) {
  QELWindowRecord* window = StartEmpty({{"ID", 3, 0}, {"RXN", 10, 0}});
  ASSERT_NE(window, nullptr);
  PutQueryIntoBox(window, 1, 2, SampleReaction());
  // Lines of the file beginning with the prefix.
  auto lines = [](const std::string& path, const std::string& prefix) {
    std::ifstream in(path);
    std::string line;
    int32_t count = 0;
    while (std::getline(in, line)) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  };
  std::string vltr = Doc("vltr.rxn"), ruxlos = Doc("ruxlos.rxn");
  AnswerFile("Export", vltr);
  DoExportCommand(window, 2);
  AnswerFile("Export", ruxlos);
  DoExportCommand(window, 3);
  EXPECT_EQ(lines(vltr, "$RXN"), 0);
  EXPECT_EQ(lines(vltr, "M  END"), 1);
  EXPECT_EQ(lines(ruxlos, "$RXN"), 1);
  EXPECT_GT(lines(ruxlos, "$MOL"), 1);
  EXPECT_EQ(lines(ruxlos, "M  END"), lines(ruxlos, "$MOL"));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A reaction whose reactant holds an atom list of 16 elements goes out as
// an rxnfile; with 17 it fits neither rxnfile layout: each export is
// refused with its reason, not as a full disk, and a file already of
// that name keeps its contents.
TEST_F(ImportExportTest, AReactionTooLargeForTheRxnfileIsRefusedSayingWhy) {
  QELWindowRecord* window = StartEmpty({{"ID", 3, 0}, {"RXN", 10, 0}});
  ASSERT_NE(window, nullptr);
  // Sixteen elements still fit the atom-list line.
  PutQueryIntoBox(window, 1, 2, AtomListReaction(16));
  AnswerFile("Export", Doc("sixteen.rxn"));
  DoExportCommand(window, 3);
  std::ifstream sixteen(Doc("sixteen.rxn"));
  std::string text((std::istreambuf_iterator<char>(sixteen)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("M  ALS   2 16 F "), std::string::npos) << text;
  QELGlobalHandle reaction = AtomListReaction(17);
  ASSERT_NE(reaction, 0u);
  PutQueryIntoBox(window, 1, 2, reaction);
  for (int32_t item : {3, 2}) {
    SCOPED_TRACE(item);
    // A file of that name already there stays as it was.
    std::string large = Doc("large" + std::to_string(item) + ".rxn");
    std::ofstream(large) << "kept\n";
    size_t before = Messages().size();
    AnswerFile("Export", large);
    DoExportCommand(window, item);
    std::string said = Messages().substr(before);
    EXPECT_NE(said.find("Unable to write the reaction to "), std::string::npos) << said;
    EXPECT_EQ(said.find("disk may be full"), std::string::npos) << said;
    std::ifstream in(large);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "kept\n");
    EXPECT_FALSE(std::filesystem::exists(large + ".voka-save"));
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The driver's database has a field per data item of the file, typed by
// its values, so every item of the file is loaded.
TEST_F(ImportExportTest, TheDriversDatabaseTakesItsFieldsFromTheFilesDataItems) {
  std::string sd = Doc("items.sdf");
  std::ofstream(sd) << "ethane\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                       "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                       "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                       "  1  2  1  0\nM  END\n"
                       ">  <AMW>  (7)\n30.07\n\n>  <RINGS>  (7)\n0\n\n>  <cml:mp>  (7)\n-183 C\n\n"
                       ">  <NOTE>  (7)\nline one\nline two\n\n$$$$\n";
  std::vector<SampleField> fields = SdFileFields(sd);
  std::vector<std::string> got;
  for (const SampleField& f : fields) got.push_back(f.name + " " + std::to_string(f.type) + " " + f.external);
  EXPECT_EQ(got, (std::vector<std::string>{"ID 3 ", "MOL 9 ", "AMW 4 ", "RINGS 3 ", "cml_mp 2 cml:mp", "NOTE 2 "}));
  std::string path = Doc("items.db"), error;
  DSInit(10, nullptr);
  ASSERT_EQ(MakeSampleDatabase(path, fields, sd, 1, "Sample", &error), 1) << error;
  int32_t id = DSOpen(path.c_str());
  ASSERT_GT(id, 0);
  ASSERT_EQ(Records(), 1);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  std::vector<std::string> values;
  for (int32_t field = 1; field <= 6; ++field) {
    QELGlobalHandle h = field == 2 ? 0 : DSGetFormattedField(field, nullptr, 0);
    std::string text;
    if (h) {
      text = static_cast<const char*>(QELGlobalLock(h));
      QELGlobalUnlock(h);
      qelGlobalFree(h);
    }
    values.push_back(text);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"7", "", "30.07", "0", "-183 C", "line one\nline two"}));
  DSClose(id);
  DSEnd();
}

TEST(ImportOptionsTest, CountryChoosesTheDateOrder) {
  struct Case {
    int32_t country, format;
  } cases[] = {{1, 0}, {44, 1}, {49, 1}, {36, 2}, {46, 2}, {81, 2}, {86, 2}, {385, 2}, {886, 2}, {0, 1}};
  for (const Case& c : cases) EXPECT_EQ(DateFormatOfCountry(c.country), c.format) << c.country;
}

}  // namespace

namespace {

// The Date Format choices of Import SDFile and Import RDFile show their
// whole labels beside the radio mark.
TEST_F(ImportExportTest, TheDateFormatLabelsFitTheirButtons) {
  QELWindowRecord* window = StartEmpty(NciFields());
  ASSERT_NE(window, nullptr);
  SetMode(window, 3);
  for (int item : {4, 5}) {
    const char* title = item == 4 ? "Import SDFile" : "Import RDFile";
    std::string in = FirstRecords(Doc("none.sdf"), 0);
    AnswerFile("Import", in);
    std::vector<std::string> cut;
    VokaAgentWhenWindow("#32770", title, [&cut, title](HWND d) {
      for (int id = 35; id <= 38; ++id) {
        HWND button = GetDlgItem(d, id);
        char text[64] = "";
        GetWindowTextA(button, text, sizeof text);
        std::string shown;
        for (const char* p = text; *p != '\0'; ++p)
          if (*p != '&') shown += *p;
        HDC dc = GetDC(button);
        HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(button, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(button, dc);
        RECT r{};
        GetClientRect(button, &r);
        // The radio mark and its gap take the first 16 pixels.
        if (size.cx + 16 > r.right - r.left) cut.push_back(shown);
      }
      if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
        RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        VokaWriteWindowPng(d, (std::string(keep) + "/" + title + ".png").c_str());
      }
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    DoImportCommand(window, item);
    for (const std::string& label : cut) ADD_FAILURE() << title << ": \"" << label << "\" is cut";
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
