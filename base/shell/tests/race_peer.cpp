// Both sides of a two-process race (see the header): the parent's handle
// on a process, and the helper test that a process runs to be the program
// the parent steps.
#include "base/shell/tests/race_peer.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/search/structure_files.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/menus/menu_table.h"
#include "core/textedit/in_place_edit.h"
#include "platform/controls.h"
#include "platform/test_agent.h"
#include "platform/tests/process_test_support.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The descriptors a peer reads its lines from and writes its answers to.
constexpr int kPeerIn = 100, kPeerOut = 101;
constexpr const char* kPeerRole = "race-peer";
constexpr const char* kMessageTitle = "VOKA/Base";

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads one line; false at the end of the input or after limitMs.
bool ReadLine(int fd, std::string* buffer, std::string* line, int limitMs) {
  for (;;) {
    size_t end = buffer->find('\n');
    if (end != std::string::npos) {
      *line = buffer->substr(0, end);
      buffer->erase(0, end + 1);
      return true;
    }
    if (limitMs >= 0) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, limitMs) <= 0) return false;
    }
    char chunk[4096];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer->append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

// ---------------------------------------------------------------- parent

RaceProcess::~RaceProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (to_ >= 0) close(to_);
  if (from_ >= 0) close(from_);
}

bool RaceProcess::Start(const std::string& name, const std::vector<std::string>& env) {
  name_ = name;
  int down[2], up[2];
  if (pipe2(down, O_CLOEXEC) != 0) return false;
  if (pipe2(up, O_CLOEXEC) != 0) {
    close(down[0]);
    close(down[1]);
    return false;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(down[0], kPeerIn);
    dup2(up[1], kPeerOut);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1);
    setenv("VOKA_TEST_ROLE", kPeerRole, 1);
    for (const std::string& setting : env) putenv(strdup(setting.c_str()));
    execl("/proc/self/exe", name.c_str(), "--gtest_filter=RacePeer.ServesTheParentsLines",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(down[0]);
  close(up[1]);
  to_ = down[1];
  from_ = up[0];
  return pid_ > 0;
}

std::string RaceProcess::Send(const std::string& line, bool* ok) {
  std::string answer;
  bool answered = WriteAll(to_, line + "\n") && ReadLine(from_, &buffer_, &answer, 120000);
  bool good = answered && answer.rfind("ok", 0) == 0;
  if (ok != nullptr) *ok = good;
  if (!answered) return "no answer";
  size_t blank = answer.find(' ');
  return blank == std::string::npos ? std::string() : answer.substr(blank + 1);
}

std::string RaceProcess::Do(const std::string& line) {
  bool ok = false;
  std::string answer = Send(line, &ok);
  EXPECT_TRUE(ok) << name_ << ": " << line << ": " << answer;
  return answer;
}

std::vector<std::string> RaceProcess::Said() {
  std::string answer = Do("said");
  std::vector<std::string> boxes;
  std::stringstream in(answer);
  for (std::string box; std::getline(in, box, '\t');)
    if (!box.empty()) boxes.push_back(box);
  return boxes;
}

int RaceProcess::Quit(std::vector<std::string>* said) {
  if (pid_ <= 0) return -1;
  std::string answer = Send("quit");
  if (said != nullptr) {
    std::stringstream in(answer);
    for (std::string box; std::getline(in, box, '\t');)
      if (!box.empty()) said->push_back(box);
  }
  int code = proctest::Reap(pid_, 120000);
  pid_ = -1;
  return code;
}

// ------------------------------------------------------------------ peer

namespace {

struct QueuedAnswer {
  std::string title;  // "" a message box
  std::string how;   // "ID" or "CTRL=TEXT;...;ID"
};

class RacePeer : public FormWindowDriver {
 protected:
  void Serve() {
    std::string line;
    while (!quit_ && ReadLine(kPeerIn, &buffer_, &line, -1)) {
      if (VokaAgentPendingSteps() == 0) Arm();
      owed_ = true;
      std::string answer;
      bool ok = Run(line, &answer);
      if (owed_) Reply(ok, answer);
    }
  }

 private:
  // Messages as the program's own loop takes them: the accelerators first.
  void PumpAll() {
    HACCEL keys = LoadAcceleratorsA(QELGetInstance(), "VOKA/BASE");
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      if (keys != 0 && QELGetFrameHandle() != 0 && TranslateAcceleratorA(QELGetFrameHandle(), keys, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // Every dialog and message box is answered as queued, else with OK (a
  // message box) or Cancel (a dialog).
  void Arm() {
    VokaAgentWhenWindow("#32770", nullptr, [this](HWND box) { Answer(box); });
  }
  // The progress windows of the data-source layer (no title, or "Database
  // Status") take no answer: the window answered is the topmost other one.
  static bool IsStatusWindow(HWND w) {
    char title[256] = "";
    GetWindowTextA(w, title, sizeof title);
    return title[0] == '\0' || std::strcmp(title, "Database Status") == 0;
  }
  // A paused window waits for the parent's lines, not for an answer.
  bool IsPaused(HWND w) const { return std::find(pausedAll_.begin(), pausedAll_.end(), w) != pausedAll_.end(); }
  void Answer(HWND found) {
    HWND box = IsStatusWindow(found) || IsPaused(found) ? 0 : found;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0))
      if (box == 0 && w.visible && w.cls == "#32770" && !IsStatusWindow(w.hwnd) && !IsPaused(w.hwnd)) box = w.hwnd;
    if (box == 0) {
      VokaAgentAddStep([this] { Arm(); }, "answer windows");
      return;
    }
    Arm();
    char title[256] = "";
    GetWindowTextA(box, title, sizeof title);
    // Message boxes carry the program's name as their title.
    bool message = std::strncmp(title, kMessageTitle, std::strlen(kMessageTitle)) == 0;
    if (++answered_[box] > 3) {  // a window that no answer closes
      SendMessageA(box, WM_CLOSE, 0, 0);
      return;
    }
    char text[1024] = "";
    if (message) GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    std::string said = message ? text : std::string("dialog: ") + title;
    if (!InFront(box)) said += " [behind]";
    said_.push_back(said);
    auto queued = answers_.end();
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
      bool byText = !it->title.empty() && it->title[0] == '~';
      bool fits = message ? it->title.empty() || (byText && std::strstr(text, it->title.c_str() + 1) != nullptr)
                          : it->title == title;
      if (fits) {
        queued = it;
        break;
      }
    }
    int32_t id = message ? (GetDlgItem(box, IDOK) != 0 ? IDOK : IDYES) : IDCANCEL;
    if (queued != answers_.end()) {
      std::string how = queued->how;
      answers_.erase(queued);
      if (how == "pause") how = Pause(box, said);
      std::stringstream parts(how);
      for (std::string part; std::getline(parts, part, ';');) {
        size_t eq = part.find('=');
        if (eq == std::string::npos) {
          id = std::atoi(part.c_str());
          if (id == 0) return;
        } else {
          SetDlgItemTextA(box, std::atoi(part.substr(0, eq).c_str()), part.substr(eq + 1).c_str());
        }
      }
    }
    SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
  }
  void Reply(bool ok, const std::string& answer) {
    WriteAll(kPeerOut, std::string(ok ? "ok " : "fail ") + OneLine(answer) + "\n");
  }
  // The step that opened the window is answered now ("paused" and what the
  // window says); lines are served while the window stays up, until
  // "resume HOW" answers it. The line that opened it gets its answer when
  // it ends, as the answer to "resume".
  std::string Pause(HWND box, const std::string& said) {
    Reply(true, "paused " + said);
    owed_ = false;
    HWND outer = paused_;
    paused_ = box;
    pausedAll_.push_back(box);
    std::string line, how = "2";
    while (ReadLine(kPeerIn, &buffer_, &line, -1)) {
      if (line.rfind("resume ", 0) == 0) {
        how = line.substr(7);
        break;
      }
      std::string answer;
      bool ok = Run(line, &answer);
      Reply(ok, answer);
    }
    owed_ = true;
    paused_ = outer;
    pausedAll_.pop_back();
    // A dialog the served lines ended takes no further answer.
    return IsWindow(box) ? how : "0";
  }
  // The box stands above every other window of the program, owned by one.
  static bool InFront(HWND box) {
    if (GetWindow(box, GW_OWNER) == 0) return false;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0))
      if (w.visible) return w.hwnd == box;
    return false;
  }

  HWND paused_ = 0;
  std::vector<HWND> pausedAll_;  // the paused window and those it stands on
  // The items of a tree control a user sees, top to bottom, each "|"
  // separated, the selected one marked "*".
  static std::string TreeItems(HWND tree) {
    std::string items;
    HTREEITEM caret = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (int n = 0; item != nullptr && n < 1000; ++n) {
      char text[128] = "";
      TVITEMA get{};
      get.mask = TVIF_TEXT;
      get.hItem = item;
      get.pszText = text;
      get.cchTextMax = sizeof text;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get));
      items += (item == caret ? "*" : "") + std::string(text) + "|";
      item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)));
    }
    return items;
  }
  // The box of a field, or -1.
  int32_t BoxOf(int32_t field) {
    int32_t found = -1;
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count && found < 0; ++i) {
        FormObject* o = FormObjAt(form, i);
        if (o->kind == kObjBox && GetBoxField(o) == field) found = i;
      }
    });
    return found;
  }
  // The table and column showing a field; false when none does.
  bool ColumnOf(int32_t field, int32_t* table, int32_t* column) {
    bool found = false;
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count && !found; ++i) {
        FormObject* o = FormObjAt(form, i);
        if (o->kind != kObjTable) continue;
        for (int32_t c = 0; c < GetTableColumnCount(o) && !found; ++c) {
          FieldDisplay display{};
          GetColumnFieldDisplay(o, c, &display);
          if (display.field == field) {
            *table = i;
            *column = c;
            found = true;
          }
        }
      }
    });
    return found;
  }
  int32_t Field(const std::string& name) {
    FormWindowRecord* record = PushFormWindow(window_);
    int32_t field = DSGetFieldNumber(name.c_str());
    PopFormWindow(record);
    return field;
  }
  bool IsStructure(int32_t field) {
    FormWindowRecord* record = PushFormWindow(window_);
    bool structure = DSStructType(DSGetFieldType(field)) != 0;
    PopFormWindow(record);
    return structure;
  }
  // What a data handle shows: its text, or for a structure the atom and
  // bond counts of its molfile.
  std::string Showing(QELGlobalHandle data, bool structure) {
    if (data == 0) return "";
    if (!structure) {
      std::string text = static_cast<const char*>(QELGlobalLock(data));
      QELGlobalUnlock(data);
      return text;
    }
    std::string path = Doc("shown.mol");
    if (!WriteMolFile(data, path.c_str())) return "?";
    std::ifstream in(path);
    std::string line;
    for (int i = 0; i < 4 && std::getline(in, line); ++i) {
    }
    int atoms = std::atoi(line.substr(0, 3).c_str()), bonds = std::atoi(line.substr(3, 3).c_str());
    return std::to_string(atoms) + " " + std::to_string(bonds);
  }

  bool Run(const std::string& line, std::string* answer) {
    std::string verb = line.substr(0, line.find(' '));
    std::string rest = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
    if (verb == "open") {
      // The agent answers what the start asks (a host's password).
      VokaTestAgentEnable(true);
      if (Start(rest) != 1 || Windows().empty()) {
        *answer = Messages();
        return false;
      }
      window_ = Windows()[0];
      VokaTestAgentEnable(true);
      // The user makes the form window large enough to show the form.
      SetWindowPos(window_->window, 0, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOMOVE);
      PumpAll();
      Arm();
      return true;
    }
    if (window_ == nullptr && verb != "said" && verb != "answer") {
      *answer = "no program";
      return false;
    }
    if (verb == "mode") {
      Mode(std::atoi(rest.c_str()));
      PumpAll();
      return Record().mode == std::atoi(rest.c_str());
    }
    if (verb == "menu") {
      int32_t id = std::atoi(rest.c_str());
      if (!MenuEnabled(id)) {
        *answer = "grayed";
        return false;
      }
      SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
      PumpAll();
      return true;
    }
    if (verb == "button") {
      ClickButton(std::atoi(rest.c_str()));
      PumpAll();
      return true;
    }
    if (verb == "box") {
      int32_t index = BoxOf(Field(rest));
      if (index < 0) {
        *answer = "no box of " + rest;
        return false;
      }
      RECT coords{};
      WithForm([&](FormRecord* form) { coords = FormObjAt(form, index)->coords; });
      RECT device = DeviceRect(coords);
      Click(POINT{(device.left + device.right) / 2, (device.top + device.bottom) / 2});
      PumpAll();
      return true;
    }
    if (verb == "current") {
      // Tab from object to object until the field's box is current, as
      // the user does to reach a box without clicking into it.
      int32_t index = BoxOf(Field(rest));
      for (int step = 0; index >= 0 && step < 20; ++step) {
        int32_t current = -2;
        WithForm([&](FormRecord* form) { current = form->current; });
        if (current == index) return true;
        Key(VK_TAB);
        PumpAll();
      }
      *answer = "cannot reach the box of " + rest;
      return false;
    }
    if (verb == "cell" || verb == "row") {
      std::stringstream in(rest);
      std::string name;
      int32_t row = 0, table = -1, column = -1;
      in >> name >> row;
      int32_t field = Field(name);
      if (!ColumnOf(field, &table, &column)) {
        *answer = "no column of " + name;
        return false;
      }
      if (verb == "row") {
        QELGlobalHandle data = 0;
        WithForm([&](FormRecord* form) { data = CopyTableCellData(FormObjAt(form, table), 0, row, column, 0); });
        *answer = Showing(data, IsStructure(field));
        if (data != 0) qelGlobalFree(data);
        return true;
      }
      RECT cell{};
      WithForm([&](FormRecord* form) { GetTableCellRect(FormObjAt(form, table), 0, row, column, &cell); });
      Click(Device((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
      PumpAll();
      return true;
    }
    if (verb == "type") {
      VokaAgentTypeText(rest.c_str());
      Pump();
      PumpAll();
      return true;
    }
    if (verb == "key") {
      UINT vk = static_cast<UINT>(std::atoi(rest.c_str()));
      if (paused_ != 0 && IsWindow(paused_)) {
        // In a dialog the key goes where its focus is, as the user's does.
        VokaAgentKey(vk, true);
        VokaAgentKey(vk, false);
        Pump();
      } else {
        Key(vk);
      }
      PumpAll();
      return true;
    }
    if (verb == "click" || verb == "text" || verb == "tree") {
      // Controls of the paused window, as the user reaches and reads them.
      HWND control = paused_ != 0 && IsWindow(paused_) ? GetDlgItem(paused_, std::atoi(rest.c_str())) : 0;
      if (control == 0 || !IsWindowVisible(control)) {
        *answer = "no control " + rest + " shown";
        return false;
      }
      if (verb == "click") {
        if (!IsWindowEnabled(control)) {
          *answer = "grayed";
          return false;
        }
        RECT r{};
        GetClientRect(control, &r);
        VokaAgentAdvanceClock(2000);
        VokaAgentClick(control, (r.left + r.right) / 2, (r.top + r.bottom) / 2, VOKA_BUTTON_LEFT);
        Pump();
        PumpAll();
      } else if (verb == "text") {
        char text[256] = "";
        GetWindowTextA(control, text, sizeof text);
        *answer = text;
      } else {
        *answer = TreeItems(control);
      }
      return true;
    }
    if (verb == "answer") {
      // The title is the text up to the last blank; the how has none.
      size_t blank = rest.rfind(' ');
      QueuedAnswer a;
      a.how = blank == std::string::npos ? rest : rest.substr(blank + 1);
      a.title = blank == std::string::npos ? "" : rest.substr(0, blank);
      answers_.push_back(a);
      return true;
    }
    if (verb == "press" || verb == "set") {
      // Controls of the paused window.
      if (paused_ == 0 || !IsWindow(paused_)) {
        *answer = "no paused window";
        return false;
      }
      int id = std::atoi(rest.c_str());
      if (verb == "press") {
        SendMessageA(paused_, WM_COMMAND, static_cast<WPARAM>(id), 0);
      } else {
        size_t blank = rest.find(' ');
        SetDlgItemTextA(paused_, id, blank == std::string::npos ? "" : rest.substr(blank + 1).c_str());
      }
      PumpAll();
      return true;
    }
    if (verb == "show") {
      int32_t field = Field(rest);
      int32_t index = BoxOf(field);
      if (index < 0) {
        *answer = "no box of " + rest;
        return false;
      }
      QELGlobalHandle data = 0;
      WithForm([&](FormRecord* form) {
        FormObject* o = FormObjAt(form, index);
        if (LockFormObj(o)) {
          data = o->box->sets[0].entry.data;
          *answer = Showing(data, IsStructure(field));
          UnlockFormObj(o);
        }
      });
      return true;
    }
    if (verb == "editing") {
      int32_t current = -2, row = -1, column = -1;
      WithForm([&](FormRecord* form) {
        current = form->current;
        FormObject* o = current >= 0 ? FormObjAt(form, current) : nullptr;
        if (o != nullptr && o->kind == kObjTable) {
          row = GetTableCurRow(o, 0);
          column = GetTableCurColumn(o, 0);
        }
      });
      *answer = std::to_string(QELEditTextActive() ? 1 : 0) + " object " + std::to_string(current) + " cell " +
                std::to_string(row) + "," + std::to_string(column);
      return true;
    }
    if (verb == "field") {
      *answer = Field(rest) > 0 ? "known" : "unknown";
      return true;
    }
    if (verb == "said") {
      for (const std::string& s : said_) *answer += s + "\t";
      said_.clear();
      return true;
    }
    if (verb == "state") {
      FormWindowRecord* record = PushFormWindow(window_);
      DSSetCursorContext(0);
      int32_t index = DSGetCursorIndex(), total = DSGetCursorTot(0), update = DSInUpdate();
      int32_t mode = record != nullptr ? record->mode : -1;
      PopFormWindow(record);
      *answer = std::to_string(mode) + " " + std::to_string(update) + " " + std::to_string(index) + "/" +
                std::to_string(total);
      return true;
    }
    if (verb == "quit") {
      SendMessageA(QELGetFrameHandle(), WM_COMMAND, 530, 0);
      PumpAll();
      for (const std::string& s : said_) *answer += s + "\t";
      said_.clear();
      quit_ = true;
      return true;
    }
    *answer = "unknown line: " + line;
    return false;
  }

  std::string buffer_;
  bool owed_ = false;
  std::deque<QueuedAnswer> answers_;
  std::vector<std::string> said_;
  std::map<HWND, int> answered_;
  bool quit_ = false;
};

// What a process started by RaceProcess runs; nothing in a plain run.
TEST_F(RacePeer, ServesTheParentsLines) {
  if (proctest::Role() != kPeerRole) return;
  Serve();
}

}  // namespace
