// Searches through a form of the running program: SSS and By Form with a
// structure drawn into the MOL box, compared with RDKit over the same 200
// structures, and the query saved, restored into a new form and run again.
#include "base/browse/status_line.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "pl/host/trigger_state.h"
#include "base/database/auto_temp_lists.h"
#include "base/query/query_save.h"
#include "base/search/search_commands.h"
#include "base/search/structure_files.h"
#include "base/search/tests/form_search_fixture.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/sqlite/sqlite_connection.h"
#include "devtools/basedriver/sample_database.h"
#include "core/framework/window_ops.h"
#include "platform/test_agent.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

void SetSetting(int32_t id, int32_t value) {
  if (auto* setting = static_cast<int32_t*>(GetSettingPtr(id))) *setting = value;
}

// The matcher and RDKit agree on every record for this query: no
// differences to list.
TEST_F(FormSearchTest, SSSThroughTheFormFindsWhatRDKitFinds) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  std::set<int32_t> expected = RdkitHits("carbon-chlorine");
  ASSERT_EQ(expected.size(), 24u);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  DoSearchCommand(window, kSearchSSS);
  EXPECT_EQ(HitIds(), expected);
  // The frame with the form after the search, for people to look at.
  const char* keep = std::getenv("VOKA_PNG_DIR");
  std::string picture = (keep ? std::string(keep) : home_.path()) + "/form-after-sss.png";
  HWND frame = QELGetFrameHandle();
  RedrawWindow(frame, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(VokaWriteWindowPng(frame, picture.c_str()));
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
  int32_t type = 0, field = -1;
  GetLastSearch(window, &type, &field);
  EXPECT_EQ(type, kSearchSSS);
  EXPECT_EQ(field, kNciMolField);
}

// The structures of two leaf pages of the structure table garbled (as a
// failing disk leaves them; the engine itself notices nothing): the form's
// SSS is no success with a short list. The program hears the layer's text
// (status 16) that the search could not read every structure, shows its
// search error, and then the short list in Browse mode.
std::vector<std::string> g_statusTexts;
DSStatusProc g_programCallback = nullptr;
int32_t HearStatusTexts(int32_t code, int32_t value, int32_t third) {
  if (code == 16) g_statusTexts.push_back(DSStatusText());
  return g_programCallback(code, value, third);
}

