// The database program under the check: a database named on the command
// line opens in a form window with its default form. The mode buttons and
// the form's boxes are drawn by the program, not windows: the program
// tells where it drew them (the test agent's drawn parts), and the check
// clicks there as a user does. A selection is made as a user makes it: a
// click on blank form (nothing), a click in a box (one box), Ctrl+A in
// Forms mode (several boxes; in the data modes Ctrl+A after the click, which
// is what the user gets there).
#include "devtools/deskcheck/base_program.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace deskcheck {

namespace {

constexpr int kModeButtonFirst = 100;
constexpr const char* kModeNames[] = {"Forms", "Query", "Browse", "Update"};
constexpr const char* kSelections[] = {"nothing selected", "one box selected", "several boxes selected"};

uint32_t FrameOf(const AgentState& s) {
  for (const WinRec* w : s.Tops())
    for (const MenuEntry& e : s.bar)
      if (e.hwnd == w->hwnd) return w->hwnd;
  return 0;
}

// The form window: the window whose mode buttons are drawn in it.
const WinRec* FormWindow(const AgentState& s) {
  for (const DrawnPart& p : s.parts)
    if (p.kind == "button" && p.id == kModeButtonFirst) {
      const WinRec* w = s.Find(p.hwnd);
      if (w != nullptr && w->visible) return w;
    }
  return nullptr;
}

const DrawnPart* Button(const AgentState& s, uint32_t form, int id) { return s.Part(form, "button", id); }

int CurrentMode(const AgentState& s, uint32_t form) {
  for (int m = 0; m < 4; ++m) {
    const DrawnPart* b = Button(s, form, kModeButtonFirst + m);
    if (b != nullptr && b->state == 1) return m;
  }
  return -1;
}

bool Inside(const Box& b, int x, int y) { return x > b.left && x < b.right && y > b.top && y < b.bottom; }

// The form area a user can click in: the client area without the scroll
// bars and the tool and mode strips.
Box FormArea(const AgentState& s, const WinRec& form) {
  Box b = form.client;
  for (const DrawnPart& p : s.parts) {
    if (p.hwnd != form.hwnd || p.kind != "button") continue;
    if (p.id >= 150 && p.rect.right < b.left + 80) b.left = std::max(b.left, p.rect.right + 4);
    if (p.id >= kModeButtonFirst && p.id < kModeButtonFirst + 4) b.top = std::max(b.top, p.rect.bottom + 4);
  }
  b.right -= 20;
  b.bottom -= 20;
  return b;
}

// A point on blank form: in the form area, in no box or table.
bool BlankPoint(const AgentState& s, const WinRec& form, int* x, int* y) {
  Box area = FormArea(s, form);
  for (int dy = 10; dy < area.Height(); dy += 23) {
    for (int dx = 10; dx < area.Width(); dx += 37) {
      int px = area.right - dx, py = area.bottom - dy;
      bool free = true;
      for (const DrawnPart& p : s.parts)
        if (p.hwnd == form.hwnd && (p.kind == "box" || p.kind == "table") &&
            Inside(Box{p.rect.left - 6, p.rect.top - 6, p.rect.right + 6, p.rect.bottom + 6}, px, py))
          free = false;
      if (free) {
        *x = px;
        *y = py;
        return true;
      }
    }
  }
  return false;
}

// A data box whose middle shows in the form area (not a structure's: a
// click there in the data modes hands it to the drawing program).
const DrawnPart* TextBox(const AgentState& s, const WinRec& form, int skip = 0) {
  Box area = FormArea(s, form);
  for (const DrawnPart& p : s.parts) {
    if (p.hwnd != form.hwnd || p.kind != "box" || strcasecmp(p.text.c_str(), "MOL") == 0) continue;
    if (!Inside(area, p.rect.CenterX(), p.rect.CenterY())) continue;
    if (skip-- > 0) continue;
    return &p;
  }
  return nullptr;
}

bool IsDialogWindow(const WinRec& w) { return strcasecmp(w.cls.c_str(), "#32770") == 0; }

}  // namespace

