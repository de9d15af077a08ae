/*
 * Swaps the entries of shared popup definitions and later puts the old ones back. Set finds the
 * definition of a control id, or adds one, keeps a copy of it and then overwrites it with the
 * split entry text. Restore walks the copies backwards, writes each one back and removes the
 * definitions that Set had to add. Because the definitions are shared, two objects that set the
 * same popup must be undone in reverse order.
 */
#include "base/settings/popup_lists.h"

#include "core/menus/popup_defs.h"

#include <cstring>

const char* const kColorEntries = "Black;White;Red;Green;Blue;Yellow;Magenta;Cyan;Other...;";
const char* const kWidthEntries = "1 pt;2 pt;3 pt;4 pt;5 pt;6 pt;7 pt;8 pt;9 pt;10 pt;";
const char* const kStyleEntries = "Solid;Dash;Dot;Dash-Dot;";
// In the order of the fill codes 0 to 7, each named for what is drawn
// with it (no fill, solid, then the six hatches).
const char* const kPatternEntries =
    "None;Solid;Diagonal Up;Cross;Diagonal Cross;Diagonal Down;Horizontal;Vertical;";
const char* const kAlignmentEntries =
    "Top Left;Top Center;Top Right;Middle Left;Middle Center;Middle Right;Bottom Left;Bottom Center;Bottom Right;";

struct PopupLists::Saved {
  int32_t id;
  bool added;
  QELPopupDef def;
};

namespace {

// A closing semicolon adds no empty text: "Off;On;" gives two. Two semicolons in a row do give an
// empty one, and null gives an empty list.
std::vector<std::string> Split(const char* entries) {
  std::vector<std::string> out;
  const char* p = entries;
  while (p != nullptr && *p != '\0') {
    const char* end = std::strchr(p, ';');
    if (end == nullptr) end = p + std::strlen(p);
    out.emplace_back(p, static_cast<size_t>(end - p));
    p = *end == ';' ? end + 1 : end;
  }
  return out;
}

}  // namespace

PopupLists::PopupLists() = default;
PopupLists::~PopupLists() { Restore(); }

void PopupLists::Set(int32_t id, const char* entries) {
  int32_t index = QELPopupFindDef(id);
  bool added = false;
  if (index < 0) {
    QELPopupAddMenuDef(id & 0xFF00);
    index = QELPopupFindDef(id);
    added = true;
  }
  QELPopupDef* d = qelPopupDef(index);
  if (d == nullptr) return;
  auto saved = std::make_unique<Saved>();
  saved->id = id;
  saved->added = added;
  // The copy has to be taken before the fields below are overwritten.
  saved->def = *d;
  saved_.push_back(std::move(saved));
  std::vector<std::string> texts = Split(entries);
  d->kind = kQELPopupStringList;
  d->count = static_cast<int32_t>(texts.size());
  // An empty list still gets one blank item, though its count is 0.
  d->items.assign(texts.empty() ? 1 : texts.size(), QELPopupItem{});
  for (size_t i = 0; i < texts.size(); ++i) {
    d->items[i].kind = kQELPopupItemString;
    // strncpy leaves a text of full length unterminated, hence the explicit NUL after it.
    std::strncpy(d->items[i].text, texts[i].c_str(), kQELPopupTextMax);
    d->items[i].text[kQELPopupTextMax] = '\0';
  }
}

void PopupLists::Restore() {
  // Last set first, so a list set twice ends as it was before the first.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    QELPopupDef* d = qelPopupDef(QELPopupFindDef((*it)->id));
    if (d == nullptr) continue;
    *d = (*it)->def;
    if ((*it)->added) QELPopupRemoveMenuDef((*it)->id & 0xFF00);
  }
  saved_.clear();
}