TEST_F(FormSearchTest, SSSOverDamagedStructuresIsNoSuccessWithAShortList) {
  std::string path = Doc("nci.db");
  std::string sdfile = Doc("nci-200.sdf");
  std::filesystem::copy_file(VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf", sdfile,
                             std::filesystem::copy_options::overwrite_existing);
  DSInit(10, nullptr);
  std::string error;
  ASSERT_EQ(MakeSampleDatabase(path, NciFields(), sdfile, 1, "Sample", &error), 1) << error;
  DSEnd();
  std::vector<int64_t> leaves;
  {
    std::unique_ptr<StoreConnection> connection;
    ASSERT_EQ(OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &connection, &error), kStoreOk) << error;
    std::unique_ptr<StoreStatement> pages;
    ASSERT_EQ(connection->Prepare("SELECT pageno FROM dbstat WHERE name='s2' AND pagetype='leaf' ORDER BY pageno",
                                  &pages),
              kStoreOk);
    while (pages->Step() == kStoreRow) leaves.push_back(pages->ColumnInt(0));
  }
  ASSERT_GT(leaves.size(), 10u);
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    for (int64_t page : {leaves[leaves.size() / 3], leaves[leaves.size() / 2]}) {
      std::string bytes(4096, '\0');
      file.seekg((page - 1) * 4096);
      file.read(bytes.data(), 4096);
      for (size_t at = 600; at < 4096; at += 7) bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
      file.seekp((page - 1) * 4096);
      file.write(bytes.data(), 4096);
    }
  }
  ASSERT_EQ(Start(path), 1);
  ASSERT_EQ(Windows().size(), 1u);
  QELWindowRecord* window = Windows()[0];
  g_statusTexts.clear();
  g_programCallback = DSGetStatusCallback();
  ASSERT_NE(g_programCallback, nullptr);
  DSSetStatusCallback(HearStatusTexts);
  PutQueryIntoMolBox(window, ReferenceQuery("benzene"));
  DoSearchCommand(window, kSearchSSS);
  DSSetStatusCallback(g_programCallback);
  // The user hears what the layer said: structures it could not read, and
  // that only the others' hits are listed.
  std::string shown = Messages();
  EXPECT_NE(shown.find("could not read"), std::string::npos) << shown;
  EXPECT_NE(shown.find("only the hits among the others are listed"), std::string::npos) << shown;
  ASSERT_EQ(g_statusTexts.size(), 1u);
  EXPECT_NE(g_statusTexts[0].find("could not read"), std::string::npos) << g_statusTexts[0];
  EXPECT_NE(g_statusTexts[0].find("the database is damaged"), std::string::npos) << g_statusTexts[0];
  // After the warning the window shows those hits as after any search: in
  // Browse mode, not left in Query mode over the new list.
  FormWindowRecord after{};
  ASSERT_TRUE(Read(window, &after));
  EXPECT_EQ(after.mode, kModeBrowse);
  EXPECT_GT(DSGetCursorTot(0), 0);
  EXPECT_STREQ(after.statusLine.fields[kStatusIndex].text, "1");
  // Search by form runs the same structure term as a query: it fails with
  // the layer's word for the damage, not a bare "Search failed.".
  size_t before = shown.size();
  PutQueryIntoMolBox(window, ReferenceQuery("benzene"));
  DoSearchCommand(window, kSearchByForm);
  std::string byForm = Messages().substr(before);
  EXPECT_NE(byForm.find("damaged"), std::string::npos) << byForm;
}

TEST_F(FormSearchTest, ByFormBuildsTheStructureTermAndFindsTheSame) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  DoSearchCommand(window, kSearchByForm);
  EXPECT_EQ(QueryTextOf(window).rfind("MOL sss ", 0), 0u) << QueryTextOf(window);
  EXPECT_EQ(HitIds(), RdkitHits("carbon-chlorine"));
}

TEST_F(FormSearchTest, ASavedQueryRestoredIntoANewFormFindsTheSameHits) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  DoSearchCommand(window, kSearchByForm);
  std::set<int32_t> first = HitIds();
  ASSERT_EQ(first, RdkitHits("carbon-chlorine"));
  int32_t current = 1;
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_EQ(SaveQuery(window, record->form, kNciMolField, kSearchByForm, kNciMolField, "ccl", "C-Cl", 1, &current, 0),
            1);
  // A fresh copy of the stored form in the window, nothing in its boxes.
  QELGlobalHandle fresh = LoadFormByName("Sample");
  ASSERT_NE(fresh, 0u);
  ASSERT_EQ(ShowFormInWindow(window, record, fresh, "Sample", 0), 1);
  PopFormWindow(record);
  SetMode(window, 1);
  EXPECT_EQ(QueryTextOf(window), "");
  ASSERT_EQ(DSFindAll(), 1);
  record = PushFormWindow(window);
  EXPECT_EQ(RestoreSavedQuery(window, record->form, "ccl", 0), 1);
  EXPECT_EQ(FormHasQueryData(record->form), 1);
  PopFormWindow(record);
  DoSearchCommand(window, kSearchByForm);
  EXPECT_EQ(HitIds(), first);
}

