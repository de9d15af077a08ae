// The table-box check of the database program. The table is drawn with
// the table tool on blank form, its columns chosen in Table Properties
// with the mouse and keys (the field tree stepped with the arrow keys, the
// Replace, Add and Delete buttons clicked): MOL in place of "(no field)",
// MolWt and Smiles added, MolWt removed. Then on the screen every column
// the program laid out lies within the table's frame and nothing is drawn
// right of the frame; on the page File > Print writes (the platform's
// printer writes a PDF), every column's label is printed, within the
// table's frame.
#include "devtools/deskcheck/base_program.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace deskcheck {

namespace {

constexpr int kSelectTool = 150;
constexpr int kTableTool = 152;
constexpr int kModeButtonFirst = 100;
constexpr int kTree = 110, kColumns = 111, kAdd = 113, kDelete = 114, kReplace = 115;
constexpr int kOk = 1;

const WinRec* FormOf(const AgentState& s) {
  for (const DrawnPart& p : s.parts)
    if (p.kind == "button" && p.id == kModeButtonFirst) return s.Find(p.hwnd);
  return nullptr;
}


const WinRec* Child(const AgentState& s, uint32_t top, int id) {
  for (const WinRec* c : s.Descendants(top))
    if (c->id == id && c->visible) return c;
  return nullptr;
}

const WinRec* DialogTitled(const AgentState& s, const std::string& title) {
  for (const WinRec* w : s.Tops())
    if (strcasecmp(w->cls.c_str(), "#32770") == 0 && w->text == title) return w;
  return nullptr;
}

bool Overlaps(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct Word {
  double x0, y0, x1, y1;
  std::string text;
};

// The words of the page with their boxes (points), as pdftotext finds them.
std::vector<Word> PageWords(const std::string& pdf, const std::string& work) {
  std::string html = work + "/page-words.html";
  std::string cmd = "pdftotext -bbox '" + pdf + "' '" + html + "' 2>/dev/null";
  std::vector<Word> out;
  if (std::system(cmd.c_str()) != 0) return out;
  std::ifstream in(html);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find("<word ");
    if (at == std::string::npos) continue;
    Word w{};
    auto num = [&](const char* key) {
      size_t k = line.find(key, at);
      return k == std::string::npos ? 0.0 : atof(line.c_str() + k + strlen(key) + 2);
    };
    w.x0 = num("xMin");
    w.y0 = num("yMin");
    w.x1 = num("xMax");
    w.y1 = num("yMax");
    size_t open = line.find('>', at), close = line.find("</word>", at);
    if (open == std::string::npos || close == std::string::npos) continue;
    w.text = line.substr(open + 1, close - open - 1);
    out.push_back(w);
  }
  return out;
}

// The page as a grey picture, one pixel a point.
struct Gray {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  bool Dark(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && px[size_t(y) * size_t(w) + size_t(x)] < 128; }
};

bool PagePicture(const std::string& pdf, const std::string& work, Gray* g) {
  std::string base = work + "/page";
  std::string cmd = "pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + base + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> g->w >> g->h >> maxval;
  in.get();
  if (magic != "P5" || g->w <= 0 || g->h <= 0 || maxval != 255) return false;
  g->px.resize(size_t(g->w) * size_t(g->h));
  in.read(reinterpret_cast<char*>(g->px.data()), static_cast<std::streamsize>(g->px.size()));
  return static_cast<bool>(in);
}

// The longest dark run on row y through x (its ends in *l, *r).
int RunThrough(const Gray& g, int x, int y, int* l, int* r) {
  if (!g.Dark(x, y)) return 0;
  int a = x, b = x;
  while (g.Dark(a - 1, y) || g.Dark(a - 2, y)) --a;
  while (g.Dark(b + 1, y) || g.Dark(b + 2, y)) ++b;
  *l = a;
  *r = b;
  return b - a + 1;
}

struct Checks {
  Tally* tally;
  int failures = 0;
  void Line(const std::string& what, const std::vector<std::string>& faults) {
    ++tally->commands;
    failures += static_cast<int>(faults.size());
    tally->failures += static_cast<int>(faults.size());
    printf("vokabase [tables] %s: %s\n", what.c_str(), faults.empty() ? "ok" : "FAIL");
    for (const std::string& f : faults) printf("    FAIL %s\n", f.c_str());
    fflush(stdout);
  }
};

bool Press(Session* s, const WinRec& control) {
  s->desk->Click(control.client.CenterX(), control.client.CenterY());
  return s->Sync();
}

// Steps the field tree's caret by keys: the tree has the focus.
bool TreeKeys(Session* s, const WinRec& tree, const std::vector<unsigned long>& keys) {
  s->desk->MoveTo(tree.client.CenterX(), tree.client.CenterY());
  for (unsigned long k : keys) s->desk->Key(k);
  return s->Sync();
}

}  // namespace

