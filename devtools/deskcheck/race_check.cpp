// Two database programs racing on one file at two desktops. Each program
// runs on an X server and window manager of its own (two users at two
// screens); they share only the database file and the folder it is in.
// Each step is a user's input followed by the program's read-back once it
// is idle, so the races run step by step without a clock: A types, B
// types and ends, A ends.
//
// What a box shows comes from the program's drawn parts: beside each box
// ("box", its field's name) a "shown" part holds the value the box shows.
// What the file holds is read through SQLite by the check itself: fields'
// columns are f<id> of table g0 (the record level), ids from `fields`, a
// structure field's sketches in table s<id> by record. A remote race's
// database is on a PostgreSQL server the check starts (race_server.h): its
// records and definition are read there, in the same tables; its forms,
// queries and lists stay in the local file.
#include "devtools/deskcheck/race_check.h"

#include "devtools/deskcheck/base_program.h"
#include "devtools/deskcheck/desk.h"
#ifdef DESKCHECK_REMOTE
#include "devtools/deskcheck/race_server.h"
#endif
#include "devtools/deskcheck/walk.h"

#include <X11/keysym.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <strings.h>
#include <vector>

namespace deskcheck {

const char* const kBaseRaces[] = {"field",         "structure",        "tablerow",       "newrecord", "deleted",
                                  "list",          "query",            "form",           "import",    "definition",
                                  "remote-field",  "remote-structure", "remote-deleted", "remote-newrecord",
                                  "remote-list",   "remote-query",     "remote-form",    "remote-import",
                                  "remote-definition", "remote-tablerow", nullptr};

namespace {

constexpr const char* kConflict = "changed or deleted by another user";
// A remote database's question at the first key of a change.
constexpr const char* kReopen = "Re-open?";
constexpr int kModeButtonFirst = 100;
constexpr int kForms = 0, kQuery = 1, kBrowse = 2, kUpdate = 3;
constexpr int kOk = 1, kCancel = 2;
constexpr int kNameEdit = 20;  // Save List, Save Query: the name
constexpr int kFieldName = 17, kAddField = 24;  // Edit Database Definition
constexpr int kFileName = 1152;  // the open-file dialog's name
constexpr int kPreviousButton = 152, kNextButton = 154;
constexpr int kPromptEdit = 102, kPromptOk = 99;  // the login dialog
// The text field the races type into, and the structure field.
constexpr const char* kText = "Smiles";
constexpr const char* kMol = "MOL";

bool IsDialogBox(const WinRec& w) { return strcasecmp(w.cls.c_str(), "#32770") == 0; }

// A message box: a dialog of texts and push buttons only (no check box,
// radio button or group).
bool IsMessageBox(const AgentState& s, const WinRec& w) {
  if (!IsDialogBox(w)) return false;
  for (const WinRec* c : s.Descendants(w.hwnd)) {
    if (strcasecmp(c->cls.c_str(), "Static") == 0) continue;
    if (strcasecmp(c->cls.c_str(), "Button") != 0 || (c->style & 0xF) > 1) return false;
  }
  return true;
}

// What a dialog says: its title and every text in it.
std::string Says(const AgentState& s, const WinRec& w) {
  std::string all = w.text;
  for (const WinRec* c : s.Descendants(w.hwnd))
    if (c->visible && !c->text.empty()) all += " | " + c->text;
  for (char& c : all)
    if (c == '\n' || c == '\r') c = ' ';
  return all;
}

struct Racer {
  explicit Racer(const char* n) : name(n) {}
  std::string name;
  Desk desk;
  Session s;
  // Every message box the program showed, as it read; and faults seen on
  // the way (a box behind its window).
  std::vector<std::string> told;
  std::vector<std::string> faults;
  // Times the program asked for the password (a remote database).
  int logins = 0;
};

class Race {
 public:
  Race(const std::string& program, const std::string& database, const std::string& work,
       const std::vector<std::string>& files, bool remote)
      : program_(program), database_(database), work_(work), remote_(remote) {
    for (const std::string& f : files) {
      if (std::filesystem::path(f).extension() == ".sdf") sdfile_ = f;
      if (std::filesystem::path(f).extension() == ".mol") molfiles_.push_back(f);
    }
  }

  // The desktops and the database copy (remote: the database made on the
  // check's server from the SD file). False with *why when it could not be
  // set up; *skip then tells that no server can be had here.
  bool SetUp(std::string* why, bool* skip) {
    *skip = false;
    std::filesystem::remove_all(work_);
    std::filesystem::create_directories(work_);
    db_ = work_ + "/" + std::filesystem::path(database_).filename().string();
    if (remote_) {
#ifdef DESKCHECK_REMOTE
      if (sdfile_.empty()) {
        *why = "a remote race makes its database from an SD file; none given";
        return false;
      }
      int made = server_.Make(db_, sdfile_, why);
      *skip = made == 0;
      if (made != 1) return false;
#else
      *why = "this check was built without the database layer";
      return false;
#endif
    }
    if (!sdfile_.empty()) {
      // The database's own records under new ids (a record whose id the
      // database holds is left out by design): the number in each
      // record's header line ("NCI 1", the ID) and its NSC raised by 1000.
      std::string copy = work_ + "/import.sdf";
      std::ifstream in(sdfile_);
      std::ofstream out(copy);
      bool header = true, nsc = false;
      for (std::string line; std::getline(in, line);) {
        size_t digits = line.find_first_of("0123456789");
        if ((header || nsc) && digits != std::string::npos)
          line = line.substr(0, digits) + std::to_string(atol(line.c_str() + digits) + 1000);
        nsc = line.find("<NSC>") != std::string::npos;
        header = line.rfind("$$$$", 0) == 0;
        out << line << "\n";
      }
      sdfile_ = copy;
    }
    if (!remote_) {
      std::filesystem::copy_file(database_, db_);
      for (const char* side : {"-wal", "-shm"})
        if (std::filesystem::exists(database_ + side)) std::filesystem::copy_file(database_ + side, db_ + side);
    }
    // Molfiles are picked in the program's folder by their bare names.
    for (std::string& mol : molfiles_) {
      std::string copy = work_ + "/" + std::filesystem::path(mol).filename().string();
      std::filesystem::copy_file(mol, copy);
      mol = copy;
    }
    for (Racer* r : {&a_, &b_}) {
      if (!r->desk.Start(why)) return false;
      r->s.desk = &r->desk;
      r->s.program = "vokabase";
      r->s.folder = work_;
      r->s.home = work_ + "/home-" + r->name;
      r->s.log = work_ + "/" + r->name + ".log";
      std::filesystem::create_directories(r->s.home);
      r->s.argv = {std::filesystem::absolute(program_).string(), std::filesystem::path(db_).filename().string()};
    }
    return true;
  }

  // ---- the races

