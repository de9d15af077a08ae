// Each check reads the program's windows from its idle read-back and the
// stacking from the X server's own window tree, and acts only through the
// X server's pointer and keys.
// The platform's names before Xlib's macros.
#include "platform/platform.h"

#include "devtools/deskcheck/window_checks.h"
#include "devtools/deskcheck/text_fit.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <strings.h>

namespace deskcheck {

namespace {

bool IsClass(const WinRec& w, const char* name) { return strcasecmp(w.cls.c_str(), name) == 0; }

bool IsPushButton(const WinRec& w) {
  if (!IsClass(w, "Button")) return false;
  DWORD kind = w.style & 0xF;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool IsRadio(const WinRec& w) {
  if (!IsClass(w, "Button")) return false;
  DWORD kind = w.style & 0xF;
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// A button whose press ends or answers the window (OK, Cancel, Abort,
// Retry, Ignore, Yes, No).
bool EndsWindow(int id) { return id >= IDOK && id <= IDNO; }

std::string Quoted(const std::string& text) {
  std::string t;
  for (char c : text)
    if (c != '&') t += c == '\n' ? ' ' : c;
  return "\"" + t + "\"";
}

// The pointer over the window (twm gives the keys to the window under it).
void Over(Desk* desk, const WinRec& w) { desk->MoveTo(w.client.left + 4, w.client.top + 4); }

bool ParseNumber(const std::string& text, double* v) {
  std::string t = text;
  std::replace(t.begin(), t.end(), ',', '.');
  char* end = nullptr;
  *v = strtod(t.c_str(), &end);
  return end != t.c_str();
}

}  // namespace

bool Shown(const AgentState& s, uint32_t hwnd) {
  const WinRec* w = s.Find(hwnd);
  return w != nullptr && w->visible;
}

bool IsDialog(const WinRec& w) { return IsClass(w, "#32770"); }

std::string Describe(const WinRec& w) {
  std::string kind = IsDialog(w) ? "dialog" : w.owner != 0 ? "owned window" : "window";
  return kind + " " + Quoted(w.text);
}

std::vector<uint32_t> NewWindows(const AgentState& before, const AgentState& after) {
  std::vector<uint32_t> out;
  for (const WinRec* w : after.Tops()) {
    if (IsClass(*w, "#32768") || IsClass(*w, "tooltips_class32")) continue;
    if (w->rect.Width() <= 0 || w->rect.Height() <= 0) continue;
    if (!Shown(before, w->hwnd)) out.push_back(w->hwnd);
  }
  return out;
}

void WindowChecker::CheckStacking(const AgentState& s, const WinRec& w, WindowResult* r) {
  const WinRec* owner = s.Find(w.owner);
  if (owner == nullptr || !owner->visible) {
    NotApplicable("above its owner: the window has no owner on the screen");
    return;
  }
  if (w.xid == 0) {
    r->failures.push_back(Describe(w) + " is not on the X screen");
    return;
  }
  // The window manager frames and stacks the window after the program
  // mapped it: a window seen below its owner gets until the manager has
  // nothing more to do with it.
  auto above = [&] {
    int mine = desk_->StackIndex(w.xid);
    int theirs = desk_->StackIndex(owner->xid);
    return mine >= 0 && mine > theirs;
  };
  if (!above() && !desk_->WaitX(above, 3000))
    r->failures.push_back(Describe(w) + " is stacked below its owner " + Quoted(owner->text));
}

void WindowChecker::CheckTexts(const AgentState& s, const WinRec& w, WindowResult* r) {
  for (const WinRec* c : s.Descendants(w.hwnd)) {
    if (!c->visible) continue;
    FitKind kind = FitKindOf(*c);
    if (kind == FitKind::kNone) continue;
    ++tally_->texts;
    auto combo = s.combos.find(c->hwnd);
    std::string problem = TextFitProblem(*c, combo != s.combos.end() ? &combo->second : nullptr);
    if (!problem.empty())
      r->failures.push_back(Describe(w) + ": " + FitKindName(kind) + " " + Quoted(c->text) + " cut (" + problem +
                            ")");
  }
}

bool WindowChecker::CheckTab(AgentState* s, const WinRec& w_in, WindowResult* r) {
  const WinRec w = w_in;
  std::vector<const WinRec*> all = s->Descendants(w.hwnd);
  auto container = [&](uint32_t parent) {
    if (parent == w.hwnd) return true;
    const WinRec* p = s->Find(parent);
    return p != nullptr && (IsDialog(*p) || (p->ex_style & WS_EX_CONTROLPARENT));
  };
  struct Stop {
    WinRec rec;
    int group = 0;
  };
  std::vector<Stop> stops;
  std::vector<Stop> radios;
  std::map<uint32_t, int> group_of_parent;
  int group = 0;
  for (const WinRec* c : all) {
    if (!container(c->parent)) continue;
    if (c->style & WS_GROUP) ++group;
    if (!c->visible || !c->enabled) continue;
    if (IsRadio(*c)) radios.push_back({*c, group});
    if (c->style & WS_TABSTOP) stops.push_back({*c, group});
  }
  if (stops.empty()) {
    NotApplicable("Tab: no enabled control takes the focus by Tab");
    return true;
  }
  if (!IsDialog(w)) {
    NotApplicable("Tab: not a dialog (Tab moves the focus in dialogs only)");
    return true;
  }
  ++tally_->tab_checks;
  std::set<uint32_t> reached_groups_radio;
  std::set<uint32_t> reached;
  auto note = [&](const AgentState& st, uint32_t focus) {
    for (uint32_t h = focus; h != 0;) {
      reached.insert(h);
      const WinRec* f = st.Find(h);
      h = f != nullptr ? f->parent : 0;
    }
  };
  note(*s, s->focus);
  Over(desk_, w);
  // The Tabs go at once; the program tells every window the focus passed.
  for (size_t i = 0; i < stops.size() + 1; ++i) desk_->Key(XK_Tab);
  if (!desk_->Sync(s)) return false;
  if (!Shown(*s, w.hwnd)) {
    r->failures.push_back(Describe(w) + ": Tab closed the window");
    return true;
  }
  if (getenv("DESKCHECK_DEBUG") != nullptr) {
    fprintf(stderr, "Tab trail:");
    for (uint32_t h : s->trail) {
      const WinRec* f = s->Find(h);
      fprintf(stderr, " %u %s \"%s\"", h, f != nullptr ? f->cls.c_str() : "?", f != nullptr ? f->text.c_str() : "");
    }
    fprintf(stderr, "\n");
  }
  for (uint32_t h : s->trail) {
    if (s->TopOf(h) != w.hwnd && s->Find(h) != nullptr) {
      r->failures.push_back(Describe(w) + ": Tab took the focus out of the window");
      break;
    }
    note(*s, h);
  }
  note(*s, s->focus);
  if (s->trail.empty()) {
    const WinRec* f = s->Find(s->focus);
    if (f != nullptr && IsClass(*f, "Edit") && (f->style & ES_MULTILINE)) {
      NotApplicable("Tab: a text field of several lines keeps Tab as a character");
      return true;
    }
  }
  for (const Stop& st : stops) {
    if (reached.count(st.rec.hwnd)) continue;
    bool radio_done = false;
    if (IsRadio(st.rec))
      for (const Stop& other : radios)
        if (other.group == st.group && other.rec.parent == st.rec.parent && reached.count(other.rec.hwnd))
          radio_done = true;
    if (radio_done) continue;
    r->failures.push_back(Describe(w) + ": Tab never reaches " + st.rec.cls + " " + Quoted(st.rec.text));
  }
  return true;
}

bool WindowChecker::CheckSpins(AgentState* s, uint32_t hwnd, WindowResult* r) {
  std::vector<WinRec> spins;
  for (const WinRec* c : s->Descendants(hwnd))
    if (c->visible && c->enabled && IsClass(*c, "HSpin")) spins.push_back(*c);
  for (const WinRec& spin : spins) {
    // The field's text is the spin's own (its edit inside shows it).
    auto value = [&](const AgentState& st, double* v) {
      const WinRec* now = st.Find(spin.hwnd);
      if (now != nullptr && ParseNumber(now->text, v)) return true;
      for (const WinRec* e : st.Descendants(spin.hwnd))
        if (IsClass(*e, "Edit")) return ParseNumber(e->text, v);
      return false;
    };
    double v0 = 0, v1 = 0, v3 = 0;
    if (getenv("DESKCHECK_DEBUG") != nullptr) {
      fprintf(stderr, "spin %d \"%s\":", spin.id, spin.text.c_str());
      for (const WinRec* e : s->Descendants(spin.hwnd)) fprintf(stderr, " %s \"%s\"", e->cls.c_str(), e->text.c_str());
      fprintf(stderr, "\n");
    }
    if (!value(*s, &v0)) {
      NotApplicable("spin arrows: the field holds no number");
      continue;
    }
    int x = spin.client.right - 3;
    int up = spin.client.top + spin.client.Height() / 4;
    int down = spin.client.bottom - spin.client.Height() / 4 - 1;
    int y = up;
    desk_->Click(x, y);
    if (!desk_->Sync(s)) return false;
    value(*s, &v1);
    if (v1 == v0) {
      y = down;
      desk_->Click(x, y);
      if (!desk_->Sync(s)) return false;
      value(*s, &v1);
    }
    double step = v1 - v0;
    if (step == 0) {
      NotApplicable("spin arrows: the field steps neither way (at its bounds)");
      continue;
    }
    ++tally_->spin_checks;
    desk_->DoubleClickGap(x, y, 120);
    if (!desk_->Sync(s)) return false;
    value(*s, &v3);
    long steps = std::lround((v3 - v1) / step);
    if (steps == 2) continue;
    // Short of two steps: a bound reached on the way stops the field, and
    // then one more click changes nothing.
    double v4 = v3;
    desk_->Click(x, y);
    if (!desk_->Sync(s)) return false;
    value(*s, &v4);
    if (v4 == v3) {
      NotApplicable("spin arrows: the field reached its bound while stepping");
      continue;
    }
    r->failures.push_back("spin field " + std::to_string(spin.id) + ": two clicks 120 ms apart stepped " +
                          std::to_string(steps) + " time(s)");
  }
  return true;
}

bool WindowChecker::Close(AgentState* s, uint32_t hwnd, Leave leave, WindowResult* r, int depth) {
  const WinRec* found = s->Find(hwnd);
  if (found == nullptr) return true;
  const WinRec w = *found;
  std::vector<WinRec> buttons;
  for (const WinRec* c : s->Descendants(hwnd))
    if (c->visible && c->enabled && IsPushButton(*c)) buttons.push_back(*c);
  const WinRec* cancel = nullptr;
  const WinRec* no = nullptr;
  const WinRec* def = nullptr;
  for (const WinRec& b : buttons) {
    if (b.id == IDCANCEL) cancel = &b;
    if (b.id == IDNO) no = &b;
    if ((b.style & 0xF) == BS_DEFPUSHBUTTON && def == nullptr) def = &b;
  }
  // Enter presses the push button that has the focus, else the default.
  for (const WinRec& b : buttons)
    if (b.hwnd == s->focus) def = &b;
  bool ok_only = buttons.size() == 1 && buttons[0].id == IDOK;
  auto follow_up = [&](const AgentState& before) -> bool {
    // What the key opened is checked in turn.
    for (uint32_t h : NewWindows(before, *s)) {
      if (depth >= 3) break;
      if (!CheckAndClose(s, h, Leave::kEsc, r, depth + 1)) return false;
    }
    return true;
  };
  if (leave == Leave::kEnter && IsDialog(w)) {
    if (def != nullptr && EndsWindow(def->id)) {
      ++tally_->key_checks;
      AgentState before = *s;
      Over(desk_, w);
      desk_->Key(XK_Return);
      if (!desk_->Sync(s)) return false;
      bool answered = !Shown(*s, hwnd) || !NewWindows(before, *s).empty();
      if (!answered) {
        // The button itself may do nothing here (Open with no name
        // typed): Enter is wrong only where a click on it does more.
        WinRec button = *def;
        desk_->Click(button.client.CenterX(), button.client.CenterY());
        if (!desk_->Sync(s)) return false;
        bool clicked = !Shown(*s, hwnd) || !NewWindows(before, *s).empty();
        if (clicked) r->failures.push_back(Describe(w) + ": Enter did not press " + Quoted(button.text));
      }
      if (!follow_up(before)) return false;
    } else {
      NotApplicable("Enter: no default button that ends or answers the window");
    }
  }
  if (Shown(*s, hwnd) && IsDialog(w)) {
    if (cancel != nullptr || ok_only) {
      ++tally_->key_checks;
      AgentState before = *s;
      Over(desk_, w);
      desk_->Key(XK_Escape);
      if (!desk_->Sync(s)) return false;
      if (Shown(*s, hwnd))
        r->failures.push_back(Describe(w) + ": Esc did not close it as " +
                              Quoted(cancel != nullptr ? cancel->text : "OK") + " does");
      if (!follow_up(before)) return false;
    } else {
      NotApplicable("Esc: the dialog has no Cancel button");
    }
  } else if (Shown(*s, hwnd)) {
    NotApplicable("Esc and Enter: not a dialog (no OK or Cancel buttons)");
  }
  if (!Shown(*s, hwnd)) return true;
  // Closed as a user would who gives up on the keys: Cancel, else No (a
  // question of Yes and No alone has no close box and ignores Esc), else
  // the window manager's close box.
  if (cancel != nullptr) {
    desk_->Click(cancel->client.CenterX(), cancel->client.CenterY());
  } else if (no != nullptr) {
    desk_->Click(no->client.CenterX(), no->client.CenterY());
  } else {
    const WinRec* now = s->Find(hwnd);
    desk_->AskToClose(now != nullptr ? now->xid : w.xid);
  }
  AgentState before = *s;
  if (!desk_->Sync(s)) return false;
  if (!follow_up(before)) return false;
  if (Shown(*s, hwnd)) r->failures.push_back(Describe(w) + " cannot be closed (Cancel, close box)");
  return true;
}

bool WindowChecker::CheckAndClose(AgentState* s, uint32_t hwnd, Leave leave, WindowResult* r, int depth) {
  const WinRec* found = s->Find(hwnd);
  if (found == nullptr) return true;
  const WinRec w = *found;
  ++tally_->windows;
  r->opened.push_back((depth > 0 ? "then " : "") + Describe(w));
  CheckStacking(*s, w, r);
  // The same window with the same controls (the same dialog opened again
  // from another command or state) has its texts, Tab order and spin
  // fields surveyed once; its place, Esc and Enter every time.
  std::string key = w.cls + "\x01" + w.text;
  for (const WinRec* c : s->Descendants(hwnd))
    if (c->visible) key += "\x01" + c->cls + ":" + std::to_string(c->id) + ":" + c->text;
  bool first = surveyed_.insert(key).second;
  if (first) {
    CheckTexts(*s, w, r);
    if (!CheckTab(s, w, r)) return false;
  }
  if (!Shown(*s, hwnd)) return true;
  if (first && leave == Leave::kEsc && !CheckSpins(s, hwnd, r)) return false;
  if (!Shown(*s, hwnd)) return true;
  return Close(s, hwnd, leave, r, depth);
}

}  // namespace deskcheck
