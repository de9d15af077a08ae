// Showing, sizing and hiding the box's scroll bars, and the browsing lists.
#include "controls/qelbox/box_scroll_bars.h"

#include "controls/qelbox/value_holder.h"
#include "platform/controls.h"

// Creates, places and hides the box's two scroll bar controls, and supplies the value lists for
// its enumerated properties. Update does nothing unless the dirty flag is set, by MarkDirty,
// SetAllowed or DestroyBars. It then lets Check decide on each bar, creating the window at first
// need and shrinking the content rectangle, and lets Size place and show the bars that are needed.
// Both read the stored bar rectangles, so these must be set before Update runs. The browsing
// tables at the end share no state with the bars.
bool CBoxScrollBars::IsVisible(bool vertical) const {
  HWND w = bar(vertical);
  return w != 0 && IsWindowVisible(w) != 0;
}

// Goes by what is really on screen: IsWindowVisible also looks at the parent windows, so in a
// hidden box nothing is trimmed.
void CBoxScrollBars::TrimContent(RECT* r) const {
  if (IsVisible(true)) r->right = verticalRect_.left;
  if (IsVisible(false)) r->bottom = horizontalRect_.top;
}

// Destroying the box's window destroys its child bars too, hence the IsWindow test on handles that
// may be stale. Zeroed handles make Check create the bars again.
void CBoxScrollBars::DestroyBars() {
  dirty_ = true;
  for (HWND* w : {&vertical_, &horizontal_}) {
    if (*w != 0 && IsWindow(*w)) DestroyWindow(*w);
    *w = 0;
  }
}

bool CBoxScrollBars::Check(HWND box, CValueHolder& holder, bool vertical, int length, RECT* c) {
  HWND& w = vertical ? vertical_ : horizontal_;
  const bool structure = CValueHolder::IsStructureType(holder.fieldType());
  // Content that fits exactly needs no bar. A single line of text never gets a vertical bar, even
  // when it is taller than the box, but it can get a horizontal one.
  const bool needed =
      holder.ExtentPixels(vertical) > length && (structure || !vertical || holder.LineCount() > 1);
  if (!needed) {
    if (w != 0) ShowWindow(w, SW_HIDE);
    return false;
  }
  const RECT& r = vertical ? verticalRect_ : horizontalRect_;
  if (w == 0) {
    // Created without WS_VISIBLE: the bar stays hidden until Size has given it its place and
    // range. For a child window the menu argument is the control id.
    w = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | (vertical ? SBS_VERT : SBS_HORZ), r.left, r.top,
                        r.right - r.left, r.bottom - r.top, box,
                        static_cast<HMENU>(vertical ? kVerticalId : kHorizontalId), 0, nullptr);
    if (w == 0) return false;
  }
  if (vertical) c->right = verticalRect_.left;
  else c->bottom = horizontalRect_.top;
  return true;
}

void CBoxScrollBars::Size(CValueHolder& holder, bool vertical) {
  HWND w = bar(vertical);
  if (vertical) {
    const RECT& r = verticalRect_;
    MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  } else {
    const RECT& r = horizontalRect_;
    int width = r.right - r.left + 1;
    // The corner between the bars stays free.
    if (navigationOff_ && IsVisible(true)) width -= verticalRect_.right - verticalRect_.left;
    MoveWindow(w, r.left, r.top, width, r.bottom - r.top, TRUE);
  }
  // The last position still leaves one step of content in view: extent 10 and step 1 give the
  // range 0 to 9. Content shorter than a step gives 0 to 0.
  int top = holder.Extent(vertical) - holder.Step(vertical);
  if (top < 0) top = 0;
  SetScrollRange(w, SB_CTL, 0, top, TRUE);
  SetScrollPos(w, SB_CTL, holder.ScrollPosition(vertical), TRUE);
  ShowWindow(w, SW_SHOW);
}

void CBoxScrollBars::Update(HWND box, CValueHolder& holder, const RECT& content) {
  if (!dirty_) return;
  dirty_ = false;
  if (!allowed_) {
    for (HWND w : {vertical_, horizontal_})
      if (w != 0) ShowWindow(w, SW_HIDE);
    return;
  }
  RECT c = content;
  bool needV = Check(box, holder, true, c.bottom - c.top, &c);
  const bool needH = Check(box, holder, false, c.right - c.left, &c);
  // A horizontal bar takes height, which can make a vertical one necessary. With multi-line
  // content of 210 by 95 in a 200 by 100 box and bars 16 thick, the height fits at first, the
  // width does not, and 95 then exceeds the remaining 84.
  if (needH && !needV) needV = Check(box, holder, true, c.bottom - c.top, &c);
  if (needV) Size(holder, true);
  if (needH) Size(holder, false);
}

namespace {

constexpr BrowsingEntry kScaleType[] = {{"Fit Box", 0}, {"If Needed", 1}, {"As Drawn", 2}, {"Std Bond", 3}, {nullptr, -999}};
constexpr BrowsingEntry kHydrogens[] = {
    {"Off", 0}, {"Heteroatoms", 1}, {"Hetero/Terminal", 2}, {"All", 3}, {nullptr, -999}};
constexpr BrowsingEntry kAtomNumbers[] = {{"Off", 0}, {"All", 1}, {"Atom-Atom Mapped", 2}, {nullptr, -999}};
constexpr BrowsingEntry kRxnCenter[] = {{"Off", 0}, {"Color", 1}, {"Thickened", 2}, {"Text", 3}, {nullptr, -999}};
constexpr BrowsingEntry kAlignment[] = {{"Left", 0}, {"Middle", 1}, {"Right", 2}, {nullptr, -999}};
constexpr BrowsingEntry kNavigation[] = {{"None", 0},
                                         {"Standalone/Horizontal", 1},
                                         {"Standalone/Vertical", 2},
                                         {"Horizontal, Bottom/Left", 3},
                                         {"Horizontal, Bottom/Right", 4},
                                         {"Horizontal, Top/Left", 5},
                                         {"Horizontal, Top/Right", 6},
                                         {"Vertical, Bottom/Left", 7},
                                         {"Vertical, Bottom/Right", 8},
                                         {"Vertical, Top/Left", 9},
                                         {"Vertical, Top/Right", 10},
                                         {nullptr, -999}};

}  // namespace

const BrowsingEntry* BrowsingEntries(DISPID id) {
  switch (id) {
    case 3: return kScaleType;
    case 10: return kHydrogens;
    case 11: return kAtomNumbers;
    case 12: return kRxnCenter;
    case 16: return kAlignment;
    case 46: return kNavigation;
    default: return nullptr;
  }
}

// The loop stops at the marker, so -999 itself is never found, and a property without a list fails
// at once. On failure *text is left untouched. Id 16 with value 2 gives "Right".
bool BrowsingDisplayString(DISPID id, int32_t value, const char** text) {
  const BrowsingEntry* e = BrowsingEntries(id);
  for (; e != nullptr && e->value != -999; ++e)
    if (e->value == value) {
      *text = e->text;
      return true;
    }
  return false;
}