// A restored query value goes into its box as any shown value does: the
// box's display trigger hears of it and may refuse it.
TEST_F(FormSearchTest, ARestoredQueryValuePassesTheBoxsDisplayTrigger) {
  QELWindowRecord* window = StartOnNci(Program("hide.epl", "HIDE", 1));
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  int32_t current = 1;
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_EQ(SaveQuery(window, record->form, kNciMolField, kSearchByForm, kNciMolField, "ccl", nullptr, 1, &current, 0),
            1);
  QELGlobalHandle fresh = LoadFormByName("Sample");
  ASSERT_NE(fresh, 0u);
  ASSERT_EQ(ShowFormInWindow(window, record, fresh, "Sample", 0), 1);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t hooked = 0;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* box = FormObjAt(form, i);
    if (box->kind == kObjBox && GetBoxField(box) == kNciMolField) {
      SetBoxTrigger(box, "HIDE");
      ++hooked;
    }
  }
  QELGlobalUnlock(record->form);
  ASSERT_EQ(hooked, 1);
  PopFormWindow(record);
  SetMode(window, 1);
  record = PushFormWindow(window);
  EXPECT_EQ(RestoreSavedQuery(window, record->form, "ccl", 0), 1);
  EXPECT_EQ(pl::PLGetTriggerEvent(), 6);
  EXPECT_EQ(FormHasQueryData(record->form), 0) << "the trigger refused the structure";
  PopFormWindow(record);
}

// Search > Save Query through its dialog: a name beginning with an
// underscore is refused and the dialog stays; a good name stores the
// current query, locked when Read-Only was checked; saving over a
// read-only query is refused with its name.
TEST_F(FormSearchTest, TheSaveQueryDialogRefusesReservedAndReadOnlyNames) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  VokaTestAgentEnable(true);
  static std::vector<std::string> said;
  said.clear();
  // Each OK is posted, so the message it shows is answered from the
  // program's loop while the dialog stays open.
  auto answerNextBox = [](HWND dialog) {
    VokaAgentWhenWindow("#32770", nullptr, [dialog](HWND box) {
      if (box == dialog) return;
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said.push_back(text);
      SendMessageA(box, WM_COMMAND, IDOK, 0);
    });
  };
  VokaAgentWhenWindow("#32770", "Save Query", [answerNextBox](HWND d) {
    SetDlgItemTextA(d, 20, "_mine");
    answerNextBox(d);
    PostMessageA(d, WM_COMMAND, IDOK, 0);
    VokaAgentAddStep([d] {
      SetDlgItemTextA(d, 20, "ccl");
      SetDlgItemTextA(d, 16, "C-Cl");
      SendMessageA(d, WM_COMMAND, 24, 0);  // Read-Only
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  });
  DoSearchCommand(window, kSearchSaveQuery);
  int32_t number = DSGetObjNumberFromName(kQueryObjectType, "ccl");
  ASSERT_GE(number, 0) << Messages();
  EXPECT_EQ(DSGetObjLock(number), 1);
  EXPECT_LT(DSGetObjNumberFromName(kQueryObjectType, "_mine"), 0);

  VokaAgentWhenWindow("#32770", "Save Query", [answerNextBox](HWND d) {
    SetDlgItemTextA(d, 20, "ccl");
    answerNextBox(d);
    PostMessageA(d, WM_COMMAND, IDOK, 0);
    VokaAgentAddStep([d] { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); });
  });
  DoSearchCommand(window, kSearchSaveQuery);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("Invalid name specified.", 0), 0u) << said[0];
  EXPECT_EQ(said[1], "The query, <ccl>, is read-only. Unable to save it.");
  EXPECT_EQ(DSGetObjNumberFromName(kQueryObjectType, "ccl"), number);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(FormSearchTest, AutomaticListsKeepTheHitsAndTheQuery) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  SetSetting(kSetAutoGenTempList, 1);
  SetSetting(kSetGoToBrowse, 1);
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  {
    FormWindowRecord* pending = PushFormWindow(window);
    SetPendingAutoListFlags(pending, 1);
    PopFormWindow(pending);
  }
  DoSearchCommand(window, kSearchSSS);
  EXPECT_GE(DSGetObjNumberFromName(kAutoListType, "_t01"), 0);
  {
    // Keeping the list clears the window's pending flags.
    FormWindowRecord* pending = PushFormWindow(window);
    EXPECT_EQ(GetPendingAutoListFlags(pending), 0);
    PopFormWindow(pending);
  }
  EXPECT_GE(DSGetObjNumberFromName(kQueryObjectType, "_q01"), 0);
  char description[48] = "";
  DSGetObjDesc(DSGetObjNumberFromName(kAutoListType, "_t01"), nullptr, nullptr, description, sizeof description);
  EXPECT_STREQ(description, "SSS;24 hits");
  FormWindowRecord record{};
  ASSERT_TRUE(Read(window, &record));
  EXPECT_EQ(record.mode, 2);
  // Browse shows the first hit: "1 of 24" in the window's status line.
  FormWindowRecord* pushed = PushFormWindow(window);
  ASSERT_NE(pushed, nullptr);
  std::string shown = std::string(CurrentStatusLine()->fields[kStatusIndex].text) +
                      CurrentStatusLine()->fields[kStatusOf].text + CurrentStatusLine()->fields[kStatusTotal].text;
  PopFormWindow(pushed);
  EXPECT_EQ(shown, "1 of 24");
  SetSetting(kSetAutoGenTempList, 0);
  SetSetting(kSetGoToBrowse, 0);
}

}  // namespace

