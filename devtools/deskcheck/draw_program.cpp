// The drawing program under the check: a reaction file opened from the
// command line (atoms, bonds, a reaction arrow), a text typed with the
// text tool, and a template page open. Selections are made as a user
// makes them: a click on something drawn (one object), Ctrl+A (several),
// a click on blank paper (nothing), each with the lasso tool.
#include "devtools/deskcheck/draw_program.h"

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <strings.h>

namespace deskcheck {

namespace {

// Tool palette buttons carry their tool's number.
constexpr int kLassoTool = 1128;
constexpr int kTextTool = 1010;

uint32_t FrameOf(const AgentState& s) {
  for (const WinRec* w : s.Tops()) {
    for (const MenuEntry& e : s.bar)
      if (e.hwnd == w->hwnd) return w->hwnd;
  }
  return 0;
}

// The sketch window the walk works in: the one showing the fixture, else
// the first one shown.
const WinRec* SketchWindow(const AgentState& s, const std::string& title) {
  const WinRec* first = nullptr;
  for (const WinRec& w : s.windows) {
    if (!w.visible || strcasecmp(w.cls.c_str(), "VLTR_CHILD") != 0) continue;
    if (strcasecmp(w.text.c_str(), title.c_str()) == 0) return &w;
    if (first == nullptr) first = &w;
  }
  return first;
}

const WinRec* Tool(const AgentState& s, const WinRec& sketch, int id) {
  for (const WinRec* c : s.Descendants(sketch.hwnd))
    if (c->id == id && c->visible) return c;
  return nullptr;
}

// The paper: the sketch window's client area right and below its palettes.
Box Paper(const AgentState& s, const WinRec& sketch) {
  Box b = sketch.client;
  for (const WinRec* c : s.Descendants(sketch.hwnd)) {
    if (!c->visible) continue;
    if (c->rect.left - b.left < 80 && c->rect.right + 2 > b.left) b.left = std::max(b.left, c->rect.right + 6);
    if (c->rect.top - b.top < 80 && c->rect.bottom + 2 > b.top && c->rect.left > b.left)
      b.top = std::max(b.top, c->rect.bottom + 6);
  }
  b.right -= 20;  // the scroll bars
  b.bottom -= 20;
  return b;
}

void Dump(const AgentState& s) {
  if (getenv("DESKCHECK_DUMP") == nullptr) return;
  for (const WinRec& w : s.windows)
    fprintf(stderr, "win %u parent %u owner %u vis %d cls %s id %d rect %d,%d-%d,%d text \"%s\"\n", w.hwnd, w.parent,
            w.owner, w.visible, w.cls.c_str(), w.id, w.rect.left, w.rect.top, w.rect.right, w.rect.bottom,
            w.text.c_str());
}

bool UseTool(Session* s, const WinRec& sketch, int id) {
  const WinRec* b = Tool(s->state, sketch, id);
  if (b == nullptr) return false;
  s->desk->Click(b->client.CenterX(), b->client.CenterY());
  return true;
}

// The template page opened (it stays over the frame it belongs to) is
// dragged by its title bar below the frame, as a user moves it off the
// menu bar and the drawing; the page stays open and in view.
bool MovePageAside(Session* s, const AgentState& before) {
  const WinRec* frame = s->Frame();
  if (frame == nullptr) return false;
  Box below = frame->rect;
  const WinRec* page = nullptr;
  for (const WinRec* w : s->state.Tops()) {
    const WinRec* old = before.Find(w->hwnd);
    if (w->hwnd != s->frame && w->owner == s->frame && (old == nullptr || !old->visible)) page = w;
  }
  if (page == nullptr) {
    fprintf(stderr, "deskcheck: no template page came up\n");
    return false;
  }
  uint32_t hwnd = page->hwnd;
  int x = 0, y = 0;
  if (!s->desk->TitleBarPoint(page->xid, &x, &y)) {
    fprintf(stderr, "deskcheck: the template page has no title bar to drag\n");
    return false;
  }
  int dy = below.bottom + 30 - y;
  if (getenv("DESKCHECK_DEBUG") != nullptr)
    fprintf(stderr, "page %d,%d-%d,%d client %d,%d-%d,%d: drag %d,%d by %d\n", page->rect.left, page->rect.top,
            page->rect.right, page->rect.bottom, page->client.left, page->client.top, page->client.right,
            page->client.bottom, x, y, dy);
  s->desk->Drag(x, y, x, y + dy);
  for (int i = 0; i < 50; ++i) {
    if (!s->Sync()) return false;
    const WinRec* now = s->state.Find(hwnd);
    if (now == nullptr) return false;
    if (now->client.top > below.bottom) return true;
    s->desk->MoveTo(x, y + dy);
  }
  fprintf(stderr, "deskcheck: the template page did not move aside\n");
  s->desk->Shot(s->folder, "page-not-moved");
  return false;
}

}  // namespace

Program DrawProgram(const std::string& fixture) {
  Program p;
  p.name = "vokadraw";
  p.states = {"nothing selected", "one object selected", "several selected"};
  p.frame = FrameOf;
  std::string title = fixture.substr(fixture.find_last_of('/') + 1);
  for (char& c : title) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // The page opened and the window the drawing came up in (a reaction
  // file is read into a new untitled window).
  auto page = std::make_shared<std::string>();
  auto drawing = std::make_shared<std::string>();
  p.prepare = [title, page, drawing](Session* s) {
    // The start file is read once the program has come up: its drawing
    // shows on the paper.
    const WinRec* found = nullptr;
    for (int i = 0; i < 100; ++i) {
      found = SketchWindow(s->state, title);
      int x, y;
      if (found != nullptr) {
        Box b = Paper(s->state, *found);
        if (s->desk->FindInk(b.left, b.top, b.right, b.bottom, &x, &y)) break;
      }
      if (!s->Sync()) return false;
    }
    Dump(s->state);
    if (found == nullptr) return false;
    *drawing = found->text;
    WinRec sketch = *found;
    Box paper = Paper(s->state, sketch);
    // A text, typed with the text tool low on the paper.
    if (!UseTool(s, sketch, kTextTool)) return false;
    s->desk->Click(paper.left + 40, paper.bottom - 40);
    if (!s->Sync()) return false;
    s->desk->Type("Yield 85");
    UseTool(s, sketch, kLassoTool);
    if (!s->Sync()) return false;
    // A template page, from the Templates menu's first page.
    std::vector<MenuEntry> items;
    std::string missing;
    if (!s->OpenPath({"Templates"}, &items, &missing)) return false;
    for (const MenuEntry& e : items) {
      if (getenv("DESKCHECK_DUMP") != nullptr) fprintf(stderr, "template item %s\n", e.text.c_str());
      if (e.Separator() || e.Grayed() || e.sub || e.text.empty() || e.text.find("...") != std::string::npos) continue;
      AgentState before = s->state;
      *page = PlainMenuText(e.text);
      s->desk->Click(e.rect.CenterX(), e.rect.CenterY());
      if (!s->Sync()) return false;
      return MovePageAside(s, before);
    }
    s->CloseMenus();
    fprintf(stderr, "deskcheck: the Templates menu lists no page\n");
    return false;
  };
  p.select = [title](Session* s, int state) {
    const WinRec* found = SketchWindow(s->state, title);
    if (found == nullptr) return true;  // no sketch window left: nothing to select in
    WinRec sketch = *found;
    Box paper = Paper(s->state, sketch);
    UseTool(s, sketch, kLassoTool);
    // Blank paper first: whatever was selected is let go.
    s->desk->Click(paper.right - 30, paper.bottom - 20);
    if (state == 1) {
      if (!s->Sync()) return false;
      int x = 0, y = 0;
      // The text typed low on the paper: its first stroke.
      int top = paper.top + paper.Height() * 3 / 4;
      if (s->desk->FindInk(paper.left, top, paper.right, paper.bottom, &x, &y)) s->desk->Click(x + 1, y + 2);
    } else if (state == 2) {
      s->desk->MoveTo(paper.CenterX(), paper.CenterY());
      s->desk->Key(XK_a, XK_Control_L);
    }
    bool ok = s->Sync();
    if (getenv("DESKCHECK_SHOT") != nullptr) s->desk->Shot(s->folder, "select" + std::to_string(state));
    return ok;
  };
  p.leave = [](int state) { return state == 1 ? Leave::kEnter : Leave::kEsc; };
  p.intact = [page, drawing](Session* s) {
    // The drawing's window with something drawn in it, and the page.
    const WinRec* sketch = SketchWindow(s->state, *drawing);
    bool debug = getenv("DESKCHECK_DEBUG") != nullptr;
    if (sketch == nullptr || strcasecmp(sketch->text.c_str(), drawing->c_str()) != 0) {
      if (debug) fprintf(stderr, "not intact: no window %s\n", drawing->c_str());
      return false;
    }
    Box b = Paper(s->state, *sketch);
    int x, y;
    if (!s->desk->FindInk(b.left, b.top, b.right, b.bottom, &x, &y)) {
      if (debug) fprintf(stderr, "not intact: nothing drawn\n");
      return false;
    }
    for (const WinRec* w : s->state.Tops())
      if (w->owner == s->frame && w->text == *page) return true;
    if (debug) fprintf(stderr, "not intact: no page %s\n", page->c_str());
    return false;
  };
  return p;
}

}  // namespace deskcheck