  // A types into the text box without ending; B types into the same box
  // and ends its update; A ends. A is told once, in front; then A and B
  // show what B stored, in Update and in Browse, at the next record and
  // back, and nothing more is said, not at exit either.
  void Field() {
    if (!StartBoth()) return;
    std::string before = Shown(&a_, kText);
    TypeInto(&a_, kText, "111");
    if (remote_) {
      a_.desk.Key(XK_Tab);  // the value taken: the host's record marked
      Settle(&a_);
    }
    TypeInto(&b_, kText, "222");
    Choose(&b_, {"Database", "End Update"});
    Expect(b_.told.empty(), "B was told: " + Joined(b_.told));
    std::vector<std::string> stored = Column(kText, "%222%");
    if (stored.size() != 1) return Fail("the file holds B's 222 in " + std::to_string(stored.size()) + " records");
    Expect(Column(kText, "%111%").empty(), "A's 111 reached the file before A ended");
    Expect(Shown(&b_, kText) == stored[0], "B shows \"" + Shown(&b_, kText) + "\", the file holds \"" + stored[0] + "\"");

    Choose(&a_, {"Database", "End Update"});
    ExpectToldOnce(&a_, kConflict);
    ExpectShowing(&a_, kText, stored[0], "after A ended");
    Mode(&a_, kBrowse);
    ExpectShowing(&a_, kText, stored[0], "in Browse");
    Button(&a_, kNextButton);
    Button(&a_, kPreviousButton);
    ExpectShowing(&a_, kText, stored[0], "at the next record and back");
    Mode(&a_, kUpdate);
    ExpectShowing(&a_, kText, stored[0], "in Update again");
    Mode(&b_, kBrowse);
    ExpectShowing(&b_, kText, stored[0], "B in Browse");
    Expect(a_.told.empty(), "A was told again: " + Joined(a_.told));
    ExitBoth();
    Expect(Column(kText, "%222%") == stored, "B's value is not kept after both ended");
    Expect(Column(kText, "%111%").empty(), "A's 111 reached the file");
    (void)before;
  }

  // A structure the same way: in Update mode each program steps with Tab
  // to the structure box and imports a molfile into it (File > Import >
  // MolFile...), A without ending, B ending; A ends. A is told once, in
  // front, and shows the structure B stored (its atom count), as B does
  // and as a program started afterwards does; the file changed in one
  // record only, to what B stored.
  void Structure() {
    if (molfiles_.size() < 2) return Fail("two molfiles are needed");
    if (!StartBoth()) return;
    std::vector<std::string> before = Structures();
    std::string shownBefore = Shown(&a_, kMol);
    ImportMolfile(&a_, molfiles_[0]);
    std::string aShows = Shown(&a_, kMol);
    Expect(aShows != shownBefore, "A's structure box shows \"" + aShows + "\" as before its import");
    ImportMolfile(&b_, molfiles_[1]);
    std::string bShows = Shown(&b_, kMol);
    if (bShows == aShows || bShows == shownBefore)
      return Fail("B's structure box shows \"" + bShows + "\" after its import (A: \"" + aShows + "\")");
    Choose(&b_, {"Database", "End Update"});
    Expect(b_.told.empty(), "B was told: " + Joined(b_.told));
    std::vector<std::string> stored = Structures();
    Expect(Differing(before, stored) == 1,
           "B's end changed the structure of " + std::to_string(Differing(before, stored)) + " records");
    ExpectShowing(&b_, kMol, bShows, "after B ended");

    Choose(&a_, {"Database", "End Update"});
    ExpectToldOnce(&a_, kConflict);
    ExpectShowing(&a_, kMol, bShows, "after A ended");
    Mode(&a_, kBrowse);
    ExpectShowing(&a_, kMol, bShows, "in Browse");
    Button(&a_, kNextButton);
    Button(&a_, kPreviousButton);
    ExpectShowing(&a_, kMol, bShows, "at the next record and back");
    Mode(&b_, kBrowse);
    ExpectShowing(&b_, kMol, bShows, "B in Browse");
    Expect(a_.told.empty(), "A was told again: " + Joined(a_.told));
    Expect(Structures() == stored, "A's end changed the stored structures");
    ExitBoth();
    Expect(Structures() == stored, "the stored structures changed as the programs ended");
    Racer c("C");
    if (!Fresh(&c, &a_)) return;
    Mode(&c, kBrowse);  // it starts in Query mode
    ExpectShowing(&c, kMol, bShows, "(a program started afterwards)");
    Exit(&c);
    for (const std::string& f : c.faults) Fail("C: " + f);
  }

  // A row of the form's table box (its Smiles column): A types into the
  // first row's cell without ending; B types into the same cell and ends;
  // A ends. A is told once, in front, and its row shows what B stored, as
  // B's does. A remote database is made without a table box on its form:
  // the table check draws one first (the login answered), as on the file.
  void TableRow() {
    if (remote_ && !DrawTable()) return;
    if (!StartBoth()) return;
    if (RevealCell(&a_, kText, 0) == nullptr) return Fail("A shows no table row with a " + std::string(kText) + " cell");
    TypeInCell(&a_, kText, 0, "111");
    TypeInCell(&b_, kText, 0, "222");
    Choose(&b_, {"Database", "End Update"});
    Expect(b_.told.empty(), "B was told: " + Joined(b_.told));
    std::vector<std::string> stored = Column(kText, "%222%");
    if (stored.size() != 1) return Fail("the file holds B's 222 in " + std::to_string(stored.size()) + " records");
    Expect(Column(kText, "%111%").empty(), "A's 111 reached the file before A ended");
    Expect(CellShown(&b_, kText, 0) == stored[0],
           "B's row shows \"" + CellShown(&b_, kText, 0) + "\", the file holds \"" + stored[0] + "\"");

    Choose(&a_, {"Database", "End Update"});
    ExpectToldOnce(&a_, kConflict);
    auto showing = [&](Racer* r, const std::string& when) {
      std::string shown = CellShown(r, kText, 0);
      Expect(shown == stored[0], r->name + "'s row " + when + " shows \"" + shown + "\", the file holds \"" +
                                     stored[0] + "\"");
    };
    showing(&a_, "after A ended");
    Mode(&a_, kBrowse);
    showing(&a_, "in Browse");
    Button(&a_, kNextButton);
    Button(&a_, kPreviousButton);
    showing(&a_, "at the next record and back");
    Mode(&b_, kBrowse);
    showing(&b_, "B in Browse");
    Expect(a_.told.empty(), "A was told again: " + Joined(a_.told));
    ExitBoth();
    Expect(Column(kText, "%222%") == stored, "B's value is not kept after both ended");
    Expect(Column(kText, "%111%").empty(), "A's 111 reached the file");
  }

  // The table check run once on A's desktop before the race: a table box
  // drawn with the table tool, its columns chosen in Table Properties
  // (MOL and Smiles at its end), the form saved, the program ended.
  bool DrawTable() {
    Racer t("T");
    t.s = a_.s;
    t.s.log = work_ + "/table.log";
    Tally tally;
    int failures = CheckTableBoxes(&t.s, &tally, [&] { return LogIn(&t); });
    Expect(t.logins == 1, "the table step logged in " + std::to_string(t.logins) + " times");
    if (failures == 0) return true;
    Fail("the table step failed " + std::to_string(failures) + " checks (its lines above); its output: " + t.s.log);
    return false;
  }

