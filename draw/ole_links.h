// Edit > Links...: the window's linked objects with their documents, items
// and update options; update now, change the document, cancel a link,
// switch between automatic and manual. Cancel undoes everything the dialog
// did.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <string>

enum : int32_t {
  kLinksTemplate = 158,
  kLinksChange = 220,
  kLinksCancelLink = 221,
  kLinksUpdateNow = 222,
  kLinksAutomatic = 223,
  kLinksManual = 224,
  kLinksList = 225,
};

// The longest prefix of the text that fits (by the measure) in the width.
std::string CutToWidth(const std::string& text, int32_t width, const std::function<int32_t(const std::string&)>& measure);
// One line of the list: class description, document file name and item,
// each cut to the column width, then "Automatic", "Manual" or "Canceled".
std::string Ole1LinkLine(const std::string& description, const std::string& document, const std::string& item,
                         int32_t option, int32_t column, const std::function<int32_t(const std::string&)>& measure);
// The Change Link file filter for the class: one entry per extension the
// registry gives the class; *current gets the 1-based entry of the
// extension given (1 when none matches).
std::string Ole1LinkFilter(const std::string& cls, const std::string& extension, DWORD* current);

INT_PTR CALLBACK LinksDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void DoLinksDialog(QELWindowRecord* window);
