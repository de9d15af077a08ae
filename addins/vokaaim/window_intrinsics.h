// The window intrinsics of PL programs: the controls of the active window
// (text, visibility, geometry, default button, list box tab stop), the
// active window itself (rectangle, moving, centring, maximizing, title,
// activation), the desktop size, the host's menu bar and top-level window
// titles. They act on what GetActiveWindow gives at the time of the call.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>

namespace vokaaim {

void SetDefaultDialogButton(int32_t id);                      // 12059
std::string GetDialogItemText(int32_t id);                    // 12060
void SetDialogItemText(int32_t id, const char* text);         // 12061, 12115
void ShowDialogItem(int32_t id, bool visible);                // 12062
void GetActiveWindowRect(int32_t* l, int32_t* t, int32_t* r, int32_t* b);  // 12074
bool MoveActiveWindow(int32_t l, int32_t t, int32_t r, int32_t b);         // 12075
void GetDesktopSize(int32_t* width, int32_t* height);        // 12076
void ShowActiveWindow(int command);                           // 12077-12079
void SetListBoxTabStop(int32_t id, int32_t tab);              // 12087
void CenterActiveWindow();                                    // 12090
bool GetDialogItemRect(int32_t id, int32_t* l, int32_t* t, int32_t* r, int32_t* b);  // 12091
bool MoveDialogItem(int32_t id, int32_t l, int32_t t, int32_t r, int32_t b);         // 12092
void SetActiveWindowTitle(const char* title);                 // 12096
int32_t SetActiveWindowHandle(int32_t window);                // 12153
// 12071 and 12072: the host's top-level menu by its number (menu id base);
// -1 or an empty text when the number or the menu is not there.
int32_t GetHostMenuItemCount(bool drawHost, int32_t menuNumber);
std::string GetHostMenuItemText(bool drawHost, int32_t menuNumber, int32_t item);
// 12135: some top-level window's title contains the text (case-blind).
bool IsWindowTitleOpen(const char* text);

}  // namespace vokaaim