  // A adds a new record and types into it, not ending; B types into the
  // first record and ends its update. Neither change is lost: both stand
  // once both have ended, and the record count grew by one.
  void NewRecord() {
    if (!StartBoth()) return;
    long records = Count();
    Choose(&a_, {"Edit", "New Record"});
    TypeInto(&a_, kText, "C1CCA");
    TypeInto(&b_, kText, "222");
    // On a file B has to wait for A's new record: it asks whether to
    // wait; B answers Yes while A still holds its record, and waits on
    // without asking again until A has ended. A server locks records one
    // by one: there B saves at once.
    if (remote_) {
      Choose(&b_, {"Database", "End Update"});
      Expect(b_.told.empty(), "B was told: " + Joined(b_.told));
      Choose(&a_, {"Database", "End Update"});
      Expect(a_.told.empty(), "A was told: " + Joined(a_.told));
    } else {
      Choose(&b_, {"Database", "End Update"}, false);
      Expect(MessageUp(&b_), "B was not asked to wait for A's new record");
      Answer(&b_, "Yes");
      Choose(&a_, {"Database", "End Update"});
      Expect(a_.told.empty(), "A was told: " + Joined(a_.told));
      Settle(&b_, "Yes");
    }
    std::vector<std::string> bs = Column(kText, "%222%"), as = Column(kText, "%C1CCA%");
    Expect(bs.size() == 1, "the file holds B's update in " + std::to_string(bs.size()) + " records");
    Expect(as.size() == 1, "the file holds A's new record in " + std::to_string(as.size()) + " records");
    if (!bs.empty()) ExpectShowing(&b_, kText, bs[0], "B after ending");
    if (!as.empty()) ExpectShowing(&a_, kText, as[0], "A after ending");
    Expect(Count() == records + 1, "records " + std::to_string(records) + " became " + std::to_string(Count()));
    Expect(b_.told.size() <= 1, "B was asked more than once: " + Joined(b_.told));
    ExitBoth();
    Expect(Column(kText, "%222%").size() == 1 && Column(kText, "%C1CCA%").size() == 1,
           "a change was lost after both ended");
  }

  // A types into the first record; B deletes it. A ends its update: it
  // is told once, in front, and shows the record now at its place, as B
  // does; the deleted record does not come back.
  void Deleted() {
    if (!StartBoth()) return;
    long records = Count();
    std::string first = Shown(&a_, kText);
    TypeInto(&a_, kText, "111");
    a_.desk.Key(XK_Tab);  // the value taken: the record is open for update
    Settle(&a_);
    Choose(&b_, {"Edit", "Delete Record"});
    // Deleting asks first; B answers Yes.
    Settle(&b_, "Yes");
    b_.told.clear();
    Expect(Count() == records - 1, "B's delete did not reach the file");
    std::string next = Shown(&b_, kText);
    Expect(next != first, "B still shows the deleted record");
    Choose(&a_, {"Database", "End Update"});
    ExpectToldOnce(&a_, kConflict);
    ExpectShowing(&a_, kText, next, "after A ended");
    Mode(&a_, kBrowse);
    ExpectShowing(&a_, kText, next, "in Browse");
    Button(&a_, kNextButton);
    Button(&a_, kPreviousButton);
    ExpectShowing(&a_, kText, next, "at the next record and back");
    Expect(a_.told.empty(), "A was told again: " + Joined(a_.told));
    ExitBoth();
    Expect(Count() == records - 1, "records: " + std::to_string(Count()) + ", expected " +
                                        std::to_string(records - 1) + " (the deleted record came back?)");
    Expect(Column(kText, "%111%").empty(), "A's 111 reached the file");
  }

  // Save List under one name: A's Save List dialog is up, the name typed,
  // when B saves its list under that name; A's OK then asks once, in
  // front, whether to replace B's list (No), and A's dialog is cancelled.
  // The file holds one list of that name.
  void List() {
    if (!StartBoth()) return;
    Mode(&a_, kBrowse);
    Mode(&b_, kBrowse);
    SaveNamed(kBrowse, {"List", "Save List..."}, "Save List");
  }

  // The same with Save Query: each program searches by form for a record
  // of its own (a number typed into the NSC box in Query mode), goes back
  // to Query mode (the Search menu's place) and saves that query.
  void Query() {
    if (!StartBoth()) return;
    for (Racer* r : {&a_, &b_}) {
      Mode(r, kQuery);
      TypeInto(r, "NSC", r == &a_ ? "1" : "2");
      r->s.desk->Key(XK_Tab);  // the entry ends: the query holds it
      Settle(r);
      Choose(r, {"Search", "By Form"});
      const WinRec* form = BaseFormWindow(r->s.state);
      Expect(form != nullptr && BaseFormMode(r->s.state, form->hwnd) == kBrowse,
             r->name + "'s search did not end in Browse: " + Joined(r->told));
      Expect(r->told.empty(), r->name + "'s search said: " + Joined(r->told));
      Expect(Shown(r, "NSC") == (r == &a_ ? "1" : "2"), r->name + "'s search shows NSC " + Shown(r, "NSC"));
      r->told.clear();
      Mode(r, kQuery);
    }
    SaveNamed(kQuery, {"Search", "Save Query..."}, "Save Query");
  }

  void SaveNamed(int mode, const std::vector<std::string>& menu, const std::string& title) {
    Choose(&a_, menu, false);
    const WinRec* dialog = Dialog(&a_, title);
    if (dialog == nullptr) return Fail("A shows no " + title + " dialog");
    uint32_t aDialog = dialog->hwnd;
    TypeInEdit(&a_, aDialog, kNameEdit, "shared");
    Choose(&b_, menu, false);
    dialog = Dialog(&b_, title);
    if (dialog == nullptr) return Fail("B shows no " + title + " dialog");
    uint32_t bDialog = dialog->hwnd;
    TypeInEdit(&b_, bDialog, kNameEdit, "shared");
    Press(&b_, bDialog, kOk);
    Expect(b_.told.empty(), "B was told: " + Joined(b_.told));
    Expect(Dialog(&b_, title) == nullptr, "B's " + title + " dialog stayed up");
    std::vector<std::string> saved = Sql("SELECT count(*) FROM objects WHERE lower(name) = 'shared'");
    Expect(saved.size() == 1 && saved[0] == "1", "the file holds " + (saved.empty() ? "?" : saved[0]) +
                                                   " objects named shared after B saved");
    std::vector<std::string> before = Sql("SELECT hex(data) FROM objects WHERE lower(name) = 'shared'");

    Press(&a_, aDialog, kOk, "No");
    ExpectToldOnce(&a_, "shared");
    if (Dialog(&a_, title) != nullptr) Press(&a_, aDialog, kCancel);
    Expect(Dialog(&a_, title) == nullptr, "A's " + title + " dialog stayed up");
    Expect(BaseFormWindow(a_.s.state) != nullptr &&
               BaseFormMode(a_.s.state, BaseFormWindow(a_.s.state)->hwnd) == mode,
           "A left its mode");
    Expect(a_.told.empty(), "A was told again: " + Joined(a_.told));
    ExitBoth();
    Expect(Sql("SELECT hex(data) FROM objects WHERE lower(name) = 'shared'") == before,
           "B's " + title.substr(5) + " was not kept as B saved it");
  }

  // Save Form of the one stored form in both: B takes the ID box off the
  // form and saves; A, whose copy was loaded before, is asked once, in
  // front, before it writes over the form B saved (No). A program started
  // afterwards shows B's form: no ID box.
  void Form() {
    if (!StartBoth()) return;
    Mode(&a_, kForms);
    Mode(&b_, kForms);
    const DrawnPart* id = Reveal(&b_, "ID");
    if (id == nullptr) return Fail("B shows no ID box");
    b_.desk.Click(id->rect.CenterX(), id->rect.CenterY());
    Settle(&b_);
    b_.desk.Key(XK_Delete);
    Settle(&b_);
    Expect(FindBox(&b_, "ID") == nullptr, "the ID box is still on B's form after Del");
    Choose(&b_, {"File", "Save Form"});
    Expect(b_.told.empty(), "B was told: " + Joined(b_.told));
    Choose(&a_, {"File", "Save Form"}, false);
    Settle(&a_, "No");
    ExpectToldOnce(&a_, "another user");
    ExitBoth();
    Racer c("C");
    if (!Fresh(&c, &a_)) return;
    Expect(FindBox(&c, "ID") == nullptr, "a program started afterwards shows A's form (with the ID box)");
    Expect(FindBox(&c, kText) != nullptr, "a program started afterwards shows no form");
    Exit(&c);
    for (const std::string& f : c.faults) Fail("C: " + f);
  }