const WinRec* BaseFormWindow(const AgentState& s) { return FormWindow(s); }
int BaseFormMode(const AgentState& s, uint32_t form) { return CurrentMode(s, form); }
uint32_t BaseFrame(const AgentState& s) { return FrameOf(s); }

void DumpState(const AgentState& s) {
  if (getenv("DESKCHECK_DUMP") == nullptr) return;
  for (const WinRec& w : s.windows)
    fprintf(stderr, "win %u parent %u owner %u vis %d cls %s id %d rect %d,%d-%d,%d text \"%s\"\n", w.hwnd, w.parent,
            w.owner, w.visible, w.cls.c_str(), w.id, w.rect.left, w.rect.top, w.rect.right, w.rect.bottom,
            w.text.c_str());
  for (const DrawnPart& p : s.parts)
    fprintf(stderr, "part %u %s %d rect %d,%d-%d,%d state %d \"%s\"\n", p.hwnd, p.kind.c_str(), p.id, p.rect.left,
            p.rect.top, p.rect.right, p.rect.bottom, p.state, p.text.c_str());
}

bool SetBaseMode(Session* s, int mode) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const WinRec* form = FormWindow(s->state);
    if (form == nullptr) return false;
    if (CurrentMode(s->state, form->hwnd) == mode) return true;
    const DrawnPart* b = Button(s->state, form->hwnd, kModeButtonFirst + mode);
    if (b == nullptr) return false;
    AgentState before = s->state;
    s->desk->Click(b->rect.CenterX(), b->rect.CenterY());
    if (!s->Sync()) return false;
    // A question on the way (the update to end): answered as its default
    // button says.
    for (const uint32_t h : NewWindows(before, s->state)) {
      const WinRec* w = s->state.Find(h);
      if (w == nullptr || !IsDialogWindow(*w)) continue;
      s->desk->MoveTo(w->client.left + 4, w->client.top + 4);
      s->desk->Key(XK_Return);
      if (!s->Sync()) return false;
    }
  }
  const WinRec* form = FormWindow(s->state);
  return form != nullptr && CurrentMode(s->state, form->hwnd) == mode;
}

Program BaseProgram(const std::vector<int>& modes) {
  Program p;
  p.name = "vokabase";
  for (int m : modes)
    for (const char* sel : kSelections) p.states.push_back(std::string(kModeNames[m]) + ", " + sel);
  p.frame = FrameOf;
  p.usable = [](const AgentState& s) { return FormWindow(s) != nullptr; };
  p.prepare = [](Session* s) {
    // The database named on the command line opens in a form window once
    // the program has come up.
    for (int i = 0; i < 100 && FormWindow(s->state) == nullptr; ++i)
      if (!s->Sync()) return false;
    DumpState(s->state);
    return FormWindow(s->state) != nullptr;
  };
  p.select = [modes](Session* s, int state) {
    int mode = modes[static_cast<size_t>(state / 3)];
    int sel = state % 3;
    if (!SetBaseMode(s, mode)) return false;
    const WinRec* found = FormWindow(s->state);
    if (found == nullptr) return false;
    WinRec form = *found;
    int x = 0, y = 0;
    // Blank form first: whatever was selected is let go.
    if (BlankPoint(s->state, form, &x, &y)) s->desk->Click(x, y);
    if (sel > 0) {
      if (!s->Sync()) return false;
      const DrawnPart* box = TextBox(s->state, form);
      if (box != nullptr) s->desk->Click(box->rect.CenterX(), box->rect.CenterY());
      if (sel == 2) {
        if (!s->Sync()) return false;
        s->desk->Key(XK_a, XK_Control_L);
      }
    }
    bool ok = s->Sync();
    if (getenv("DESKCHECK_SHOT") != nullptr) s->desk->Shot(s->folder, "select" + std::to_string(state));
    return ok;
  };
  p.leave = [](int state) { return state % 3 == 1 ? Leave::kEnter : Leave::kEsc; };
  return p;
}

}  // namespace deskcheck
