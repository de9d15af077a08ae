// The menu walk. The program is started again only when it ended or
// stopped answering, so a command that spoils the drawing (Clear, Close)
// affects the commands after it as it would a user's; each command's
// state is set up again before it is chosen.
#include "devtools/deskcheck/walk.h"

#include "devtools/deskcheck/check_table.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <strings.h>

namespace deskcheck {

namespace {

bool IsMenuWindow(const WinRec& w) { return strcasecmp(w.cls.c_str(), "#32768") == 0 && w.visible; }

std::vector<uint32_t> OpenMenus(const AgentState& s) {
  std::vector<uint32_t> out;
  for (const WinRec* w : s.Tops())
    if (IsMenuWindow(*w)) out.push_back(w->hwnd);
  return out;
}

std::string Join(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& p : path) out += (out.empty() ? "" : " > ") + p;
  return out;
}

// DESKCHECK_ONLY: menu paths separated by "|"; a command is walked when
// its path starts with one of them (CTest runs the menus in parts).
std::vector<std::string> OnlyPaths() {
  std::vector<std::string> out;
  const char* only = getenv("DESKCHECK_ONLY");
  if (only == nullptr) return out;
  std::string cur;
  for (const char* c = only;; ++c) {
    if (*c == '|' || *c == 0) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      if (*c == 0) break;
    } else {
      cur += *c;
    }
  }
  return out;
}

// The command at path is among those asked for; with inner, also a menu
// on the way to one of them.
bool Wanted(const std::string& path, bool inner) {
  std::vector<std::string> only = OnlyPaths();
  if (only.empty()) return true;
  for (const std::string& want : only)
    if (path.rfind(want, 0) == 0 || (inner && want.rfind(path, 0) == 0)) return true;
  return false;
}

// DESKCHECK_STATE: the states walked, numbers separated by ","; all when
// not set.
bool StateWanted(size_t state) {
  const char* only = getenv("DESKCHECK_STATE");
  if (only == nullptr) return true;
  for (const char* c = only; *c != 0;) {
    char* end = nullptr;
    long n = strtol(c, &end, 10);
    if (end == c) break;
    if (n >= 0 && static_cast<size_t>(n) == state) return true;
    c = *end == ',' ? end + 1 : end;
  }
  return false;
}

const MenuEntry* Named(const std::vector<MenuEntry>& items, const std::string& text) {
  for (const MenuEntry& e : items)
    if (!e.Separator() && PlainMenuText(e.text) == text) return &e;
  return nullptr;
}

}  // namespace

std::string PlainMenuText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') break;
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::vector<MenuEntry> Session::NewestMenu(const std::vector<uint32_t>& seen) const {
  for (uint32_t h : OpenMenus(state))
    if (std::find(seen.begin(), seen.end(), h) == seen.end()) return state.MenuOf(h);
  return {};
}

bool Session::OpenPath(const std::vector<std::string>& path, std::vector<MenuEntry>* items, std::string* missing) {
  const WinRec* f = Frame();
  if (f == nullptr) {
    *missing = "(the frame is gone)";
    return false;
  }
  const MenuEntry* top = nullptr;
  for (const MenuEntry& e : state.bar)
    if (e.hwnd == frame && PlainMenuText(e.text) == path[0]) top = &e;
  if (top == nullptr) {
    *missing = path[0];
    return false;
  }
  std::vector<uint32_t> seen = OpenMenus(state);
  desk->Click(top->rect.CenterX(), top->rect.CenterY());
  if (!Sync()) return false;
  *items = NewestMenu(seen);
  for (size_t i = 1; i < path.size(); ++i) {
    const MenuEntry* e = Named(*items, path[i]);
    if (e == nullptr || !e->sub || e->Grayed()) {
      *missing = path[i];
      return false;
    }
    seen = OpenMenus(state);
    desk->Click(e->rect.CenterX(), e->rect.CenterY());
    if (!Sync()) return false;
    *items = NewestMenu(seen);
  }
  if (items->empty()) {
    *missing = Join(path) + " (no menu opened)";
    return false;
  }
  return true;
}

bool Session::CloseMenus() {
  // Esc per open level, and one more: the bar stays selected after the
  // last menu closed by a key.
  size_t levels = OpenMenus(state).size();
  for (size_t i = 0; i <= levels; ++i) desk->Key(XK_Escape);
  if (!Sync()) return false;
  if (OpenMenus(state).empty()) return true;
  desk->Key(XK_Escape);
  return Sync();
}