  // An SD file import meets B's open new record: A is asked once, in
  // front, whether to wait; B ends its record; A answers Yes and loads
  // every record. The file then holds B's record and every imported one.
  void Import() {
    if (!StartBoth()) return;
    if (sdfile_.empty()) return Fail("no SD file to import");
    long records = Count();
    long loaded = CountRecords(sdfile_);
    Choose(&b_, {"Edit", "New Record"});
    TypeInto(&b_, kText, "CCBNEW");
    Choose(&a_, {"File", "Import", "SDFile..."}, false);
    if (!OpenFileDialog(&a_, sdfile_)) return;
    // The file holds the database's own records again: in its options a
    // record met again (by its ID or its structure) is added as a new
    // record.
    const WinRec* options = Dialog(&a_, "Import SDFile");
    if (options == nullptr) return Fail("A shows no Import SDFile dialog");
    uint32_t optionsHwnd = options->hwnd;
    std::vector<Box> adds;
    for (const WinRec* c : a_.s.state.Descendants(optionsHwnd))
      if (c->visible && PlainMenuText(c->text) == "Add a new record including structure") adds.push_back(c->client);
    Expect(adds.size() == 2, "the Import SDFile dialog has " + std::to_string(adds.size()) +
                                 " choices to add a record met again");
    for (const Box& b : adds) a_.desk.Click(b.left + 6, b.CenterY());
    Press(&a_, optionsHwnd, kOk, "", false);
    // On a server the import does not wait for B's record.
    if (!remote_) Expect(MessageUp(&a_), "A was not asked to wait for B's new record");
    if (remote_) Settle(&a_, "Yes");
    Choose(&b_, {"Database", "End Update"});
    Expect(b_.told.empty(), "B was told: " + Joined(b_.told));
    Settle(&a_, "Yes");
    int asked = 0;
    for (const std::string& t : a_.told) asked += t.find("Another user") != std::string::npos;
    Expect(asked == (remote_ ? 0 : 1), "A was asked " + std::to_string(asked) + " times to wait: " + Joined(a_.told));
    // Besides the question, only the import's own account (the file's
    // header lines, which no field takes, are listed in its log).
    for (const std::string& t : a_.told)
      if (t.find("Another user") == std::string::npos && t.find("import.sdf.log") == std::string::npos)
        Fail("A was told: " + t);
    Expect(Count() == records + loaded + 1, "records " + std::to_string(records) + " became " +
                                                 std::to_string(Count()) + ", expected " +
                                                 std::to_string(records + loaded + 1));
    Expect(Column(kText, "%CCBNEW%").size() == 1, "B's new record is not in the file once");
    ExitBoth();
    Expect(Count() == records + loaded + 1, "records lost after both ended");
  }

  // Edit Definition in both at once: A's dialog is up when B adds a field
  // and saves; A then adds another and saves. Both fields stand (or A is
  // told once why its field was not added), and both programs go on
  // writing records.
  void Definition() {
    if (!StartBoth()) return;
    Mode(&a_, kBrowse);
    Mode(&b_, kBrowse);
    Choose(&a_, {"Database", "Edit Definition..."}, false);
    const WinRec* dialog = Dialog(&a_, "Edit Database Definition");
    if (dialog == nullptr) return Fail("A shows no Edit Database Definition dialog");
    uint32_t aDialog = dialog->hwnd;
    Choose(&b_, {"Database", "Edit Definition..."}, false);
    dialog = Dialog(&b_, "Edit Database Definition");
    if (dialog == nullptr) return Fail("B shows no Edit Database Definition dialog");
    uint32_t bDialog = dialog->hwnd;
    TypeInEdit(&b_, bDialog, kFieldName, "BFIELD");
    Press(&b_, bDialog, kAddField);
    Press(&b_, bDialog, kOk, "OK", false);
    Settle(&b_, "OK");
    Expect(Dialog(&b_, "Edit Database Definition") == nullptr, "B's dialog stayed up: " + Joined(b_.told));
    b_.told.clear();
    Expect(Sql("SELECT count(*) FROM fields WHERE name = 'BFIELD'") == std::vector<std::string>{"1"},
           "B's field is not in the file");

    TypeInEdit(&a_, aDialog, kFieldName, "AFIELD");
    Press(&a_, aDialog, kAddField);
    Press(&a_, aDialog, kOk, "OK", false);
    Settle(&a_, "OK");
    std::vector<std::string> said = a_.told;
    a_.told.clear();
    Expect(Sql("SELECT count(*) FROM fields WHERE name = 'BFIELD'") == std::vector<std::string>{"1"},
           "B's field was lost when A saved: " + Joined(said));
    bool aField = Sql("SELECT count(*) FROM fields WHERE name = 'AFIELD'") == std::vector<std::string>{"1"};
    int told = 0;
    for (const std::string& t : said) told += strcasestr(t.c_str(), "another user") != nullptr;
    if (!aField) {
      // A refused save is told once; the dialog stays up on the stored
      // definition, where A adds its field again and saves.
      Expect(told == 1, "A's field was dropped, A told " + std::to_string(told) + " times: " + Joined(said));
      if (Dialog(&a_, "Edit Database Definition") != nullptr) {
        TypeInEdit(&a_, aDialog, kFieldName, "AFIELD");
        Press(&a_, aDialog, kAddField);
        Press(&a_, aDialog, kOk, "OK", false);
        Settle(&a_, "OK");
        for (const std::string& t : a_.told)
          Expect(strcasestr(t.c_str(), "another user") == nullptr, "A was told again: " + t);
        a_.told.clear();
        Expect(Sql("SELECT count(*) FROM fields WHERE name = 'AFIELD'") == std::vector<std::string>{"1"},
               "A's field, added again on the stored definition, is not in the file");
      }
    }
    if (Dialog(&a_, "Edit Database Definition") != nullptr) Press(&a_, aDialog, kCancel);
    // Both go on writing records: A the first, B the second.
    for (Racer* r : {&a_, &b_}) {
      Mode(r, kUpdate);
      if (r == &b_) Button(r, kNextButton);
      TypeInto(r, kText, r == &a_ ? "AAA" : "BBB");
      Choose(r, {"Database", "End Update"});
      Expect(r->told.empty(), r->name + " was told: " + Joined(r->told));
    }
    ExitBoth();
    Expect(Column(kText, "%AAA%").size() == 1, "A's update after the definition race is not in the file");
    Expect(Column(kText, "%BBB%").size() == 1, "B's update after the definition race is not in the file");
  }

