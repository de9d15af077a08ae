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
// columns are f<id> of table g0 (the record level), ids from `fields`.
#include "devtools/deskcheck/race_check.h"

#include "devtools/deskcheck/base_program.h"
#include "devtools/deskcheck/desk.h"
#include "devtools/deskcheck/walk.h"

#include <X11/keysym.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <strings.h>
#include <vector>

namespace deskcheck {

const char* const kBaseRaces[] = {"field", "newrecord", "deleted", nullptr};

namespace {

constexpr const char* kConflict = "changed or deleted by another user";
constexpr int kModeButtonFirst = 100;
constexpr int kForms = 0, kBrowse = 2, kUpdate = 3;
constexpr int kPreviousButton = 152, kNextButton = 154;
// The text field the races type into.
constexpr const char* kText = "Smiles";

bool IsDialogBox(const WinRec& w) { return strcasecmp(w.cls.c_str(), "#32770") == 0; }

// A message box: a dialog of texts and buttons only.
bool IsMessageBox(const AgentState& s, const WinRec& w) {
  if (!IsDialogBox(w)) return false;
  for (const WinRec* c : s.Descendants(w.hwnd))
    if (strcasecmp(c->cls.c_str(), "Static") != 0 && strcasecmp(c->cls.c_str(), "Button") != 0) return false;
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
};

class Race {
 public:
  Race(const std::string& program, const std::string& database, const std::string& work)
      : program_(program), database_(database), work_(work) {}

  // The desktops and the database copy.
  bool SetUp(std::string* why) {
    std::filesystem::remove_all(work_);
    std::filesystem::create_directories(work_);
    db_ = work_ + "/" + std::filesystem::path(database_).filename().string();
    std::filesystem::copy_file(database_, db_);
    for (const char* side : {"-wal", "-shm"})
      if (std::filesystem::exists(database_ + side)) std::filesystem::copy_file(database_ + side, db_ + side);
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
    // wait, and the question stays up while A ends; B then answers Yes.
    Choose(&b_, {"Database", "End Update"}, false);
    Expect(MessageUp(&b_), "B was not asked to wait for A's new record");
    Choose(&a_, {"Database", "End Update"});
    Expect(a_.told.empty(), "A was told: " + Joined(a_.told));
    Settle(&b_, "Yes");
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
        if (r->desk.Alive()) r->desk.Shot(work_, "race-" + r->name);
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
  std::string Integrity() {
    std::vector<std::string> rows = Sql("PRAGMA integrity_check");
    std::string all;
    for (const std::string& r : rows) all += (all.empty() ? "" : "; ") + r;
    return all;
  }
  // The field's values in the file that match a LIKE pattern.
  std::vector<std::string> Column(const std::string& field, const std::string& like) {
    std::vector<std::string> id = Sql("SELECT id FROM fields WHERE lower(name) = lower(?)", {field});
    if (id.size() != 1) return {"(no field " + field + ")"};
    std::string column = "f" + id[0];
    return Sql("SELECT " + column + " FROM g0 WHERE " + column + " LIKE ?", {like});
  }
  long Count() {
    std::vector<std::string> n = Sql("SELECT count(*) FROM g0");
    return n.size() == 1 ? atol(n[0].c_str()) : -1;
  }

  // ---- the programs

  // Both programs started at once (as two users do), each then brought
  // into Update mode.
  bool StartBoth() {
    for (Racer* r : {&a_, &b_}) {
      std::string why;
      if (!r->desk.Launch(r->s.argv, r->s.folder, r->s.home, r->s.log, &why)) {
        Fail(r->name + " did not start: " + why);
        return false;
      }
    }
    for (Racer* r : {&a_, &b_}) {
      if (!r->s.Sync()) {
        Fail(r->name + " did not come up");
        return false;
      }
      for (int i = 0; i < 100 && BaseFormWindow(r->s.state) == nullptr; ++i)
        if (!r->s.Sync()) break;
      r->s.frame = BaseFrame(r->s.state);
      if (BaseFormWindow(r->s.state) == nullptr || r->s.frame == 0) {
        Fail(r->name + " shows no form window");
        return false;
      }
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
      if (box == nullptr) return true;
      std::string says = Says(r->s.state, *box);
      r->told.push_back(says);
      std::vector<const WinRec*> tops = r->s.state.Tops();
      const WinRec* frame = r->s.Frame();
      if (tops.empty() || tops[0]->hwnd != box->hwnd ||
          (frame != nullptr && r->desk.StackIndex(box->xid) < r->desk.StackIndex(frame->xid)))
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
      r->desk.Click(press->client.CenterX(), press->client.CenterY());
    }
    r->faults.push_back("message boxes keep coming: " + Joined(r->told));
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
    r->desk.Click(b->rect.CenterX(), b->rect.CenterY());
    Settle(r);
    form = BaseFormWindow(r->s.state);
    if (form == nullptr || BaseFormMode(r->s.state, form->hwnd) != mode)
      Fail(r->name + ": not in mode " + std::to_string(mode) + " after its button");
  }

  void Button(Racer* r, int id) {
    const WinRec* form = BaseFormWindow(r->s.state);
    const DrawnPart* b = form != nullptr ? r->s.state.Part(form->hwnd, "button", id) : nullptr;
    if (b == nullptr) return Fail(r->name + ": no button " + std::to_string(id));
    r->desk.Click(b->rect.CenterX(), b->rect.CenterY());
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
      r->desk.Click(bar, y >= area.bottom - 4 ? form->client.bottom - 30 : form->client.top + 30);
      if (!Settle(r)) return nullptr;
    }
    return nullptr;
  }