int CheckTableBoxes(Session* s, Tally* tally, const std::function<bool()>& login) {
  Checks c{tally};
  Desk* desk = s->desk;
  std::string why;
  if (!desk->Launch(s->argv, s->folder, s->home, s->log, &why) || !s->Sync()) {
    c.Line("start", {"the program did not come up " + why});
    return c.failures;
  }
  for (int i = 0; i < 100 && FormOf(s->state) == nullptr; ++i) {
    if (login) login();
    if (!s->Sync()) break;
  }
  s->frame = 0;
  for (const WinRec* w : s->state.Tops())
    for (const MenuEntry& e : s->state.bar)
      if (e.hwnd == w->hwnd && s->frame == 0) s->frame = w->hwnd;
  if (FormOf(s->state) == nullptr || !SetBaseMode(s, 0)) {
    c.Line("start", {"no form window in Forms mode"});
    return c.failures;
  }
  WinRec form = *FormOf(s->state);
  DumpState(s->state);

  // Blank form for a table of 360 x 150 pixels: right of the tool strip,
  // below the mode strip, clear of every box; the form scrolled down with
  // Page Down until there is such a place.
  Box place{};
  bool found = false;
  for (int page = 0; page < 4 && !found; ++page) {
  if (page > 0) {
    // A click in the vertical scroll bar's trough below its thumb.
    desk->Click(form.client.right + (form.rect.right - form.client.right) / 2, form.client.bottom - 30);
    if (!s->Sync()) return c.failures + 1;
  }
  if (page == 2) {
    // At the form's end: its last two boxes (Registered, Comment) make
    // room, each clicked and deleted with Del.
    for (int k = 0; k < 2; ++k) {
      const DrawnPart* last = nullptr;
      for (const DrawnPart& p : s->state.parts)
        if (p.hwnd == form.hwnd && p.kind == "box" && (last == nullptr || p.rect.top > last->rect.top)) last = &p;
      if (last == nullptr || last->rect.bottom > form.client.bottom) break;
      desk->Click(last->rect.CenterX(), last->rect.CenterY());
      desk->Key(XK_Delete);
      if (!s->Sync()) return c.failures + 1;
    }
  }
  Box area = form.client;
  for (const DrawnPart& p : s->state.parts)
    if (p.hwnd == form.hwnd && p.kind == "button") {
      if (p.id >= 150 && p.rect.right < area.left + 80) area.left = std::max(area.left, p.rect.right + 8);
      if (p.id >= kModeButtonFirst && p.id < kModeButtonFirst + 4) area.top = std::max(area.top, p.rect.bottom + 8);
    }
  area.right -= 24;
  area.bottom -= 24;
  for (int y = area.top + 10; !found && y + 150 < area.bottom; y += 20)
    for (int x = area.right - 360 - 160; !found && x >= area.left + 10; x -= 20) {
      Box t{x, y, x + 360, y + 150};
      Box room{x - 12, y - 12, x + 360 + 160, y + 150 + 12};  // room right of it stays blank
      bool free = room.right <= area.right;
      for (const DrawnPart& p : s->state.parts)
        if (p.hwnd == form.hwnd && (p.kind == "box" || p.kind == "table") && Overlaps(room, p.rect)) free = false;
      if (free) {
        place = t;
        found = true;
      }
    }
  }
  if (!found) {
    if (getenv("DESKCHECK_SHOT") != nullptr) desk->Shot(s->folder, "no-room");
    DumpState(s->state);
    c.Line("Table tool", {"no blank form for a table in the window"});
    return c.failures;
  }
  const DrawnPart* tool = s->state.Part(form.hwnd, "button", kTableTool);
  if (tool == nullptr) {
    c.Line("Table tool", {"the table tool is not in the Forms palette"});
    return c.failures;
  }
  desk->Click(tool->rect.CenterX(), tool->rect.CenterY());
  if (!s->Sync()) return c.failures + 1;
  desk->Drag(place.left, place.top, place.right, place.bottom);
  if (!s->Sync()) return c.failures + 1;
  const DrawnPart* table = s->state.Part(form.hwnd, "table", -1);
  if (table == nullptr) {
    c.Line("Table tool", {"a drag with the table tool drew no table"});
    return c.failures;
  }
  c.Line("Table tool", {});
  const DrawnPart* select = s->state.Part(form.hwnd, "button", kSelectTool);
  if (select != nullptr) desk->Click(select->rect.CenterX(), select->rect.CenterY());
  if (!s->Sync()) return c.failures + 1;
  Box drawn = s->state.Part(form.hwnd, "table", -1)->rect;

  // Table Properties, by a double click on the table; steps runs in it,
  // then OK is clicked.
  auto properties = [&](const std::string& what, const std::function<void(uint32_t)>& steps) {
    const DrawnPart* now = s->state.Part(form.hwnd, "table", -1);
    if (now == nullptr) return false;
    desk->DoubleClickGap(now->rect.CenterX(), now->rect.CenterY(), 40);
    if (!s->Sync()) return false;
    const WinRec* dlg = DialogTitled(s->state, "Table Properties");
    if (dlg == nullptr) {
      c.Line(what, {"a double click on the table opened no Table Properties"});
      return false;
    }
    uint32_t d = dlg->hwnd;
    for (int id : {kTree, kAdd, kReplace, kDelete, kColumns, kOk})
      if (Child(s->state, d, id) == nullptr) {
        c.Line(what, {"control " + std::to_string(id) + " of Table Properties is not shown"});
        return false;
      }
    steps(d);
    if (getenv("DESKCHECK_SHOT") != nullptr) desk->Shot(s->folder, "table-properties");
    const WinRec* ok = Child(s->state, d, kOk);
    if (ok == nullptr || !Press(s, *ok) || DialogTitled(s->state, "Table Properties") != nullptr) {
      c.Line(what, {"OK did not close Table Properties"});
      return false;
    }
    c.Line(what, {});
    return true;
  };
  // Back to the field tree as a user does it (Shift+Tab): its caret item
  // stays.
  auto refocus = [&](uint32_t d) {
    for (int i = 0; i < 8; ++i) {
      const WinRec* now = Child(s->state, d, kTree);
      if (now == nullptr || s->state.focus == now->hwnd) return true;
      s->desk->MoveTo(now->client.CenterX(), now->client.CenterY());
      s->desk->Key(XK_Tab, XK_Shift_L);
      if (!s->Sync()) return false;
    }
    return false;
  };
  auto press = [&](uint32_t d, int id) {
    const WinRec* b = Child(s->state, d, id);
    if (b != nullptr) Press(s, *b);
  };

  // The columns on the screen, in Forms mode.
  auto screen = [&](const std::string& want, bool fresh) {
    std::vector<std::string> faults;
    form = *FormOf(s->state);
    const DrawnPart* after = s->state.Part(form.hwnd, "table", -1);
    if (after == nullptr) {
      c.Line("table on the screen: " + want, {"the table is gone"});
      return;
    }
    Box frame = after->rect;
    std::string got;
    int last_right = frame.left;
    for (const DrawnPart& col : s->state.parts) {
      if (col.hwnd != form.hwnd || col.kind != "column" || col.id / 1000 != after->id) continue;
      got += (got.empty() ? "" : ",") + col.text;
      last_right = std::max(last_right, col.rect.right);
      if (col.rect.left < frame.left - 1 || col.rect.right > frame.right + 1)
        faults.push_back("column " + col.text + " lies at x " + std::to_string(col.rect.left) + "-" +
                         std::to_string(col.rect.right) + ", outside the table's frame " +
                         std::to_string(frame.left) + "-" + std::to_string(frame.right));
    }
    if (strcasecmp(got.c_str(), want.c_str()) != 0) faults.push_back("the columns are " + got + ", not " + want);
    // Its left edge stays where it was drawn; its width is its columns'
    // (a table whose columns were chosen new shares the width drawn among
    // them; one that had columns grows or shrinks by what was added or
    // deleted).
    if (std::abs(frame.left - drawn.left) > 2 || (fresh && std::abs(frame.right - drawn.right) > 2))
      faults.push_back("the table's frame moved from x " + std::to_string(drawn.left) + "-" +
                       std::to_string(drawn.right) + " to " + std::to_string(frame.left) + "-" +
                       std::to_string(frame.right));
    if (std::abs(last_right - frame.right) > 2)
      faults.push_back("the columns end at x " + std::to_string(last_right) + ", the table's frame at " +
                       std::to_string(frame.right));
    // Let go of the table (its handles stand outside its frame); then
    // nothing may be drawn right of it.
    desk->Click(std::min(frame.right + 100, form.client.right - 30), std::min(frame.bottom + 30, form.client.bottom - 30));
    s->Sync();
    int ix, iy;
    if (desk->FindInk(frame.right + 3, frame.top, frame.right + 150, frame.bottom, &ix, &iy))
      faults.push_back("something is drawn right of the table's frame, at " + std::to_string(ix) + "," +
                       std::to_string(iy));
    if (getenv("DESKCHECK_SHOT") != nullptr) desk->Shot(s->folder, "table-" + want);
    c.Line("table on the screen (Forms mode): " + want, faults);
  };

  // The columns on the printed page: File > Print in Browse mode.
  auto printed = [&](const std::vector<std::string>& labels) {
    std::string want;
    for (const std::string& l : labels) want += (want.empty() ? "" : ",") + l;
    std::string what = "table on the printed page (Browse mode, File > Print): " + want;
    std::vector<std::string> faults;
    SetBaseMode(s, 2);
    std::string printDir = s->home + "/print";
    std::filesystem::remove_all(printDir);
    std::vector<MenuEntry> items;
    std::string missing;
    if (s->OpenPath({"File"}, &items, &missing)) {
      for (const MenuEntry& e : items)
        if (PlainMenuText(e.text) == "Print...") desk->Click(e.rect.CenterX(), e.rect.CenterY());
      s->Sync();
      const WinRec* print = DialogTitled(s->state, "Print");
      if (print != nullptr) {
        desk->MoveTo(print->client.left + 4, print->client.top + 4);
        desk->Key(XK_Return);
        s->Sync();
      }
    }
    SetBaseMode(s, 0);
    std::string pdf;
    if (std::filesystem::exists(printDir))
      for (const auto& entry : std::filesystem::directory_iterator(printDir))
        if (entry.path().extension() == ".pdf") pdf = entry.path().string();
    Gray page;
    if (pdf.empty() || !PagePicture(pdf, s->folder, &page)) {
      c.Line(what, {"File > Print wrote no page that can be read"});
      return;
    }
    std::vector<Word> words = PageWords(pdf, s->folder);
    // The table's header: a line with every column's label on it.
    const Word* first = nullptr;
    for (const Word& w : words) {
      if (strcasecmp(w.text.c_str(), labels[0].c_str()) != 0) continue;
      size_t seen = 0;
      for (const std::string& l : labels)
        for (const Word& o : words)
          if (strcasecmp(o.text.c_str(), l.c_str()) == 0 && std::abs(o.y0 - w.y0) < 3) {
            ++seen;
            break;
          }
      if (seen == labels.size()) first = &w;
    }
    if (first == nullptr) {
      faults.push_back("the column labels " + want + " are not printed on one line");
    } else {
      // The table's frame: the dark line above the header, through the
      // first label's column.
      int x = static_cast<int>(first->x0 + 1), l = 0, r = 0, len = 0;
      for (int y = static_cast<int>(first->y0) - 1; y > static_cast<int>(first->y0) - 30 && len < 40; --y)
        len = RunThrough(page, x, y, &l, &r);
      if (len < 40) {
        faults.push_back("no frame line above the printed table's header");
      } else {
        for (const Word& w : words) {
          if (w.y0 < first->y0 - 2 || w.y0 > first->y0 + 2) continue;
          if (w.x1 > r + 1 || w.x0 < l - 1)
            faults.push_back("the printed label \"" + w.text + "\" lies at x " + std::to_string(int(w.x0)) + "-" +
                             std::to_string(int(w.x1)) + ", outside the table's frame " + std::to_string(l) + "-" +
                             std::to_string(r));
        }
      }
    }
    c.Line(what, faults);
  };

  // MOL in place of "(no field)" (the tree's first item; the root next,
  // its fields ID, MOL, NSC, MolWt, Smiles... under it), MolWt and Smiles
  // added.
  if (!properties("Table Properties: MOL for (no field), MolWt and Smiles added", [&](uint32_t d) {
        WinRec t = *Child(s->state, d, kTree);
        desk->Click(t.client.left + 30, t.client.top + 6);
        s->Sync();
        TreeKeys(s, t, {XK_Home, XK_Down, XK_Right, XK_Down, XK_Down});  // MOL
        press(d, kReplace);
        refocus(d);
        TreeKeys(s, t, {XK_Down, XK_Down});  // MolWt
        press(d, kAdd);
        refocus(d);
        TreeKeys(s, t, {XK_Down});  // Smiles
        press(d, kAdd);
      }))
    return c.failures;
  screen("MOL,MolWt,Smiles", true);
  printed({"MOL", "MolWt", "Smiles"});
  // MolWt, the second column, deleted.
  if (!properties("Table Properties: MolWt deleted", [&](uint32_t d) {
        WinRec l = *Child(s->state, d, kColumns);
        desk->Click(l.client.left + 20, l.client.top + 5);
        s->Sync();
        desk->Key(XK_Down);
        s->Sync();
        press(d, kDelete);
      }))
    return c.failures;
  screen("MOL,Smiles", false);
  printed({"MOL", "Smiles"});

  // Saved with the form (File > Save Form), for the walks.
  std::vector<MenuEntry> items;
  std::string missing;
  if (s->OpenPath({"File"}, &items, &missing)) {
    for (const MenuEntry& e : items)
      if (PlainMenuText(e.text) == "Save Form") desk->Click(e.rect.CenterX(), e.rect.CenterY());
    s->Sync();
    for (int i = 0; i < 3; ++i) {
      // A question on the way is answered with Enter.
      bool asked = false;
      for (const WinRec* w : s->state.Tops())
        if (strcasecmp(w->cls.c_str(), "#32770") == 0) asked = true;
      if (!asked) break;
      desk->Key(XK_Return);
      s->Sync();
    }
  }
  // File > Exit, so the database is closed as the program closes it.
  if (s->OpenPath({"File"}, &items, &missing)) {
    for (const MenuEntry& e : items)
      if (PlainMenuText(e.text) == "Exit") desk->Click(e.rect.CenterX(), e.rect.CenterY());
    for (int i = 0; i < 3 && s->Sync(); ++i) {
      desk->Key(XK_Return);  // a question on the way
    }
  }
  std::string ended = desk->Stop();
  if (ended != "exit 0") c.Line("File > Exit", {"the program ended with " + ended});
  return c.failures;
}

}  // namespace deskcheck
