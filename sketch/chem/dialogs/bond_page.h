// The Bond page of Edit Objects: the attributes the selected bonds share
// (type and stereo, alternate stereo, crossing, query topology, reacting
// centre, stereo care) and their length, sample bonds previewing the
// result, and the page's rule for writing them back on OK.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch.h"

#include <cstdint>

constexpr int32_t kBondPageTemplate = 2054;
constexpr int32_t kMsgBondLength = 1184;
constexpr int32_t kBondTypeItems = 12;

struct BondPageState {
  SkBond tpl;             // the working template and its mask
  double length;          // sketch units, 0 empty
  int32_t unit;           // display unit of the field, -1 unknown
  int32_t defaultUnit;
  int32_t lengthState;    // 1 valid, 3 mixed
  bool present[kBondTypeItems];
  bool altUp, altDown;
  bool spacingApplies, hashApplies, altApplies;
  bool chemistryChanged, lengthChanged;
  bool threeState[3];     // alternate stereo, crossed, stereo search
  Sketch* preview;
  int32_t savedRxnMode;
};

int32_t BondPageProc(QELEvent* event);
BondPageState* GetBondPageStateForTest();
void ResetBondPageState();
// Collects the template, the length and the styles present from the
// selection of the active window.
void InitBondPage();
void FillBondPage(QELWindowRecord* page);
// The list item of a style code and of a reacting-centre value (1 when
// not listed); the descriptor of a type item (0 outside 1-12).
int32_t StyleListItem(int32_t style);
int32_t RxnCenterListItem(int32_t value);
int32_t StyleOfListItem(int32_t item);
// 0 and message 1184 when the valid length is outside the field's range.
int ValidateBondLength(QELWindowRecord* page);
void ApplyBondPage(int32_t mode);
// The page's rule: the template's masked attributes onto the bond, with
// the spacing a bond gets when it becomes or stops being a wedge.
void SkApplyBondPageAttrs(SkBond* bond, const SkBond* tpl);
// The sample bonds: one of each present style in list order, then the
// alternate up and down bonds.
Sketch* BuildBondPreview(QELWindowRecord* page);
void DrawBondPreview(QELWindowRecord* page);