  // Calculated Fields in both programs at once on a remote database (the
  // one change to a server's definition the program makes): A's dialog is
  // up when B adds a calculation on QTY under a name of its own and saves;
  // A adds another and saves. A is told once, in front, that the
  // definition changed; its dialog then shows the stored definition,
  // where A adds its calculation again and saves. Both fields stand.
  void CalculatedFields() {
    if (!StartBoth()) return;
    Mode(&a_, kBrowse);
    Mode(&b_, kBrowse);
    const std::string title = "Calculated Fields";
    Choose(&a_, {"Database", "Calculated Fields..."}, false);
    const WinRec* dialog = Dialog(&a_, title);
    if (dialog == nullptr) return Fail("A shows no Calculated Fields dialog");
    uint32_t aDialog = dialog->hwnd;
    Choose(&b_, {"Database", "Calculated Fields..."}, false);
    dialog = Dialog(&b_, title);
    if (dialog == nullptr) return Fail("B shows no Calculated Fields dialog");
    uint32_t bDialog = dialog->hwnd;

    if (!AddCalculation(&b_, bDialog, "QTY", "BQTY")) return;
    Press(&b_, bDialog, kOk, "OK", false);
    Settle(&b_, "OK");
    Expect(Dialog(&b_, title) == nullptr, "B's dialog stayed up: " + Joined(b_.told));
    Expect(b_.told.empty(), "B was told: " + Joined(b_.told));
    b_.told.clear();
    Expect(Data("SELECT count(*) FROM fields WHERE upper(name) = 'BQTY'") == std::vector<std::string>{"1"},
           "B's calculated field is not in the definition: " + Joined(Data("SELECT name FROM fields")));

    if (!AddCalculation(&a_, aDialog, "QTY", "AQTY")) return;
    Press(&a_, aDialog, kOk, "OK", false);
    Settle(&a_, "OK");
    std::vector<std::string> said = a_.told;
    a_.told.clear();
    Expect(Data("SELECT count(*) FROM fields WHERE upper(name) = 'BQTY'") == std::vector<std::string>{"1"},
           "B's calculated field was lost when A saved: " + Joined(said));
    int told = 0;
    for (const std::string& t : said) told += strcasestr(t.c_str(), "another user") != nullptr;
    bool aField = Data("SELECT count(*) FROM fields WHERE upper(name) = 'AQTY'") == std::vector<std::string>{"1"};
    if (!aField) {
      Expect(told == 1, "A's calculation was dropped, A told " + std::to_string(told) + " times: " + Joined(said));
      if (Dialog(&a_, title) == nullptr) return Fail("A's dialog went without its calculation");
      if (!AddCalculation(&a_, aDialog, "QTY", "AQTY")) return;
      Press(&a_, aDialog, kOk, "OK", false);
      Settle(&a_, "OK");
      for (const std::string& t : a_.told)
        Expect(strcasestr(t.c_str(), "another user") == nullptr, "A was told again: " + t);
      a_.told.clear();
      Expect(Data("SELECT count(*) FROM fields WHERE upper(name) = 'AQTY'") == std::vector<std::string>{"1"},
             "A's calculation, added again on the stored definition, is not in the definition");
    } else {
      Expect(told == 0, "A's calculation was saved, yet A was told: " + Joined(said));
    }
    Expect(Dialog(&a_, title) == nullptr, "A's dialog stayed up");
    ExitBoth();
    Expect(Data("SELECT count(*) FROM fields WHERE upper(name) IN ('AQTY', 'BQTY')") ==
               std::vector<std::string>{"2"},
           "the definition does not hold both calculated fields after both ended");
  }

  // In the Calculated Fields dialog: the field chosen in the tree with the
  // keys (the dialog names the field the caret is on; a group is opened
  // with Right), the name typed over the proposed one, Add clicked.
  bool AddCalculation(Racer* r, uint32_t dialog, const std::string& field, const std::string& name) {
    constexpr int kTree = 16, kOn = 31, kName = 17, kAdd = 24;
    const WinRec* tree = Control(r, dialog, kTree);
    if (tree == nullptr) {
      Fail(r->name + ": the Calculated Fields dialog has no field tree");
      return false;
    }
    Box at = tree->client;
    r->s.desk->Click(at.left + 20, at.top + 8);
    r->s.desk->Key(XK_Home);
    Settle(r);
    std::string seen;
    for (int step = 0; step < 40; ++step) {
      const WinRec* on = Control(r, dialog, kOn);
      std::string now = on != nullptr ? on->text : "";
      if (strcasecmp(now.c_str(), field.c_str()) == 0) {
        TypeInEdit(r, dialog, kName, name);
        Press(r, dialog, kAdd);
        return true;
      }
      seen += now + ",";
      r->s.desk->Key(XK_Right);  // a group opens; on a field nothing happens
      r->s.desk->Key(XK_Down);
      Settle(r);
    }
    Fail(r->name + ": the keys do not reach " + field + " in the field tree (" + seen + ")");
    return false;
  }

  // The race's line; true when it passed.
  bool Report(const std::string& race) {
    std::string integrity = Integrity();
    if (integrity != "ok") faults_.push_back("PRAGMA integrity_check: " + integrity);
    for (Racer* r : {&a_, &b_})
      for (const std::string& f : r->faults) faults_.push_back(r->name + ": " + f);
    printf("vokabase race %s: %s\n", race.c_str(), faults_.empty() ? "ok" : "FAIL");
    for (const std::string& f : faults_) printf("    FAIL %s\n", f.c_str());
    if (!faults_.empty()) {
      printf("    the programs' output: %s, %s\n", a_.s.log.c_str(), b_.s.log.c_str());
      for (Racer* r : {&a_, &b_})
        if (r->s.desk->Alive()) r->s.desk->Shot(work_, "race-" + r->name);
    }
    fflush(stdout);
    return faults_.empty();
  }

 private:
  void Fail(const std::string& what) { faults_.push_back(what); }
  void Expect(bool ok, const std::string& what) {
    if (!ok) Fail(what);
  }
  static std::string Joined(const std::vector<std::string>& said) {
    std::string all;
    for (const std::string& s : said) all += "[" + s + "] ";
    return all;
  }

  // The rows of a query on the file (first column, as text), through a
  // connection of the check's own, opened for reading as another program
  // would; a failure comes back as the only row, in parentheses.
  std::vector<std::string> Sql(const std::string& query, const std::vector<std::string>& args = {}) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(db_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      rows.push_back("(" + std::string(db != nullptr ? sqlite3_errmsg(db) : "cannot open") + ")");
      sqlite3_close(db);
      return rows;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      rows.push_back("(" + std::string(sqlite3_errmsg(db)) + ")");
    } else {
      for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        rows.push_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
      if (rc != SQLITE_DONE) rows.push_back("(" + std::string(sqlite3_errmsg(db)) + ")");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }
  // A query on the records and the definition: the file's, or on a remote
  // database the server's (a remote database's forms, queries and lists
  // stay in the file).
  std::vector<std::string> Data(const std::string& query, const std::vector<std::string>& args = {}) {
#ifdef DESKCHECK_REMOTE
    if (remote_) return server_.Rows(query, args);
#endif
    return Sql(query, args);
  }
  std::string Integrity() {
    std::vector<std::string> rows = Sql("PRAGMA integrity_check");
    std::string all;
    for (const std::string& r : rows) all += (all.empty() ? "" : "; ") + r;
    return all;
  }
  // Every record's structure as the file holds it, in record order.
  std::vector<std::string> Structures() {
    std::vector<std::string> id = Data("SELECT id FROM fields WHERE lower(name) = lower(?)", {kMol});
    if (id.size() != 1) return {"(no field " + std::string(kMol) + ")"};
    // A structure field's sketches are kept in a table of their own, by
    // the record's id.
    std::string hex = remote_ ? "encode(s.sketch, 'hex')" : "hex(s.sketch)";
    return Data("SELECT " + hex + " FROM g0 LEFT JOIN s" + id[0] + " AS s ON s.entry = g0.id ORDER BY g0.pos, g0.id");
  }
  static int Differing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  // The field's values in the file that match a LIKE pattern.
  std::vector<std::string> Column(const std::string& field, const std::string& like) {
    std::vector<std::string> id = Data("SELECT id FROM fields WHERE lower(name) = lower(?)", {field});
    if (id.size() != 1) return {"(no field " + field + ")"};
    std::string column = "f" + id[0];
    return Data("SELECT " + column + " FROM g0 WHERE " + column + " LIKE ?", {like});
  }
  long Count() {
    std::vector<std::string> n = Data("SELECT count(*) FROM g0");
    return n.size() == 1 ? atol(n[0].c_str()) : -1;
  }

