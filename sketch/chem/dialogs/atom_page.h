// The Atom and Query Atom pages of Edit Objects: one working atom record
// holding what the selected atoms share, the mass-number field with its
// stepping over the nominal mass, the checks when a page is left, and the
// record applied to the selection and the default atom on OK; the R-Query
// menu's "Rgroup Atom..." command.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/edit_objects_frame.h"

#include <cstdint>
#include <string>

constexpr int32_t kAtomPageTemplate = 2052;
constexpr int32_t kQueryAtomPageTemplate = 2053;
constexpr int32_t kMsgAtomNumber = 1143;
constexpr int32_t kMsgNoMemory = 1091;
constexpr int32_t kMaxAtomNumber = 30000;

struct AtomPageState {
  SkAtom work;          // the working record; attrMask: shared or changed
  uint32_t pageMask;    // what the page changed
  int32_t savedElement;
  bool mixedElements;
  int32_t hydrogenAgreement;  // 0 none draws them, 1 all, 2 mixed
  bool changed;
  bool numberInvalid;
  bool stepping;        // the mass field was moved onto the nominal mass from above
  int32_t isoMin, isoMax;
  // The symbol lists: "Periodic Table..." stands at 17, or at 18 once a
  // shown or chosen symbol took entry 17 (its text and element code).
  int32_t periodicEntry;
  std::string entry17Text;
  int32_t entry17Code;
  int32_t savedInvRetMarks;  // restored when the Query Atom page is left
};

// One change of the mass-number field: the text typed, the nominal mass,
// the limits and the mass difference held before; the new difference, the
// text the field is to show (empty: as typed) and the stepping flag.
struct IsotopeStep {
  int32_t msdif;
  std::string shown;
  bool stepping;
};
IsotopeStep StepIsotope(const char* text, int32_t nominal, int32_t minimum, int32_t maximum, int32_t previous,
                        bool stepping);
// The field's text for a mass difference: the mass number (-19 gives the
// nominal mass, a difference with mixed elements shows bare), "Off" for
// the nominal mass without -19.
std::string FormatIsotopeText(int32_t msdif, int32_t nominal, bool mixed);
// "Off" for no valence, "0" for valence zero (15), else the number.
std::string FormatValenceText(int32_t valence);
// The mass field's limits for an element; the nominal mass.
int32_t SetIsotopeLimits(QELWindowRecord* page, int32_t element, int32_t* minimum, int32_t* maximum);
// 0 with the invalid mark for a number with other characters than digits
// or above 30000.
int ValidateAtomNumber(QELWindowRecord* page);

AtomPageState* GetAtomPageState();
SkAtom* GetAtomPageRecord();
void CollectPageAtomAttrs();
int32_t AtomPageProc(QELEvent* event);
int32_t QueryAtomPageProc(QELEvent* event);
int ApplyAtomPages(int changed);
// The element code of a symbol list entry (1-based), 0 outside the list.
int32_t SymbolEntryElement(int32_t entry);
void RGroupAtomCommand(Sketch* sketch);
// The page's preview: the label an atom with the working attributes would
// get, centred in frame 1512, in the Style page's pen colour when a style
// source is given.
void DrawAtomPreview(const StylePagePen* style, QELWindowRecord* page);