namespace {

struct Walker {
  Desk* desk;
  Session* s;
  const Program& p;
  Tally* tally;
  int unknown_failures = 0;
  int known_failures = 0;
  int restarts = 0;
  std::set<std::string> known_seen;
  WindowChecker checker;

  bool Start() {
    std::string why;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!desk->Launch(s->argv, s->folder, s->home, s->log, &why)) break;
      if (s->Sync()) {
        s->frame = p.frame(s->state);
        if (s->frame != 0 && p.prepare(s)) return true;
      }
      why = "did not come up (" + desk->Stop() + ")";
    }
    printf("%s: FAIL: cannot start: %s\n", p.name.c_str(), why.c_str());
    ++unknown_failures;
    return false;
  }

  void Restart() {
    desk->Stop();
    ++restarts;
  }

  bool Ready(int state) {
    if (!desk->Alive() || s->Frame() == nullptr || (p.usable && !p.usable(s->state))) {
      if (!Start()) return false;
    }
    if (p.select(s, state)) return true;
    // What an earlier command left (a box still up, a selection gone) can
    // keep the state from being set up: once more in a program started
    // anew, and when that fails too the commands it holds up are not
    // walked, which is a failure, not a silence.
    Restart();
    if (Start() && p.select(s, state)) return true;
    printf("%s [%s]: FAIL: the state could not be set up; the commands of this opening are not walked\n",
           p.name.c_str(), p.states[static_cast<size_t>(state)].c_str());
    ++unknown_failures;
    return false;
  }

  void Report(const std::string& head, const std::vector<std::string>& failures, const std::string& extra) {
    std::vector<std::string> own, known;
    for (const std::string& f : failures) {
      const KnownRow* k = KnownFault(p.name, f);
      if (k != nullptr) {
        known.push_back(f + " [known: " + k->owner + "]");
        known_seen.insert(k->pattern);
      } else {
        own.push_back(f);
      }
    }
    unknown_failures += static_cast<int>(own.size());
    known_failures += static_cast<int>(known.size());
    tally->failures += static_cast<int>(own.size() + known.size());
    printf("%s: %s%s\n", head.c_str(), own.empty() ? (known.empty() ? "ok" : "known") : "FAIL", extra.c_str());
    for (const std::string& f : own) printf("    FAIL %s\n", f.c_str());
    for (const std::string& f : known) printf("    known %s\n", f.c_str());
    fflush(stdout);
  }

  void Command(int state, const std::vector<std::string>& path) {
    std::string head = p.name + " [" + p.states[static_cast<size_t>(state)] + "] " + Join(path);
    // DESKCHECK_ONLY: only the commands whose path starts so (a person
    // looking into one menu, CTest's parts).
    if (!Wanted(Join(path), false)) return;
    if (const char* why = SkipReason(p.name, Join(path))) {
      printf("%s: skipped (%s)\n", head.c_str(), why);
      return;
    }
    if (!Ready(state)) return;
    AgentState before = s->state;
    std::vector<std::string> parent(path.begin(), path.end() - 1);
    std::vector<MenuEntry> items;
    std::string missing;
    if (!s->OpenPath(parent, &items, &missing)) {
      if (desk->Alive()) s->CloseMenus();
      Report(head, {"the menu path is not there at this opening: " + missing}, "");
      // A menu bar that no longer opens its menus holds up every command
      // after it: they are walked in the program started anew.
      Restart();
      return;
    }
    const MenuEntry* e = Named(items, path.back());
    if (e == nullptr || e->Grayed()) {
      s->CloseMenus();
      ++tally->commands;
      if (e == nullptr && ComesAndGoes(p.name, Join(path)) != nullptr)
        printf("%s: gone at this opening (%s)\n", head.c_str(), ComesAndGoes(p.name, Join(path)));
      else if (e == nullptr)
        Report(head, {"the item is gone from the menu at this opening"}, "");
      else
        printf("%s: grayed\n", head.c_str());
      return;
    }
    ++tally->commands;
    before = s->state;
    desk->Click(e->rect.CenterX(), e->rect.CenterY());
    if (!s->Sync()) {
      std::string how = desk->Alive() ? "stopped answering" : "ended";
      std::string status = desk->Stop();
      Report(head, {"the program " + how + " (" + status + ")"}, "");
      return;
    }
    WindowResult r;
    for (uint32_t h : NewWindows(before, s->state)) {
      if (!checker.CheckAndClose(&s->state, h, p.leave(state), &r)) {
        r.failures.push_back("the program stopped answering while its window was checked (" + desk->Stop() + ")");
        break;
      }
    }
    if (desk->Alive() && !OpenMenus(s->state).empty()) s->CloseMenus();
    // A command that closed or emptied what the walk works on: the next
    // command finds it again in a program started anew.
    if (desk->Alive() && p.intact && !p.intact(s)) Restart();
    std::string extra;
    for (const std::string& o : r.opened) extra += (extra.empty() ? " | " : "; ") + o;
    Report(head, r.failures, extra);
  }

  void Grayed(int state, const std::vector<std::string>& path) {
    if (!Wanted(Join(path), false)) return;
    ++tally->commands;
    printf("%s [%s] %s: grayed\n", p.name.c_str(), p.states[static_cast<size_t>(state)].c_str(), Join(path).c_str());
  }

  void Menu(int state, const std::vector<std::string>& path, int depth) {
    if (!Wanted(Join(path), true)) return;
    if (!Ready(state)) return;
    std::vector<MenuEntry> items;
    std::string missing;
    if (!s->OpenPath(path, &items, &missing)) {
      if (desk->Alive()) s->CloseMenus();
      // Its commands cannot be read: a failure, not a menu left out.
      Report(p.name + " [" + p.states[static_cast<size_t>(state)] + "] " + Join(path),
             {"the menu does not open: " + missing}, "");
      Restart();
      // Read in the program started anew.
      if (!Ready(state) || !s->OpenPath(path, &items, &missing)) {
        if (desk->Alive()) s->CloseMenus();
        return;
      }
    }
    s->CloseMenus();
    for (const MenuEntry& e : items) {
      if (e.Separator() || e.text.empty()) continue;
      std::vector<std::string> next = path;
      next.push_back(PlainMenuText(e.text));
      if (e.sub && !e.Grayed() && depth < 3)
        Menu(state, next, depth + 1);
      else if (e.Grayed() && !SkipReason(p.name, Join(next)))
        // Grayed when the menu was read for this state: no need to open
        // it again to find so.
        Grayed(state, next);
      else if (e.sub)
        printf("%s [%s] %s: grayed\n", p.name.c_str(), p.states[static_cast<size_t>(state)].c_str(),
               Join(next).c_str());
      else
        Command(state, next);
    }
  }
};

}  // namespace