  // ---- the programs

  bool Launch(Racer* r) {
    std::string why;
    if (!r->s.desk->Launch(r->s.argv, r->s.folder, r->s.home, r->s.log, &why)) {
      Fail(r->name + " did not start: " + why);
      return false;
    }
    return true;
  }
  // The program up with its form window.
  bool Up(Racer* r) {
    if (!r->s.Sync()) {
      Fail(r->name + " did not come up");
      return false;
    }
    for (int i = 0; i < 100 && BaseFormWindow(r->s.state) == nullptr; ++i) {
      LogIn(r);
      if (!r->s.Sync()) break;
    }
    r->s.frame = BaseFrame(r->s.state);
    if (BaseFormWindow(r->s.state) == nullptr || r->s.frame == 0) {
      Fail(r->name + " shows no form window");
      return false;
    }
    return true;
  }
  // A program started afterwards on the desktop of one that ended, to
  // show what the file holds.
  bool Fresh(Racer* r, Racer* on) {
    r->s = on->s;
    r->s.desk = &on->desk;
    r->s.log = work_ + "/" + r->name + ".log";
    std::string why;
    if (!on->desk.Launch(r->s.argv, r->s.folder, r->s.home, r->s.log, &why)) {
      Fail(r->name + " did not start: " + why);
      return false;
    }
    return Up(r);
  }

  // Both programs started at once (as two users do), each then brought
  // into Update mode.
  bool StartBoth() {
    for (Racer* r : {&a_, &b_})
      if (!Launch(r)) return false;
    for (Racer* r : {&a_, &b_}) {
      if (!Up(r)) return false;
      Mode(r, kUpdate);
      if (BaseFormMode(r->s.state, BaseFormWindow(r->s.state)->hwnd) != kUpdate) {
        Fail(r->name + " is not in Update mode");
        return false;
      }
      if (FindBox(r, kText) == nullptr) {
        Fail(r->name + " shows no " + std::string(kText) + " box");
        return false;
      }
      r->told.clear();
    }
    return true;
  }

  // The program's read-back once it is idle; every message box it put up
  // is read (in front or not), then answered by the button `button` (its
  // first button when that is not there), until none is up.
  bool Settle(Racer* r, const std::string& button = "OK") {
    for (int round = 0; round < 8; ++round) {
      if (!r->s.Sync()) {
        r->faults.push_back("stopped answering");
        return false;
      }
      const WinRec* box = nullptr;
      for (const WinRec* w : r->s.state.Tops())
        if (IsMessageBox(r->s.state, *w)) box = w;
      if (box == nullptr) {
        if (!LogIn(r)) return true;
        continue;
      }
      std::string says = Says(r->s.state, *box);
      r->told.push_back(says);
      std::vector<const WinRec*> tops = r->s.state.Tops();
      const WinRec* frame = r->s.Frame();
      // The manager frames and raises the box after the program mapped it:
      // a box seen below the frame gets until the manager is done with it.
      auto below = [&] {
        return frame != nullptr && r->s.desk->StackIndex(box->xid) < r->s.desk->StackIndex(frame->xid);
      };
      if (tops.empty() || tops[0]->hwnd != box->hwnd || (below() && !r->s.desk->WaitX([&] { return !below(); }, 3000)))
        r->faults.push_back("a message box behind its window: " + says);
      const WinRec* press = nullptr;
      for (const WinRec* c : r->s.state.Descendants(box->hwnd)) {
        if (strcasecmp(c->cls.c_str(), "Button") != 0 || !c->visible) continue;
        if (press == nullptr || PlainMenuText(c->text) == button) press = c;
      }
      if (press == nullptr) {
        r->faults.push_back("a message box without a button: " + says);
        return false;
      }
      r->s.desk->Click(press->client.CenterX(), press->client.CenterY());
    }
    r->faults.push_back("message boxes keep coming: " + Joined(r->told));
    return false;
  }

  // The message box up now answered by its button, the program then left
  // to go on by itself (it may be busy waiting, so it is not asked again).
  void Answer(Racer* r, const std::string& button) {
    if (!r->s.Sync()) return Fail(r->name + ": stopped answering");
    const WinRec* box = nullptr;
    for (const WinRec* w : r->s.state.Tops())
      if (IsMessageBox(r->s.state, *w)) box = w;
    if (box == nullptr) return Fail(r->name + ": no message box to answer " + button);
    r->told.push_back(Says(r->s.state, *box));
    for (const WinRec* c : r->s.state.Descendants(box->hwnd))
      if (strcasecmp(c->cls.c_str(), "Button") == 0 && c->visible && PlainMenuText(c->text) == button)
        return r->s.desk->Click(c->client.CenterX(), c->client.CenterY());
    Fail(r->name + ": the message box has no " + button + " button");
  }

  // The login dialog a remote database's program asks with (a text that
  // names the password, an edit, OK), answered as the user does: the
  // password typed into its edit, OK clicked. False when none is up.
  bool LogIn(Racer* r) {
    if (!remote_) return false;
    for (const WinRec* w : r->s.state.Tops()) {
      if (!IsDialogBox(*w)) continue;
      bool asks = false;
      for (const WinRec* c : r->s.state.Descendants(w->hwnd))
        asks = asks || (strcasecmp(c->cls.c_str(), "Static") == 0 && strcasestr(c->text.c_str(), "password") != nullptr);
      const WinRec* edit = Control(r, w->hwnd, kPromptEdit);
      const WinRec* ok = Control(r, w->hwnd, kPromptOk);
      if (!asks || edit == nullptr || ok == nullptr) continue;
      Box at = edit->client, press = ok->client;
      ++r->logins;
      r->s.desk->Click(at.CenterX(), at.CenterY());
#ifdef DESKCHECK_REMOTE
      r->s.desk->Type(server_.Password());
#endif
      r->s.desk->Click(press.CenterX(), press.CenterY());
      return r->s.Sync();
    }
    return false;
  }

  // Whether a message box is up (left up, to be answered later).
  bool MessageUp(Racer* r) {
    if (!r->s.Sync()) return false;
    for (const WinRec* w : r->s.state.Tops())
      if (IsMessageBox(r->s.state, *w)) return true;
    return false;
  }

  void Mode(Racer* r, int mode) {
    const WinRec* form = BaseFormWindow(r->s.state);
    if (form == nullptr) return Fail(r->name + ": no form window");
    const DrawnPart* b = r->s.state.Part(form->hwnd, "button", kModeButtonFirst + mode);
    if (b == nullptr) return Fail(r->name + ": no mode button " + std::to_string(mode));
    r->s.desk->Click(b->rect.CenterX(), b->rect.CenterY());
    Settle(r);
    form = BaseFormWindow(r->s.state);
    if (form == nullptr || BaseFormMode(r->s.state, form->hwnd) != mode)
      Fail(r->name + ": not in mode " + std::to_string(mode) + " after its button");
  }

