// The record navigation bar of a form box: four bitmap buttons (first,
// previous, next, last) and, in a horizontal bar with room, the record
// number field and the "of <count>" counter. It lies along one edge of the
// box, or is the whole control, as NavigationButtons (0-10) chooses, and
// hands out the rectangles of the box's scroll bars.
#pragma once

#include "platform/gdi.h"
#include "platform/windows.h"

#include <cstdint>
#include <string>

// Makes an edit window take digits only; Enter posts message 1025 to its
// parent.
void MakeNumberEdit(HWND edit);

class CNavigationBar {
 public:
  // Button indexes and their control ids.
  enum Button { kNext = 0, kPrevious = 1, kFirst = 2, kLast = 3 };
  static constexpr int kButtonIds[4] = {999, 998, 997, 996};
  static constexpr int kRecordFieldId = 995;

  CNavigationBar();
  ~CNavigationBar();
  CNavigationBar(const CNavigationBar&) = delete;
  CNavigationBar& operator=(const CNavigationBar&) = delete;

  static uint32_t StyleFlags(int32_t style);
  static bool IsHorizontalStyle(int32_t style) { return (StyleFlags(style) & 0x05) != 0; }
  // The bitmap resource of a button image: horizontal or vertical, size
  // class 0-2 (16, 14, 12 pixels), image 0 up, 1 down, 2 disabled.
  static int BitmapId(bool horizontal, int sizeClass, int image, Button button);
  // The image of a bitmap resource, drawn here (0 for an unknown id).
  static HBITMAP MakeBitmap(int id);
  // The button size of a size class.
  static int ButtonSize(int sizeClass) { return sizeClass == 0 ? 16 : sizeClass == 1 ? 14 : 12; }

  void SetParent(HWND parent) { parent_ = parent; }
  bool LayoutBar(int32_t style, int thickness, int horizontalRoom, int verticalRoom);
  bool CreateBar(int32_t style, int thickness);
  void DestroyBar();
  void PaintBar(HDC dc, HBRUSH background);
  void ShowBar(bool show);
  void EnableBar(bool enable);
  void EnableButtons(int mask);
  void SetRecordNumber(int32_t n);
  int32_t GetTypedNumber() const;
  void SetRecordCount(int32_t n);
  void ResetNumbers();
  bool IsStandalone(int32_t style = -999) const {
    const int32_t s = style == -999 ? style_ : style;
    return s == 1 || s == 2;
  }
  void TakeArea(RECT* r) const;
  bool CoversEdge(bool vertical) const;
  void HorizontalScrollBarRect(const RECT& client, RECT* out) const;
  void VerticalScrollBarRect(const RECT& client, RECT* out) const;
  int StripWidth() const { return strip_.right - strip_.left; }
  int StripHeight() const { return strip_.bottom - strip_.top; }

  int kind() const { return kind_; }
  int sizeClass() const { return sizeClass_; }
  int32_t style() const { return style_; }
  const std::string& counterTextForTest() const { return counterText_; }
  const std::string& numberText() const { return numberText_; }
  int counterWidthForTest() const { return counterWidth_; }
  int recordFieldWidthForTest() const { return fieldWidth_; }
  HWND button(Button b) const { return buttons_[b]; }
  HWND recordFieldForTest() const { return edit_; }
  const RECT& barRect() const { return bar_; }
  const RECT& counterRect() const { return counter_; }
  bool ButtonEnabledForTest(Button b) const;

 private:
  bool horizontal() const { return IsHorizontalStyle(style_); }
  void PrepareFont(int size, int room);
  HWND parent_ = 0;
  HWND buttons_[4] = {};
  HWND edit_ = 0;
  HFONT font_ = 0;
  int kind_ = 0;
  int sizeClass_ = -1;
  int32_t style_ = 0;
  RECT buttonRects_[4] = {};
  RECT bar_{}, strip_{}, counter_{}, field_{};
  std::string numberText_, counterText_;
  int32_t number_ = -1, count_ = -1;
  int referenceWidths_[3] = {16, 14, 12};
  int counterWidth_ = 0, fieldWidth_ = 0;
  bool shown_ = true;
};
