// The entry lists of the popup controls in the database program's
// dialogs. The core's popup definitions are keyed by the control id's
// high byte, which the drawing program's popups share; a dialog therefore
// puts its own lists in place while it runs and gives the old ones back
// when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PopupLists {
 public:
  PopupLists();
  ~PopupLists();
  PopupLists(const PopupLists&) = delete;
  PopupLists& operator=(const PopupLists&) = delete;
  // The popup of that control id shows these entries (";"-separated).
  void Set(int32_t id, const char* entries);
  // Gives every list back (also done on destruction).
  void Restore();

 private:
  struct Saved;
  std::vector<std::unique_ptr<Saved>> saved_;
};

// Entry texts of the popup lists every settings and property dialog uses.
extern const char* const kColorEntries;       // nine colours and "Other..."
extern const char* const kWidthEntries;       // the pen widths
extern const char* const kStyleEntries;       // the pen styles
extern const char* const kPatternEntries;     // the nine fill patterns
extern const char* const kAlignmentEntries;   // "Top Left" ... "Bottom Right"
