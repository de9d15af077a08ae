// The read-back's lines: tab-separated fields, text with \\, \t, \n, \r
// escaped; see platform/src/x11_agent.cpp for what writes them.
#include "devtools/deskcheck/agent_state.h"

#include <cstdlib>
#include <sstream>

namespace deskcheck {

namespace {

// Splits before any unescaping, so a tab inside a text, still written as a backslash and "t", does
// not part a field. Empty fields are kept and even an empty line gives one field, so f[0] always
// exists.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// Text without a leading number reads as 0; there is no error.
long Int(const std::string& s) { return strtol(s.c_str(), nullptr, 10); }
// Styles with the top bit set exceed a signed 32-bit long, hence the unsigned reading.
unsigned long UInt(const std::string& s) { return strtoul(s.c_str(), nullptr, 10); }

// Reads fields i to i + 3 unchecked; the caller must have tested the count.
Box BoxAt(const std::vector<std::string>& f, size_t i) {
  return Box{static_cast<int>(Int(f[i])), static_cast<int>(Int(f[i + 1])), static_cast<int>(Int(f[i + 2])),
             static_cast<int>(Int(f[i + 3]))};
}

bool Menu(const std::vector<std::string>& f, MenuEntry* e) {
  // The last field read is f[10], so eleven are needed.
  if (f.size() < 11) return false;
  e->hwnd = static_cast<uint32_t>(UInt(f[1]));
  e->index = static_cast<int>(Int(f[2]));
  e->rect = BoxAt(f, 3);
  e->state = static_cast<uint32_t>(UInt(f[7]));
  e->type = static_cast<uint32_t>(UInt(f[8]));
  e->sub = f[9] == "1";
  e->text = Unescape(f[10]);
  return true;
}

}  // namespace

// Goes through once from left to right, so an escaped backslash followed by "t" gives a backslash
// and a "t", not a tab.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A lone backslash at the very end is kept as it is.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    char n = field[++i];
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}

// Each line is handled by its first field. A short win, bar or menu line fails the whole parse,
// while other short lines and unknown kinds are skipped. After a false return *out may be partly
// filled.
bool ParseAgentState(const std::string& text, AgentState* out) {
  *out = AgentState();
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f = Split(line);
    const std::string& kind = f[0];
    if (kind == "pong" && f.size() >= 2) {
      out->serial = Int(f[1]);
    } else if (kind == "state" && f.size() >= 4) {
      out->active = static_cast<uint32_t>(UInt(f[1]));
      out->focus = static_cast<uint32_t>(UInt(f[2]));
      out->capture = static_cast<uint32_t>(UInt(f[3]));
    } else if (kind == "trail") {
      for (size_t i = 1; i < f.size(); ++i) out->trail.push_back(static_cast<uint32_t>(UInt(f[i])));
    } else if (kind == "win") {
      if (f.size() < 24) return false;
      WinRec w;
      w.hwnd = static_cast<uint32_t>(UInt(f[1]));
      w.parent = static_cast<uint32_t>(UInt(f[2]));
      w.owner = static_cast<uint32_t>(UInt(f[3]));
      w.xid = UInt(f[4]);
      w.style = static_cast<uint32_t>(UInt(f[5]));
      w.ex_style = static_cast<uint32_t>(UInt(f[6]));
      w.id = static_cast<int>(Int(f[7]));
      w.visible = f[8] == "1";
      w.enabled = f[9] == "1";
      w.rect = BoxAt(f, 10);
      w.client = BoxAt(f, 14);
      w.cls = Unescape(f[18]);
      w.font.face = Unescape(f[19]);
      w.font.height = static_cast<int>(Int(f[20]));
      w.font.weight = static_cast<int>(Int(f[21]));
      w.font.italic = f[22] != "0";
      w.text = Unescape(f[23]);
      out->windows.push_back(w);
    } else if (kind == "item" && f.size() >= 4) {
      // The map entry is made on first use, so item and drop lines for a combo may come in either
      // order.
      out->combos[static_cast<uint32_t>(UInt(f[1]))].items.push_back(Unescape(f[3]));
    } else if (kind == "drop" && f.size() >= 4) {
      ComboList& c = out->combos[static_cast<uint32_t>(UInt(f[1]))];
      c.dropped_width = static_cast<int>(Int(f[2]));
      c.owner_draw = f[3] == "1";
    } else if (kind == "part" && f.size() >= 10) {
      DrawnPart part;
      part.hwnd = static_cast<uint32_t>(UInt(f[1]));
      part.kind = Unescape(f[2]);
      part.id = static_cast<int>(Int(f[3]));
      part.rect = BoxAt(f, 4);
      part.state = static_cast<int>(Int(f[8]));
      part.text = Unescape(f[9]);
      out->parts.push_back(part);
    } else if (kind == "bar" || kind == "menu") {
      MenuEntry e;
      if (!Menu(f, &e)) return false;
      (kind == "bar" ? out->bar : out->menu).push_back(e);
    }
  }
  // The serial starts at -1, so a text without a pong line is refused.
  return out->serial >= 0;
}

// The pointer leads into windows and is good only until the state is parsed again or changed; copy
// the record to keep it longer. The same holds for Tops, Descendants and Part.
const WinRec* AgentState::Find(uint32_t hwnd) const {
  for (const WinRec& w : windows)
    if (w.hwnd == hwnd) return &w;
  return nullptr;
}

std::vector<const WinRec*> AgentState::Tops() const {
  std::vector<const WinRec*> out;
  for (const WinRec& w : windows)
    if (w.parent == 0 && w.visible) out.push_back(&w);
  return out;
}

std::vector<const WinRec*> AgentState::Descendants(uint32_t hwnd) const {
  std::vector<const WinRec*> out;
  for (const WinRec& w : windows) {
    // Climbs from each window towards the top until it meets hwnd. The climb starts at the parent,
    // so hwnd itself is not in the result; a parent that is not in the list ends it.
    for (uint32_t p = w.parent; p != 0;) {
      if (p == hwnd) {
        out.push_back(&w);
        break;
      }
      const WinRec* up = Find(p);
      p = up != nullptr ? up->parent : 0;
    }
  }
  return out;
}

// A top-level window gives itself. An unknown window, or one whose chain of parents breaks off,
// gives 0.
uint32_t AgentState::TopOf(uint32_t hwnd) const {
  const WinRec* w = Find(hwnd);
  while (w != nullptr && w->parent != 0) w = Find(w->parent);
  return w != nullptr ? w->hwnd : 0;
}

std::vector<MenuEntry> AgentState::MenuOf(uint32_t hwnd) const {
  std::vector<MenuEntry> out;
  for (const MenuEntry& e : menu)
    if (e.hwnd == hwnd) out.push_back(e);
  return out;
}

const DrawnPart* AgentState::Part(uint32_t hwnd, const std::string& kind, int id) const {
  for (const DrawnPart& p : parts)
    if (p.hwnd == hwnd && p.kind == kind && (id < 0 || p.id == id)) return &p;
  return nullptr;
}

}  // namespace deskcheck