int Walk(Desk* desk, Session* session, const Program& program, Tally* tally) {
  Walker w{desk, session, program, tally, 0, 0, 0, {}, WindowChecker(desk, tally)};
  auto started = std::chrono::steady_clock::now();
  for (size_t state = 0; state < program.states.size(); ++state) {
    // DESKCHECK_STATE=n,m: those states only.
    if (!StateWanted(state)) continue;
    if (!w.Ready(static_cast<int>(state))) continue;
    std::vector<std::string> bar;
    for (const MenuEntry& e : session->state.bar) {
      if (e.hwnd != session->frame || e.text.empty()) continue;
      // A menu the state grays on the bar (the database program's Search
      // and List while a form is designed) opens nothing when clicked.
      if (e.Grayed())
        printf("%s [%s] %s: grayed\n", program.name.c_str(), program.states[state].c_str(),
               PlainMenuText(e.text).c_str());
      else
        bar.push_back(PlainMenuText(e.text));
    }
    for (const std::string& menu : bar) w.Menu(static_cast<int>(state), {menu}, 1);
  }
  desk->Stop();
  long secs = static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
  printf("%s: %d commands chosen, %d windows checked (%d texts, %d Tab walks, %d Esc/Enter presses, "
         "%d spin fields), %d failures (%d of them known, listed below), %d restarts, %ld s\n",
         program.name.c_str(), tally->commands, tally->windows, tally->texts, tally->tab_checks, tally->key_checks,
         tally->spin_checks, tally->failures, w.known_failures, w.restarts, secs);
  printf("%s: checks that could not apply:\n", program.name.c_str());
  for (const auto& [why, n] : tally->not_applicable) printf("    %5d  %s\n", n, why.c_str());
  printf("%s: commands not chosen:\n", program.name.c_str());
  for (const SkipRow& r : SkipTable())
    if (program.name == r.program) printf("    %s: %s\n", r.path, r.why);
  for (const KnownRow& r : KnownTable())
    if (program.name == r.program && w.known_seen.count(r.pattern))
      printf("%s: known fault (%s): %s\n", program.name.c_str(), r.owner, r.pattern);
  return w.unknown_failures;
}

}  // namespace deskcheck
