// The form box's two scroll bar controls: made when the current holder's
// content does not fit, sized to the rectangles the navigation layout
// gives, hidden again when it fits.
#pragma once

#include "platform/com.h"
#include "platform/windows.h"

#include <cstdint>

class CValueHolder;

class CBoxScrollBars {
 public:
  static constexpr int kVerticalId = 9999;
  static constexpr int kHorizontalId = 9998;

  ~CBoxScrollBars() { DestroyBars(); }
  void SetHorizontalRect(const RECT& r) { horizontalRect_ = r; }
  void SetVerticalRect(const RECT& r) { verticalRect_ = r; }
  void SetNavigationOff(bool off) { navigationOff_ = off; }
  void SetAllowed(bool allowed) {
    allowed_ = allowed;
    dirty_ = true;
  }
  void MarkDirty() { dirty_ = true; }
  bool IsVisible(bool vertical) const;
  void TrimContent(RECT* r) const;
  void Update(HWND box, CValueHolder& holder, const RECT& content);
  void DestroyBars();
  HWND bar(bool vertical) const { return vertical ? vertical_ : horizontal_; }

 private:
  bool Check(HWND box, CValueHolder& holder, bool vertical, int length, RECT* c);
  void Size(CValueHolder& holder, bool vertical);
  HWND vertical_ = 0, horizontal_ = 0;
  RECT horizontalRect_{}, verticalRect_{};
  bool allowed_ = false, dirty_ = false, navigationOff_ = false;
};

// The value lists a property browser offers for the box's enumerated
// properties (ScaleType, Hydrogens, AtomNumbers, RxnCenter, Alignment,
// NavigationButtons).
struct BrowsingEntry {
  const char* text;
  int32_t value;
};
// The entries of a property, ending with the marker -999; null for a
// property without a list.
const BrowsingEntry* BrowsingEntries(DISPID id);
// The entry text for a value; false when no entry has it.
bool BrowsingDisplayString(DISPID id, int32_t value, const char** text);
