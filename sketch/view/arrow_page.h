// The Arrow page of the Edit Objects dialog: what the selection's arrows
// have in common (head style, head ends, head length and width, shaft
// spacing), the page's controls, the changes it makes on OK, and its
// preview of a plain and a broad arrow.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

struct StylePagePen;

constexpr int32_t kArrowPageTemplate = 2057;
constexpr int32_t kArrowStylePopup = 0x4300;
constexpr int32_t kArrowSpacingField = 769;
constexpr int32_t kArrowLengthField = 770;
constexpr int32_t kArrowWidthField = 771;
constexpr int32_t kArrowSpacingUnitPopup = 0x4400;
constexpr int32_t kArrowLengthUnitPopup = 0x4500;
constexpr int32_t kArrowWidthUnitPopup = 0x4600;
constexpr int32_t kArrowFinishBox = 775;
constexpr int32_t kArrowStartBox = 776;
constexpr int32_t kArrowPreview = 781;
// The page's messages for a value out of range.
constexpr int32_t kArrowSpacingMessage = 2297;
constexpr int32_t kArrowLengthMessage = 2298;
constexpr int32_t kArrowWidthMessage = 2299;

// What a field of the page holds.
constexpr int32_t kArrowFieldKnown = 1;
constexpr int32_t kArrowFieldNotApplicable = 2;
constexpr int32_t kArrowFieldMixed = 3;
// Style only: the selection holds only objects without heads.
constexpr int32_t kArrowStyleHeadless = 4;

// The page's record, reset when the page is initialised.
struct ArrowPageState {
  // 0 nothing, 1 only objects with heads, 2 only arrow-capable objects
  // without heads, 3 both.
  int32_t kind;
  int32_t styleState, positionState, lengthState, widthState, spacingState;
  int32_t style;
  int32_t position;
  double length;
  int32_t lengthUnit;
  double width;
  int32_t widthUnit;
  double spacing;
  int32_t spacingUnit;
  int32_t firstTaken;
  int32_t broadSeen;
};

// The state from the selected arrow-capable items of the sketch tree.
void InitArrowPageState(Sketch* sketch);
ArrowPageState* GetArrowPageStateForTest();
// Head style of a style popup choice (1 to 11) and back; -1 and 0 outside.
int32_t ArrowStyleOfChoice(int32_t choice);
int32_t ArrowChoiceOfStyle(int32_t style);
// The position from the two boxes (0 unchecked, 1 checked, 2
// indeterminate); kArrowFieldMixed in *state when it is mixed.
int32_t ArrowPositionFromBoxes(int32_t start, int32_t finish, int32_t* state);
// A style chosen on the page (the state's rules for headless selections
// and for taking heads away).
void ChooseArrowPageStyle(int32_t style);
// The page's values given to one object.
void ApplyArrowPageToObj(Sketch* sketch, int32_t item);
// Every selected, not locked object of the tree that carries arrow fields.
void ApplyArrowPage(Sketch* sketch);

// The page procedure for the Edit Objects frame.
int32_t ArrowPageProc(QELEvent* event);
// The preview inside the page's static 781.
void DrawArrowPreview(const StylePagePen* pen, QELWindowRecord* page);