namespace {

// The SD file of (R)- and (S)-butan-2-ol with every hydrogen drawn (the
// stereo on the bond to a hydrogen) made into a database as the README's
// driver makes one; Search > Current Mol with (R)-butan-2-ol drawn without
// hydrogens in the MOL box finds the (R) records only.
TEST_F(FormSearchTest, CurrentMolDrawnWithoutHydrogensFindsTheRecordDrawnWithThem) {
  auto record = [](const std::string& name) {
    std::ifstream in(VOKA_SOURCE_ROOT "/vokalib/search/tests/data/stereo_pairs.sdf");
    std::string text, line;
    bool on = false;
    while (std::getline(in, line)) {
      if (!on && line == name) on = true;
      if (on) text += line + "\n";
      if (on && line == "$$$$") break;
    }
    return text;
  };
  std::string sd = Doc("butanol.sdf"), path = Doc("butanol.db"), error;
  std::ofstream(sd) << record("butan2ol_R_H") << record("butan2ol_S_H") << record("butan2ol_R_rdkit_H")
                    << record("butan2ol_S_rdkit_H");
  DSInit(10, nullptr);
  ASSERT_EQ(MakeSampleDatabase(path, SdFileFields(sd), sd, 1, "Sample", &error), 1) << error;
  DSEnd();
  ASSERT_EQ(Start(path), 1);
  ASSERT_EQ(Windows().size(), 1u);
  QELWindowRecord* window = Windows()[0];
  // Drawn by Open Babel and by RDKit, with and without the chiral flag:
  // each finds both (R) records.
  for (int chiralFlag : {1, 0}) {
    for (const char* name : {"butan2ol_R", "butan2ol_R_rdkit"}) {
      SCOPED_TRACE(std::string(name) + (chiralFlag ? "" : " without chiral flag"));
      std::string drawn = Doc(std::string(name) + std::to_string(chiralFlag) + ".mol");
      std::string text = record(name);
      text = text.substr(0, text.find("$$$$"));
      if (chiralFlag == 0) text.replace(text.find("  0  0  1  0  0  0  0  0999"), 27, "  0  0  0  0  0  0  0  0999");
      std::ofstream(drawn) << text;
      int32_t missing = 0;
      QELGlobalHandle query = ReadStructureFile(drawn.c_str(), 0, &missing);
      ASSERT_NE(query, 0u);
      PutQueryIntoBox(window, 0, 1, query);
      DoSearchCommand(window, kSearchCurrentMol);
      DSSetCursorContext(0);
      EXPECT_EQ(DSGetCursorTot(1), 2) << Messages();
    }
  }
}

}  // namespace