  void Button(Racer* r, int id) {
    const WinRec* form = BaseFormWindow(r->s.state);
    const DrawnPart* b = form != nullptr ? r->s.state.Part(form->hwnd, "button", id) : nullptr;
    if (b == nullptr) return Fail(r->name + ": no button " + std::to_string(id));
    r->s.desk->Click(b->rect.CenterX(), b->rect.CenterY());
    Settle(r);
  }

  const DrawnPart* FindBox(Racer* r, const std::string& field) {
    const WinRec* form = BaseFormWindow(r->s.state);
    if (form == nullptr) return nullptr;
    for (const DrawnPart& p : r->s.state.parts)
      if (p.hwnd == form->hwnd && p.kind == "box" && strcasecmp(p.text.c_str(), field.c_str()) == 0) return &p;
    return nullptr;
  }

  // What the field's box shows now.
  std::string Shown(Racer* r, const std::string& field) {
    const DrawnPart* box = FindBox(r, field);
    if (box == nullptr) return "(no box of " + field + ")";
    const DrawnPart* shown = r->s.state.Part(box->hwnd, "shown", box->id);
    return shown != nullptr ? shown->text : "(the box tells nothing)";
  }

  void ExpectShowing(Racer* r, const std::string& field, const std::string& value, const std::string& when) {
    std::string shown = Shown(r, field);
    Expect(shown == value, r->name + " " + when + " shows \"" + shown + "\", the file holds \"" + value + "\"");
  }

  void ExpectToldOnce(Racer* r, const std::string& what) {
    int n = 0;
    for (const std::string& t : r->told) n += t.find(what) != std::string::npos;
    Expect(n == 1, r->name + " was told " + std::to_string(n) + " times (\"" + what + "\"): " + Joined(r->told));
    r->told.clear();
  }

  // The field's box with its middle in view: the form scrolled with
  // clicks in the vertical scroll bar's trough until it is; null when it
  // cannot be brought into view.
  const DrawnPart* Reveal(Racer* r, const std::string& field) {
    for (int step = 0; step < 12; ++step) {
      const DrawnPart* box = FindBox(r, field);
      const WinRec* form = BaseFormWindow(r->s.state);
      if (box == nullptr || form == nullptr) return nullptr;
      Box area = form->client;
      for (const DrawnPart& p : r->s.state.parts)
        if (p.hwnd == form->hwnd && p.kind == "button" && p.id >= kModeButtonFirst && p.id < kModeButtonFirst + 4)
          area.top = std::max(area.top, p.rect.bottom + 4);
      int y = std::min(box->rect.CenterY(), box->rect.top + 20);
      if (y > area.top && y < area.bottom - 4) return box;
      int bar = form->client.right + (form->rect.right - form->client.right) / 2;
      r->s.desk->Click(bar, y >= area.bottom - 4 ? form->client.bottom - 30 : form->client.top + 30);
      if (!Settle(r)) return nullptr;
    }
    return nullptr;
  }

  // The box of the field made the current one as a user does without a
  // click into it (a click in a structure box hands it to the drawing
  // program): a click into the text box, then Tab until it is.
  bool MakeCurrent(Racer* r, const std::string& field) {
    const DrawnPart* text = Reveal(r, kText);
    if (text == nullptr) {
      Fail(r->name + ": the box of " + std::string(kText) + " is not in view");
      return false;
    }
    r->s.desk->Click(text->rect.CenterX(), std::min(text->rect.CenterY(), text->rect.top + 20));
    if (!Settle(r)) return false;
    for (int step = 0; step < 30; ++step) {
      const DrawnPart* box = FindBox(r, field);
      if (box == nullptr) break;
      if ((box->state & 2) != 0) return true;
      r->s.desk->Key(XK_Tab);
      if (!Settle(r)) return false;
    }
    Fail(r->name + ": Tab does not reach the box of " + field);
    return false;
  }

  // A molfile imported into the structure box: the box made current,
  // File > Import > MolFile..., the file named in the dialog.
  void ImportMolfile(Racer* r, const std::string& molfile) {
    if (!MakeCurrent(r, kMol)) return;
    Choose(r, {"File", "Import", "MolFile..."}, false);
    if (!OpenFileDialog(r, molfile)) return;
    Settle(r, "Yes");
    Reopened(r);
    Expect(r->told.empty(), r->name + " was told at the import: " + Joined(r->told));
    r->told.clear();
  }

  // The cell of the field's column in a table box's row, or null.
  const DrawnPart* FindCell(Racer* r, const std::string& field, int row) {
    const WinRec* form = BaseFormWindow(r->s.state);
    if (form == nullptr) return nullptr;
    for (const DrawnPart& column : r->s.state.parts) {
      if (column.hwnd != form->hwnd || column.kind != "column" || strcasecmp(column.text.c_str(), field.c_str()) != 0)
        continue;
      for (const DrawnPart& p : r->s.state.parts)
        if (p.hwnd == form->hwnd && p.kind == "cell" && p.id == column.id && p.state == row) return &p;
    }
    return nullptr;
  }
  std::string CellShown(Racer* r, const std::string& field, int row) {
    const DrawnPart* cell = FindCell(r, field, row);
    return cell != nullptr ? cell->text : "(no cell)";
  }
  // The cell with its middle in view (the form scrolled as for a box).
  const DrawnPart* RevealCell(Racer* r, const std::string& field, int row) {
    for (int step = 0; step < 12; ++step) {
      const DrawnPart* cell = FindCell(r, field, row);
      const WinRec* form = BaseFormWindow(r->s.state);
      if (cell == nullptr || form == nullptr) return nullptr;
      Box area = form->client;
      for (const DrawnPart& p : r->s.state.parts)
        if (p.hwnd == form->hwnd && p.kind == "button" && p.id >= kModeButtonFirst && p.id < kModeButtonFirst + 4)
          area.top = std::max(area.top, p.rect.bottom + 4);
      int y = cell->rect.CenterY();
      if (y > area.top && y < area.bottom - 20) return cell;
      int bar = form->client.right + (form->rect.right - form->client.right) / 2;
      r->s.desk->Click(bar, y >= area.bottom - 20 ? form->client.bottom - 30 : form->client.top + 30);
      if (!Settle(r)) return nullptr;
    }
    return nullptr;
  }
  void TypeInCell(Racer* r, const std::string& field, int row, const std::string& text) {
    const DrawnPart* cell = RevealCell(r, field, row);
    if (cell == nullptr) return Fail(r->name + ": the table cell of " + field + " is not in view");
    r->s.desk->Click(cell->rect.CenterX(), cell->rect.CenterY());
    if (!Settle(r)) return;
    TypeKeys(r, text);
  }

  // A click near the top of the box (its first line), then the keys.
  void TypeInto(Racer* r, const std::string& field, const std::string& text) {
    const DrawnPart* box = Reveal(r, field);
    if (box == nullptr) return Fail(r->name + ": the box of " + field + " is not in view");
    r->s.desk->Click(box->rect.CenterX(), std::min(box->rect.CenterY(), box->rect.top + 20));
    if (!Settle(r)) return;
    TypeKeys(r, text);
  }

