// The database program as its user starts it: databases named on the
// command line open in form windows (six at most), PL programs load, a
// start-file trigger may take a file, and every push of a form window at
// start is undone again.
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "pl/core/program_table.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// The tests build a command line of paths separated by blanks, pass it to Start, and then compare
// the open windows, the loaded PL programs and the collected message text with what the line
// should give. Names are taken in the order of the line, so a trigger program acts on the files
// after it and has to be placed first. The missing-database test instead starts with an empty line
// and opens its file by a direct call. Occurrences serves the check that a message came exactly
// once, which a plain find cannot tell.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search goes on one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(BaseProgramTest, EightDatabasesOpenSixWindowsAndSayOnceThatNoMoreAreAllowed) {
  std::string line;
  for (int i = 1; i <= 8; ++i) line += Database("db" + std::to_string(i) + ".db") + " ";
  ASSERT_EQ(Start(line), 1);
  std::vector<QELWindowRecord*> windows = Windows();
  ASSERT_EQ(windows.size(), 6u) << Messages();
  // The stored default form of each, under its database's name.
  FormWindowRecord record{};
  // The list runs from the newest window to the oldest, so the last entry belongs to db1.db, the
  // first name on the line.
  ASSERT_TRUE(Read(windows.back(), &record));
  EXPECT_STREQ(record.formName, "Sample");
  EXPECT_STREQ(record.databaseName, "db1.db");
  EXPECT_NE(record.form, 0u);
  // Both db7.db and db8.db are over the limit, yet the text may appear only once.
  EXPECT_EQ(Occurrences(Messages(), "Only 6 active windows are allowed."), 1u) << Messages();
  // Everything the start pushed is popped again.
  EXPECT_EQ(GetLockedFormCount(), 0);
  EXPECT_EQ(GetPLFormStackDepthForTest(), 0);
  EXPECT_EQ(GetRulerStackDepthForTest(), 0);
  EXPECT_EQ(GetStatusLineDepthForTest(), 0);
  // The checks above only read a depth, while this one tries a pop, so it stays last.
  EXPECT_EQ(DSPopDB(), 0) << "the database stack is empty";
}

TEST_F(BaseProgramTest, SixDatabasesAndAProgramOpenWithoutAWord) {
  std::string line;
  for (int i = 1; i <= 6; ++i) line += Database("db" + std::to_string(i) + ".db") + " ";
  // The program is the seventh name on the line, which shows that the limit counts databases and
  // not files.
  line += Program("extra.epl", "Unused", 0);
  ASSERT_EQ(Start(line), 1);
  EXPECT_EQ(Windows().size(), 6u);
  EXPECT_EQ(Messages().find("Only 6 active windows"), std::string::npos)
      << "no database was left out";
}

TEST_F(BaseProgramTest, OnlyPLProgramsAreEachLoadedAndNoWindowOpens) {
  std::string line = Program("first.epl", "One", 1) + " " + Program("second.epl", "Two", 2);
  ASSERT_EQ(Start(line), 1);
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(pl::PLProgramCount(), 2);
  // A program is looked up by its file name without the extension. Index 0 is a valid answer; a
  // negative one means not loaded.
  EXPECT_GE(pl::FindPLProgram("first"), 0);
  EXPECT_GE(pl::FindPLProgram("second"), 0);
}

TEST_F(BaseProgramTest, AFileTheStartFileTriggerTakesIsNeitherOpenedNorLoaded) {
  // The trigger answers 1 for each file after it, so a.db and later.epl are both taken; take.epl
  // itself is already loaded and makes up the count of 1.
  std::string line = Program("take.epl", "StartFileTrigger", 1) + " " + Database("a.db") + " " +
                     Program("later.epl", "Later", 0);
  ASSERT_EQ(Start(line), 1);
  EXPECT_TRUE(Windows().empty()) << "the database was taken";
  EXPECT_EQ(pl::PLProgramCount(), 1) << "the program after it was taken too";
  EXPECT_LT(pl::FindPLProgram("later"), 0);
}

TEST_F(BaseProgramTest, AStartFileTriggerAnsweringZeroLetsTheFileOpen) {
  // The same order as in the test before, but the trigger answers 0, so the file goes on to be
  // opened.
  std::string line = Program("keep.epl", "StartFileTrigger", 0) + " " + Database("a.db");
  ASSERT_EQ(Start(line), 1);
  EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(BaseProgramTest, AMissingDatabaseIsReportedAndOpensNoWindow) {
  ASSERT_EQ(Start(), 1);
  // A failed open answers 0, and the running program reports it in a message without ending.
  EXPECT_EQ(OpenDatabaseFile(Doc("absent.db").c_str(), 1), 0);
  EXPECT_TRUE(Windows().empty());
  EXPECT_NE(Messages().find("File not found:"), std::string::npos) << Messages();
}

// Damaged files named on the command line: the box for each says which
// file it is about and why, and no window opens for it.
TEST_F(BaseProgramTest, ADamagedDatabaseAtStartIsNamedInItsMessage) {
  std::string good = Database("good.db");
  // One way to spoil a database: damage receives the path of a fresh copy and changes that file in
  // place.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  // The two cases fail differently: one keeps its length but has a wrong head, the other keeps its
  // head but is set to 1000 bytes.
  const Case cases[] = {
      {"head.db",
       [](const std::string& path) {
         // Opening for both reading and writing keeps the existing content, so just the first 16
         // bytes change; an output stream alone would empty the file.
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.write("garbage!garbage!", 16);
       }},
      {"cut.db", [](const std::string& path) { std::filesystem::resize_file(path, 1000); }},
  };
  std::string line;
  for (const Case& c : cases) {
    std::string path = Doc(c.name);
    // Each case damages its own copy, so the second does not start from a file the first has
    // spoiled.
    std::filesystem::copy_file(good, path);
    c.damage(path);
    line += path + " ";
  }
  // Both damaged files are on one line, so the first failure must not keep the second from being
  // tried and reported.
  ASSERT_EQ(Start(line), 1);
  EXPECT_TRUE(Windows().empty());
  std::string said = Messages();
  // The full path is searched for, so each file needs its own mention in the messages.
  for (const Case& c : cases) EXPECT_NE(said.find(Doc(c.name)), std::string::npos) << said;
}

}  // namespace
