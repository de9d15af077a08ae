// Property pages and the frame that shows them: each page is a dialog
// template whose controls are bound to properties of an automation object
// by name; opening a page loads the values into the controls, Apply (or
// OK) writes the controls' values back through the object's dispatch
// interface.
#pragma once

#include "platform/com.h"
#include "platform/dialog_builder.h"

#include <functional>
#include <string>
#include <vector>

// How a control holds its property (the kinds of the data exchange).
enum VokaPropKind {
  VOKA_DDP_TEXT,     // an edit or combo box's text, a text property
  VOKA_DDP_LONG,     // an edit's text as a whole number
  VOKA_DDP_SHORT,    // the same, a 16-bit property
  VOKA_DDP_DOUBLE,   // an edit's text as a real number
  VOKA_DDP_CHECK,    // a check box, a Boolean property
  VOKA_DDP_LISTINDEX // a list's selected index is the value
};

struct VokaPropBinding {
  int control;
  const char* property;
  VokaPropKind kind;
};

struct VokaPropertyPage {
  std::string caption;
  VokaDialogBuilder dialog;  // the page's controls (child style is added)
  std::vector<VokaPropBinding> bindings;
  // Runs after the values were loaded (fills lists, proxies, state).
  std::function<void(HWND page, IDispatch* object)> opened;
  // Runs before the values are applied (copies proxies into bound edits).
  std::function<void(HWND page)> applying;
  // Sees the page window's commands, owner drawing and destruction.
  std::function<void(HWND page, UINT message, WPARAM wp, LPARAM lp)> message = nullptr;
};

// Loads every bound property into its control; false when one could not be
// read. Lists are filled before (by the template or the opened hook).
bool VokaPropertyPageLoad(HWND page, IDispatch* object, const std::vector<VokaPropBinding>& bindings);
// Writes every bound control's value; false when a value did not convert
// or the object refused it (the rest are still written).
bool VokaPropertyPageApply(HWND page, IDispatch* object, const std::vector<VokaPropBinding>& bindings);
// A page's window, made as a child of parent and loaded.
HWND VokaCreatePropertyPage(HWND parent, VokaPropertyPage* page, IDispatch* object, int x, int y);

// The display name the object's container gives it (its site's ambient
// DisplayName), empty when there is none.
std::string VokaAmbientDisplayName(IUnknown* object);

// The stock pages over the object's font properties (each a font object,
// platform/font_object.h) and its colour properties (OLE colours): a list
// of the properties, the chosen one's values, and Apply writing every
// property whose value was changed.
VokaPropertyPage VokaStockFontPage(const std::vector<std::string>& fontProperties);
VokaPropertyPage VokaStockColorPage(const std::vector<std::string>& colorProperties);
// Control ids of the stock pages.
enum VokaStockPageIds {
  VOKA_STOCK_PROPERTY_LIST = 201,
  VOKA_FONT_FACE = 202,
  VOKA_FONT_SIZE = 203,
  VOKA_FONT_BOLD = 204,
  VOKA_FONT_ITALIC = 205,
  VOKA_FONT_UNDERLINE = 206,
  VOKA_FONT_STRIKEOUT = 207,
  VOKA_FONT_SAMPLE = 208,
  VOKA_COLOR_SYSTEM = 202,
  VOKA_COLOR_FIRST_SWATCH = 210,  // 16 swatches follow
  VOKA_COLOR_SWATCH_COUNT = 16,
};

// The frame: a modal dialog with one button per page along the top, the
// chosen page below, and OK, Cancel and Apply. OK applies every page that
// was opened. answer: test hook run once the frame is up (may end it).
bool VokaShowPropertyFrame(HWND owner, const char* caption, IDispatch* object, std::vector<VokaPropertyPage>* pages);