  // A click near the top of the box (its first line), then the keys.
  void TypeInto(Racer* r, const std::string& field, const std::string& text) {
    const DrawnPart* box = Reveal(r, field);
    if (box == nullptr) return Fail(r->name + ": the box of " + field + " is not in view");
    r->desk.Click(box->rect.CenterX(), std::min(box->rect.CenterY(), box->rect.top + 20));
    if (!Settle(r)) return;
    r->desk.Type(text);
    Settle(r);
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
    for (const MenuEntry& e : items)
      if (PlainMenuText(e.text) == path.back()) item = &e;
    if (item == nullptr || item->Grayed()) {
      r->s.CloseMenus();
      return Fail(r->name + ": " + path.back() + (item == nullptr ? " is not in the menu" : " is grayed"));
    }
    r->desk.Click(item->rect.CenterX(), item->rect.CenterY());
    if (settle) Settle(r);
  }

  // File > Exit in both; whatever either says on the way is a fault.
  void ExitBoth() {
    for (Racer* r : {&a_, &b_}) {
      if (!r->desk.Alive()) {
        Fail(r->name + " had ended: " + r->desk.Stop());
        continue;
      }
      r->told.clear();
      Choose(r, {"File", "Exit"});
      for (int i = 0; i < 20 && r->desk.Alive(); ++i)
        if (!Settle(r)) break;
      if (!r->told.empty()) Fail(r->name + " was told at exit: " + Joined(r->told));
      r->faults.erase(std::remove(r->faults.begin(), r->faults.end(), "stopped answering"), r->faults.end());
      std::string status = r->desk.Alive() ? "still running" : r->desk.Stop();
      if (status != "exit 0") Fail(r->name + " ended with " + status);
    }
  }

  std::string program_, database_, work_, db_;
  Racer a_{"A"}, b_{"B"};
  std::vector<std::string> faults_;
};

}  // namespace

int RunBaseRaces(const std::string& program, const std::string& database, const std::string& work,
                 const std::string& which) {
  int failed = 0;
  bool any = false;
  for (int i = 0; kBaseRaces[i] != nullptr; ++i) {
    std::string race = kBaseRaces[i];
    if (which != "all" && which != race) continue;
    any = true;
    Race r(program, database, work + "/" + race);
    std::string why;
    if (!r.SetUp(&why)) {
      fprintf(stderr, "deskcheck: %s\n", why.c_str());
      return -1;
    }
    if (race == "field") r.Field();
    if (race == "newrecord") r.NewRecord();
    if (race == "deleted") r.Deleted();
    if (!r.Report(race)) ++failed;
  }
  if (!any) {
    fprintf(stderr, "deskcheck: no race %s\n", which.c_str());
    return -1;
  }
  return failed;
}

}  // namespace deskcheck
