// File > Page Layout: the margins, header and footer distances, forms per
// page, interform spacing, scale to fit and printer settings of a form,
// edited in place with a preview of a printed page; Cancel restores them.
#pragma once

#include "base/print/print_geometry.h"

#include <cstdint>

struct FormWindowRecord;
struct QELEvent;
struct QELWindowRecord;

constexpr int32_t kPageLayoutDialog = 4586;
constexpr int32_t kLayoutAcrossPopup = 25344;
constexpr int32_t kLayoutDownPopup = 25600;
constexpr int32_t kLayoutScaleCheck = 107;
constexpr int32_t kLayoutPreview = 123;
constexpr int32_t kLayoutSavedPrinter = 125;
constexpr int32_t kLayoutPrinterDefaults = 126;
constexpr int32_t kLayoutPrint = 100;
constexpr int32_t kLayoutClose = 101;
constexpr int32_t kLayoutHeaderFooter = 102;
constexpr int32_t kLayoutPrintSetup = 103;
constexpr int32_t kLayoutUpdatePreview = 124;
// Spin fields: left, right, top, bottom margin, header, footer distance,
// horizontal and vertical interform spacing.
constexpr int32_t kLayoutLeftSpin = 10000;
constexpr int32_t kLayoutHorzSpacingSpin = 10006;
constexpr int32_t kLayoutVertSpacingSpin = 10007;

// File > Page Layout, or the Print dialog's Page Layout button (fromPrint):
// then, and after the dialog's Print button, the Print dialog follows.
void PageLayoutCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t fromPrint);
int32_t PageLayoutDialogProc(QELEvent* event);
// Paints the preview in frame 123: the paper, its header and footer texts
// unexpanded, the forms (kind 1 outlines, 2 full forms) and dotted lines
// at the margins.
void DrawPageLayoutPreview(QELWindowRecord* dialog, int32_t kind);

// The Forms Per Page popups: item (1 "auto", k: k - 1 forms) chosen on the
// horizontal (axis 0) or vertical popup. Auto is always set on both axes
// together; leaving auto puts 1 on the other axis.
void ChooseFormsPerPage(int32_t* across, int32_t* down, int32_t axis, int32_t item);
// The scale that fits a paper (tenths of an inch) at the screen
// resolutions into a frame of pixels, less 0.05.
double PreviewScale(int32_t frameWidth, int32_t frameHeight, int32_t paperWidth, int32_t paperHeight,
                    int32_t resX, int32_t resY);
// The printed page's geometry at the preview resolutions (in paper), with
// the paper centred in the frame.
void CalcPreviewRects(const PrintLayoutState& layout, const PrinterPaper& paper, const RECT& frame,
                      PrintPageGeometry* out);
