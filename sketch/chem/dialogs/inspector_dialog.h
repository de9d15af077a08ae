// The chemistry inspector: one modeless dialog beside the sketch windows
// that shows, for the active sketch window and an intended use, the rules
// that fired with the number of objects concerned. Choosing a line selects
// exactly those objects; a panel can show the rule's explanation. The
// dialog follows the active window and the use remembered for it, or the
// use a database link implies.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/perception/inspector_rules.h"
#include "sketch/view/sketch_window_data.h"

#include <cstdint>
#include <string>
#include <vector>

// Templates (the second for large dialog base units) and controls.
constexpr int32_t kInspectorTemplate = 2035;
constexpr int32_t kInspectorTemplateLarge = 2070;
enum : int32_t {
  kInspectorResultsTitle = 1014,
  kInspectorResultsPopup = 26880,
  kInspectorUsePopup = 7168,
  kInspectorCheckEntire = 1013,
  kInspectorCheckSelected = 1012,
  kInspectorExplainButton = 1005,
  kInspectorRecheckButton = 1010,
  kInspectorHelpButton = 98,
  kInspectorExplanationCaption = 1004,
  kInspectorExplanationList = 1015,
};
// Private messages: fill the explanation panel; a sketch window became
// active (wparam 0: always re-check, else not for the inspected window;
// lparam the window record).
constexpr uint32_t kInspectorExplainMessage = 1392;
constexpr uint32_t kInspectorWindowMessage = 1393;
// The notification code a popup-menu control's choice arrives with.
constexpr int32_t kPopupChoiceCode = 1192;
// Pixels the explanation panel adds to the dialog (92 with country 81).
constexpr int32_t kExplanationPanelHeight = 100;

// The process-wide inspector, null when there is none.
InspectorState* GetInspectorState();
void SetInspectorState(InspectorState* state);

int RunChemInspector(int32_t use);
int SetChemInspectorUse(int32_t use);
int RecheckChemInspector();
void CloseChemInspector(InspectorState* state);
InspectorState* NewInspectorState();
InspectorState* NewInspectorStateFrom(const InspectorSettings* settings);
int SetInspectorStateSettings(InspectorState* state, const InspectorSettings* settings);

int IsChemInspectorOpen(InspectorState* state);
QELWindowRecord* GetInspectorDialog(InspectorState* state);
InspectorSettings* GetInspectorStateSettings(InspectorState* state);
int GetExplanationShown(InspectorState* state);
int32_t GetSelectedLine(InspectorState* state);
QELWindowRecord* GetInspectedWindow(InspectorState* state);
void SetInspectorDialog(InspectorState* state, QELWindowRecord* dialog);
void SetExplanationShown(InspectorState* state, int shown);
void SetSelectedLine(InspectorState* state, int32_t line);
void SetInspectedWindow(InspectorState* state, QELWindowRecord* window);
void SetSelectedRule(InspectorState* state, uint16_t kind, uint32_t mask);
void GetSelectedRule(InspectorState* state, uint16_t* kind, uint32_t* mask);
void SetInspectorUse(InspectorState* state, int32_t use);
int32_t GetInspectorUse(InspectorState* state);

// The template for this system's dialog base units.
int32_t InspectorTemplateId();
int OpenInspectorDialog(InspectorState* state, int32_t templateId);
int32_t InspectorDialogProc(QELEvent* event);
// With highlight false the objects of the chosen line are not selected:
// a save that goes on writes the selection as the user left it.
void ShowInspectorResults(InspectorState* state, QELWindowRecord* dialog, bool highlight = true);
void HighlightRuleObjects(InspectorState* state, uint16_t kind, uint32_t mask);
void FillResultsList(InspectorState* state, QELWindowRecord* dialog);
// The items of the results popup as last filled.
const std::vector<std::string>& GetInspectorResultItemsForTest();
// The use a database link implies, -1 when none.
int32_t GetLinkedWindowUse(const SketchWindowData* data);
int GetPopupCurrentText(QELWindowRecord* dialog, int32_t popupId, char* text);
int SetInspectorDocument(Sketch* sketch);
void SetExplanationPanelDefault(int flag);
int GetExplanationPanelDefault();
// What the template configuration file keeps of the inspector: the
// current window's remembered use (0 without a window) and the
// explanation panel's default.
void GetInspectorConfig(int32_t* use, int32_t* flag);
void SetInspectorConfig(int32_t use, int32_t flag);
void SetSuppressInspectorDisplay(int flag);
// The "Check selected objects" (1) or "Check entire sketch" (0) choice of
// the state, with its radio button.
void SetInspectorCheckSelected(InspectorState* state, int selected);
// The use last chosen in the popup and the last radio choice (tests start
// from a clean process state with ResetInspectorDefaultsForTest).
int32_t GetLastInspectorUseForTest();
void ResetInspectorDefaultsForTest();
