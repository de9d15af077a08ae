// The property pages' templates (250 x 110 dialog units each) and bindings.
#include "controls/qelbox/box_property_pages.h"

#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_general_page.h"
#include "controls/common/link_calls.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

namespace qelbox {

namespace {

// Builds the box's property pages and runs them in a property frame. Each builder lays out a
// dialog, binds control ids to property names, and adds hooks where a plain binding is not enough.
// Where a visible control cannot be bound directly, a hidden edit control holds the bound value:
// the opened hook prepares the visible control from it, and the applying hook copies the visible
// text back. OnProperties sets this pointer before showing the frame, because the General page's
// opened hook reads it. The pointer is not owned, so a box going away must be cleared from it
// through ForgetPropertyPagesBox.
CVOKACtrl* g_pagesBox = nullptr;

// DS_CONTROL lets the dialog work as a child inside the frame's dialog, with the Tab key passing
// through its controls.
constexpr DWORD kPage = DS_CONTROL | WS_CHILD;
// An auto check box toggles itself, so the pages need no click handling.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;

// The list is emptied first, so filling it twice leaves no duplicates. In a list bound by index
// the order of the items is the meaning of the value: "Right" is third and stands for Alignment 2,
// as in kAlignment.
void Fill(HWND page, int id, std::initializer_list<const char*> items) {
  HWND list = GetDlgItem(page, id);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (const char* item : items) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

// Gives at most 511 characters; the zeroed buffer makes the result empty when the control is
// missing or blank.
std::string Text(HWND page, int id) {
  char text[512] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

VokaPropertyPage General() {
  VokaPropertyPage p{"General", VokaDialogBuilder("General", 0, 0, 250, 110, kPage), {}, nullptr, nullptr};
  p.dialog.Static("Database Control:", -1, 7, 9, 70, 9).Edit(209, 80, 7, 160, 13);
  p.dialog.Static("FieldName:", -1, 7, 27, 70, 9).Combo(203, 80, 25, 160, 80);
  p.dialog.Edit(217, 0, 0, 0, 0, ES_AUTOHSCROLL);  // the FieldName the page applies
  p.dialog.Static("Query Operator:", -1, 7, 45, 70, 9).Edit(212, 80, 43, 160, 13);
  p.dialog.Button("Enable Data Edit", 206, 7, 64, 110, 10, kCheck).Button("Enable Query Edit", 205, 7, 78, 110, 10, kCheck);
  p.dialog.Button("Auto Paste", 207, 125, 64, 110, 10, kCheck).Button("Enable Drag from Control", 213, 125, 78, 115, 10, kCheck);
  p.bindings = {{209, "DBControlName", VOKA_DDP_TEXT}, {217, "FieldName", VOKA_DDP_TEXT},
                {212, "QueryOperator", VOKA_DDP_TEXT}, {206, "EnableDataEdit", VOKA_DDP_CHECK},
                {205, "EnableQueryEdit", VOKA_DDP_CHECK}, {207, "AutoPaste", VOKA_DDP_CHECK},
                {213, "EnableDrag", VOKA_DDP_CHECK}};
  // The combo box lists the database's fields and shows the bound one; a
  // path typed there is applied as it stands.
  p.opened = [](HWND page, IDispatch*) {
    // Hiding it, on top of its zero size, keeps the Tab key from stopping on a control nobody can
    // see.
    ShowWindow(GetDlgItem(page, 217), SW_HIDE);
    OpenGeneralPage(page, g_pagesBox);
  };
  // The combo box 203 has no binding of its own, so its text has to reach 217 before the bound
  // values are written to the box.
  p.applying = [](HWND page) { SetDlgItemTextA(page, 217, Text(page, 203).c_str()); };
  return p;
}

VokaPropertyPage Names() {
  VokaPropertyPage p{"Names", VokaDialogBuilder("Names", 0, 0, 250, 110, kPage), {}, nullptr, nullptr};
  // This label has an id, unlike the other labels here, so that the opened hook can grey it
  // together with its edit control.
  p.dialog.Static("This Control:", 204, 7, 9, 90, 9).Edit(205, 100, 7, 140, 13);
  p.dialog.Static("Same Record Control:", -1, 7, 29, 90, 9).Edit(202, 100, 27, 140, 13);
  p.dialog.Static("Next Record Control:", -1, 7, 49, 90, 9).Edit(203, 100, 47, 140, 13);
  p.dialog.Static("Parent Of Control:", -1, 7, 69, 90, 9).Edit(206, 100, 67, 140, 13);
  p.bindings = {{205, "Name", VOKA_DDP_TEXT}, {202, "SameRecordName", VOKA_DDP_TEXT},
                {203, "NextRecordName", VOKA_DDP_TEXT}, {206, "ParentOfName", VOKA_DDP_TEXT}};
  // A box named by its container takes that name: its own cannot be edited.
  p.opened = [](HWND page, IDispatch* object) {
    if (VokaAmbientDisplayName(object).empty()) return;
    EnableWindow(GetDlgItem(page, 205), FALSE);
    EnableWindow(GetDlgItem(page, 204), FALSE);
  };
  return p;
}

VokaPropertyPage Formatting() {
  VokaPropertyPage p{"Formatting", VokaDialogBuilder("Formatting", 0, 0, 250, 110, kPage), {}, nullptr, nullptr};
  p.dialog.Static("Alignment:", -1, 7, 9, 45, 9).Combo(210, 55, 7, 60, 60, kList);
  p.dialog.Button("Text Wrap:", 211, 125, 8, 60, 10, kCheck | BS_LEFTTEXT);
  p.dialog.Button("Number format", 214, 7, 24, 236, 30, BS_GROUPBOX);
  p.dialog.Button("Use Scientific Notation", 215, 14, 36, 95, 10, kCheck);
  // The visible 217 is unbound; the hidden 218 below carries Digits. Ids count per page: on the
  // General page 217 is the hidden control, and the two never meet because each page is its own
  // dialog.
  p.dialog.Static("Digits after the Decimal:", -1, 115, 37, 85, 9).Edit(217, 202, 35, 30, 13);
  p.dialog.Edit(218, 0, 0, 0, 0, ES_AUTOHSCROLL);
  // The height of a drop-down combo box includes its opened list, so 120 units may reach past the
  // 110-unit page while the closed box takes one line.
  p.dialog.Static("Navigation Buttons:", -1, 7, 62, 70, 9).Combo(225, 80, 60, 120, 120, kList);
  p.dialog.Button("Scroll Bars", -1, 7, 78, 236, 28, BS_GROUPBOX);
  p.dialog.Button("Allow Scroll Bars", 222, 14, 90, 80, 10, kCheck);
  // CBS_DROPDOWN, unlike kList, accepts a typed width besides the offered ones, so the text is
  // what counts here and not an index.
  p.dialog.Static("Width:", -1, 115, 91, 25, 9).Combo(223, 142, 89, 40, 60, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP);
  p.dialog.Edit(224, 0, 0, 0, 0, ES_AUTOHSCROLL);
  p.bindings = {{210, "Alignment", VOKA_DDP_LISTINDEX}, {211, "TextWrap", VOKA_DDP_CHECK},
                {215, "ScientificNotation", VOKA_DDP_CHECK}, {218, "Digits", VOKA_DDP_LONG},
                {225, "NavigationButtons", VOKA_DDP_LISTINDEX}, {222, "AllowScrollBars", VOKA_DDP_CHECK},
                {224, "ScrollBarWidth", VOKA_DDP_SHORT}};
  p.opened = [](HWND page, IDispatch* object) {
    Fill(page, 210, {"Left", "Middle", "Right"});
    Fill(page, 225, {"None", "Standalone/Horizontal", "Standalone/Vertical", "Horizontal, Bottom / Left",
                     "Horizontal, Bottom / Right", "Horizontal, Top / Left", "Horizontal, Top / Right",
                     "Vertical, Bottom / Left", "Vertical, Bottom / Right", "Vertical, Top / Left",
                     "Vertical, Top / Right"});
    Fill(page, 223, {"12", "14", "16"});
    // The lists are filled now: their values are loaded again.
    VokaPropertyPageLoad(page, object, {{210, "Alignment", VOKA_DDP_LISTINDEX},
                                        {225, "NavigationButtons", VOKA_DDP_LISTINDEX}});
    for (int hidden : {218, 224}) ShowWindow(GetDlgItem(page, hidden), SW_HIDE);
    // Hidden to visible. The copy into 223 must follow its Fill, because resetting a combo box
    // also clears its edit text.
    SetDlgItemTextA(page, 217, Text(page, 218).c_str());
    SetDlgItemTextA(page, 223, Text(page, 224).c_str());
  };
  // The reverse of the copies in opened; without it the old values in 218 and 224 would be applied
  // and the user's entries lost.
  p.applying = [](HWND page) {
    SetDlgItemTextA(page, 218, Text(page, 217).c_str());
    SetDlgItemTextA(page, 224, Text(page, 223).c_str());
  };
  return p;
}

VokaPropertyPage Chemistry() {
  VokaPropertyPage p{"Chemistry", VokaDialogBuilder("Chemistry", 0, 0, 250, 110, kPage), {}, nullptr, nullptr};
  p.dialog.Static("Scaling:", -1, 7, 9, 60, 9).Combo(204, 70, 7, 100, 60, kList);
  p.dialog.Static("Hydrogens:", -1, 7, 27, 60, 9).Combo(207, 70, 25, 100, 60, kList);
  p.dialog.Static("Atom Numbers:", -1, 7, 45, 60, 9).Combo(206, 70, 43, 100, 60, kList);
  p.dialog.Static("Reaction Centers:", -1, 7, 63, 60, 9).Combo(209, 70, 61, 100, 60, kList);
  p.dialog.Static("Standard Bond :", -1, 7, 81, 60, 9).Edit(218, 70, 79, 50, 13);
  p.dialog.Button("Query Highlight", 212, 7, 96, 80, 10, kCheck);
  p.bindings = {{204, "ScaleType", VOKA_DDP_LISTINDEX}, {207, "Hydrogens", VOKA_DDP_LISTINDEX},
                {206, "AtomNumbers", VOKA_DDP_LISTINDEX}, {209, "RxnCenter", VOKA_DDP_LISTINDEX},
                {218, "StdBondLength", VOKA_DDP_DOUBLE}, {212, "QueryHighlight", VOKA_DDP_CHECK}};
  p.opened = [](HWND page, IDispatch* object) {
    // Positions must agree with the values in the browsing tables, though the wording may differ:
    // "Standard Bond" is entry 3 here and "Std Bond" is 3 in kScaleType. Reordering the items
    // would change what gets stored.
    Fill(page, 204, {"Fit Box", "Scale Down If Needed", "As Drawn", "Standard Bond"});
    Fill(page, 207, {"Off", "Heteroatoms", "Terminal Atoms", "All"});
    Fill(page, 206, {"Off", "All", "Atom-Atom Mapped"});
    Fill(page, 209, {"Off", "Color", "Thickened", "Text"});
    // Only the four lists need loading after the fill; the bond length and the check box do not
    // depend on list items.
    VokaPropertyPageLoad(page, object, {{204, "ScaleType", VOKA_DDP_LISTINDEX}, {207, "Hydrogens", VOKA_DDP_LISTINDEX},
                                        {206, "AtomNumbers", VOKA_DDP_LISTINDEX}, {209, "RxnCenter", VOKA_DDP_LISTINDEX}});
  };
  return p;
}

}  // namespace

std::vector<VokaPropertyPage> BoxPropertyPages() {
  std::vector<VokaPropertyPage> pages;
  pages.push_back(General());
  pages.push_back(Names());
  pages.push_back(Formatting());
  pages.push_back(Chemistry());
  pages.push_back(VokaStockFontPage({"MoleculeFont", "TextFont"}));
  pages.push_back(VokaStockColorPage({"QueryHighlightColor", "BackColor", "ForeColor"}));
  return pages;
}

void SetPropertyPagesBox(CVOKACtrl* box) { g_pagesBox = box; }
CVOKACtrl* PropertyPagesBoxForTest() { return g_pagesBox; }
// Clears the pointer only if it still names this box, so destroying one box does not take the
// pages away from another.
void ForgetPropertyPagesBox(CVOKACtrl* box) {
  if (g_pagesBox == box) g_pagesBox = nullptr;
}

// The pages are built anew for each showing and live only until the frame call returns.
bool ShowBoxProperties(IDispatch* box, HWND owner) {
  std::vector<VokaPropertyPage> pages = BoxPropertyPages();
  return VokaShowPropertyFrame(owner, "QEL Form Box Control Properties", box, &pages);
}

}  // namespace qelbox

// The properties verb: this box becomes the pages' box, takes its name
// again, and learns its database id if it does not know it yet.
bool CVOKACtrl::OnProperties(HWND owner) {
  // This must come before the frame is shown, since the General page picks the box up while
  // opening. It stays set after the frame closes, until another box takes over or this one is
  // forgotten.
  qelbox::SetPropertyPagesBox(this);
  SetName(state_.name);
  if (state_.dbId <= 0) LinkGetDBID(DbControlLink(), &state_.dbId);
  const bool shown = qelbox::ShowBoxProperties(this, owner);
  // The container may have renamed the box meanwhile.
  const std::string ambient = site_ != nullptr ? site_->DisplayName() : std::string();
  // An empty name means the container supplies none, and the box then keeps the name it has.
  if (!ambient.empty()) SetName(ambient);
  return shown;
}
