// What a transfer window shows of its link: the title naming the box and
// the kind of link, the form mode the structure goes back in (with the
// return mode remembered for links opened in Browse mode), where a
// received structure is placed, the Transfer Options dialog and the short
// zoom animation that marks a transfer.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/transfer_return_mode.h"

#include <cstdint>

constexpr int32_t kMsgAutomaticTransfer = 1201;
constexpr int32_t kMsgManualTransfer = 1202;
constexpr int32_t kMsgCancelTransfer = 1206;
constexpr int32_t kMsgNoTransfer = 1209;
constexpr int32_t kModeNameBase = 1215;  // + mode: "Query", "Browse", "Update"
constexpr int32_t kTransferModePopup = 27648;
constexpr int32_t kTransferOptionsChoice = 27653;
constexpr int32_t kTransferOptionsDialog = 2024;
constexpr int32_t kCtlAutoTransfer = 1290;
constexpr int32_t kCtlAutoZoom = 1291;
constexpr int32_t kCtlCancelTransfer = 1292;
constexpr int32_t kCtlUpdateNow = 1293;
constexpr int32_t kTransferTitleMax = 260;

// Mode: Browse (2) becomes the return mode with its name; the name is
// kept to 64 characters.
void SetTransferMode(SketchWindowData* window, int32_t mode, const char* modeName);
// Stores the choice as the return mode when the current link was opened in
// Browse mode.
void RememberReturnMode(int32_t mode);
int IsTransferMode(int32_t mode);
// 1 when the window's mode is Browse or its sketch has no unsaved change.
int IsTransferWindowClean(SketchWindowData* window);

void UpdateTransferTitle();
void FormatTransferTitle(char* buffer, const char* topic, const char* formName, const char* fieldLabel,
                         const char* modeName, int hot);
void UpdateTransferModePopup();
// A choice of the window's transfer-mode menu (1-based item): Query,
// Browse or Update becomes the window's mode; Transfer Options runs its
// dialog.
void TransferModeMenuChoice(QELWindowRecord* window, int32_t item);
void ActivateTransferWindow();

// Fits or moves the window's sketch into the visible part of its page.
void PlaceTransferredSketch(SketchWindowData* window);
// Three XOR frames closing in on the rectangle (inward) or opening out of
// its centre, in the current window (virtual units).
void AnimateTransferRect(SketchWindowData* window, const SkRect& rect, int inward);

int32_t TransferOptionsDlgProc(QELEvent* event);
void SetAutoTransferCheck(QELWindowRecord* dialog, int checked, int linkActive);
void ApplyTransferOptions(QELWindowRecord* dialog);
// Runs the dialog for the current window.
int32_t RunTransferOptions();