  // Keys typed into the entry. On a remote database the first key of a
  // change to a record asks once, in front, whether to open the host's
  // record for update (answered Yes); the rest are typed once the question
  // has gone, as a user types on.
  void TypeKeys(Racer* r, const std::string& text) {
    if (!remote_ || text.size() < 2) {
      r->s.desk->Type(text);
      Settle(r, "Yes");
    } else {
      r->s.desk->Type(text.substr(0, 1));
      Settle(r, "Yes");
      r->s.desk->Type(text.substr(1));
      Settle(r);
    }
    Reopened(r);
  }
  // The question whether to open the host's record, asked at most once by
  // a change, taken off what the program told.
  void Reopened(Racer* r) {
    int reopen = 0;
    for (const std::string& t : r->told) reopen += t.find(kReopen) != std::string::npos;
    Expect(reopen <= 1, r->name + " was asked " + std::to_string(reopen) + " times to re-open: " + Joined(r->told));
    r->told.erase(std::remove_if(r->told.begin(), r->told.end(),
                                 [](const std::string& t) { return t.find(kReopen) != std::string::npos; }),
                  r->told.end());
  }

  // A menu item chosen with the mouse (the menus along the path opened).
  // settle: whatever it says answered (else left up).
  void Choose(Racer* r, const std::vector<std::string>& path, bool settle = true) {
    std::vector<MenuEntry> items;
    std::string missing;
    std::vector<std::string> menus(path.begin(), path.end() - 1);
    if (!r->s.OpenPath(menus, &items, &missing)) {
      r->s.CloseMenus();
      return Fail(r->name + ": the menu has no " + missing);
    }
    const MenuEntry* item = nullptr;
    for (const MenuEntry& e : items) {
      if (PlainMenuText(e.text) == path.back()) item = &e;
      if (getenv("DESKCHECK_DUMP") != nullptr)
        fprintf(stderr, "%s menu %s: %s%s\n", r->name.c_str(), path[0].c_str(), e.text.c_str(), e.Grayed() ? " (grayed)" : "");
    }
    if (item == nullptr || item->Grayed()) {
      r->s.CloseMenus();
      return Fail(r->name + ": " + path.back() + (item == nullptr ? " is not in the menu" : " is grayed"));
    }
    r->s.desk->Click(item->rect.CenterX(), item->rect.CenterY());
    if (settle) Settle(r);
  }

  // File > Exit; whatever the program says on the way is a fault.
  void Exit(Racer* r) {
    Desk* desk = r->s.desk;
    if (!desk->Alive()) return Fail(r->name + " had ended: " + desk->Stop());
    r->told.clear();
    Choose(r, {"File", "Exit"});
    for (int i = 0; i < 20 && desk->Alive(); ++i)
      if (!Settle(r)) break;
    if (!r->told.empty()) Fail(r->name + " was told at exit: " + Joined(r->told));
    r->faults.erase(std::remove(r->faults.begin(), r->faults.end(), "stopped answering"), r->faults.end());
    std::string status = desk->Alive() ? "still running" : desk->Stop();
    if (status != "exit 0") Fail(r->name + " ended with " + status);
  }
  void ExitBoth() {
    Exit(&a_);
    Exit(&b_);
  }

  // The dialog of that title in front, or null.
  const WinRec* Dialog(Racer* r, const std::string& title) {
    if (!r->s.Sync()) return nullptr;
    for (const WinRec* w : r->s.state.Tops())
      if (IsDialogBox(*w) && w->text == title) return w;
    return nullptr;
  }
  const WinRec* Control(Racer* r, uint32_t dialog, int id) {
    for (const WinRec* c : r->s.state.Descendants(dialog))
      if (c->id == id && c->visible) return c;
    return nullptr;
  }
  // The edit clicked, its text selected (Home, Shift+End) and typed over.
  void TypeInEdit(Racer* r, uint32_t dialog, int id, const std::string& text) {
    const WinRec* edit = Control(r, dialog, id);
    if (edit == nullptr) return Fail(r->name + ": no control " + std::to_string(id));
    r->s.desk->Click(edit->client.CenterX(), edit->client.CenterY());
    r->s.desk->Key(XK_Home);
    r->s.desk->Key(XK_End, XK_Shift_L);
    r->s.desk->Type(text);
    r->s.Sync();
  }
  // A button clicked; what comes of it answered by `answer` when settle.
  void Press(Racer* r, uint32_t dialog, int id, const std::string& answer = "OK", bool settle = true) {
    if (!r->s.Sync()) return;
    const WinRec* button = Control(r, dialog, id);
    if (button == nullptr) return Fail(r->name + ": no button " + std::to_string(id));
    r->s.desk->Click(button->client.CenterX(), button->client.CenterY());
    if (settle) Settle(r, answer);
  }
  // The file named in the open-file dialog, by its name in the program's
  // folder, and opened.
  bool OpenFileDialog(Racer* r, const std::string& path) {
    const WinRec* dialog = Dialog(r, "Import");
    if (dialog == nullptr) {
      Fail(r->name + " shows no Import dialog");
      return false;
    }
    uint32_t hwnd = dialog->hwnd;
    TypeInEdit(r, hwnd, kFileName, std::filesystem::path(path).filename().string());
    Press(r, hwnd, kOk, "", false);
    return true;
  }
  static long CountRecords(const std::string& sdfile) {
    std::ifstream in(sdfile);
    long n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("$$$$", 0) == 0;
    return n;
  }

  std::string program_, database_, work_, sdfile_, db_;
  std::vector<std::string> molfiles_;
  bool remote_ = false;
#ifdef DESKCHECK_REMOTE
  RaceServer server_;
#endif
  Racer a_{"A"}, b_{"B"};
  std::vector<std::string> faults_;
};

}  // namespace

int RunBaseRaces(const std::string& program, const std::string& database, const std::string& work,
                 const std::string& which, const std::vector<std::string>& files) {
  int failed = 0, skipped = 0, ran = 0;
  for (int i = 0; kBaseRaces[i] != nullptr; ++i) {
    // "remote-field": the field race on a remote database.
    std::string name = kBaseRaces[i];
    if (which != "all" && which != name) continue;
    ++ran;
    bool remote = name.rfind("remote-", 0) == 0;
    std::string race = remote ? name.substr(7) : name;
    Race r(program, database, work + "/" + name, files, remote);
    std::string why;
    bool skip = false;
    if (!r.SetUp(&why, &skip)) {
      if (skip) {
        printf("vokabase race %s: skipped (%s)\n", name.c_str(), why.c_str());
        ++skipped;
        continue;
      }
      fprintf(stderr, "deskcheck: %s\n", why.c_str());
      return -1;
    }
    if (race == "field") r.Field();
    if (race == "structure") r.Structure();
    if (race == "tablerow") r.TableRow();
    if (race == "newrecord") r.NewRecord();
    if (race == "deleted") r.Deleted();
    if (race == "list") r.List();
    if (race == "query") r.Query();
    if (race == "form") r.Form();
    if (race == "import") r.Import();
    if (race == "definition") {
      if (remote)
        r.CalculatedFields();
      else
        r.Definition();
    }
    if (!r.Report(name)) ++failed;
  }
  if (ran == 0) {
    fprintf(stderr, "deskcheck: no race %s\n", which.c_str());
    return -1;
  }
  return failed == 0 && skipped == ran ? kRacesSkipped : failed;
}

}  // namespace deskcheck
