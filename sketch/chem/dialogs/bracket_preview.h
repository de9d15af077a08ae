// The preview sketches of the Bracket and Data pages, kept as packed
// sketches in the program's resources, and the Settings dialog's Bracket
// page with its preview.
#pragma once

#include "sketch/tools/edit_objects_frame.h"

#include "core/framework/window_table.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/shell_seam.h"

#include <cstdint>

constexpr int32_t kPreviewSru = 3001;      // "PREVIEW1"
constexpr int32_t kPreviewData = 3002;     // "PREVIEW2"
constexpr int32_t kPreviewMonomer = 3005;  // "PREVIEW5"
constexpr int32_t kSettingsBracketTemplate = 2085;

// The unpacked sketch of a preview resource; null when it is missing.
Sketch* LoadPreviewSketch(const char* type, int32_t id);
// The two bracket previews, loaded when a page is filled; freed when left.
Sketch* GetBracketPreview(int32_t id);
void FreeBracketPreviews();
// 1 while a preview sketch is loaded (between a page's filling and its
// leaving).
int HasBracketPreviews();

// Draws the preview sketch fitted into the frame control of the dialog,
// centred, at the preview scale (7.5 sketch units a pixel); 0 when there
// is nothing to draw.
int DrawPreviewSketch(QELWindowRecord* dialog, int32_t control, Sketch* preview);
// Draws the preview sketch fitted into the frame control: the frame is
// narrowed to the aspect of the objects' bounding box, which is mapped
// onto it; 0 when there is nothing to draw.
int DrawFittedPreview(QELWindowRecord* dialog, int32_t control, Sketch* preview);
// The Style page's pen, when it is set, on the previewed atoms, bonds,
// S-groups and data S-groups (each when the selection holds that kind);
// every item but the atoms loses its opaque flag.
void ApplyStylePenToPreview(Sketch* preview, const StylePagePen* pen);
// The Style page's pen on a previewed item: with kind -1, or when the
// active window's selection holds an item of that kind not excluded from
// operations, the item takes the colour, width and style, and with
// clearOpaque loses its opaque flag. 1 when it took them.
int ApplyPreviewPen(Sketch* preview, int32_t item, int32_t kind, uint32_t colour, double width, int32_t style,
                    int clearOpaque);
// The preview of a Bracket page: the Settings page's frame 1734 shows the
// SRU preview with the page's settings; the Edit Objects page's frame 1815
// shows the SRU preview for a polymer type, else the monomer preview, with
// the page's attributes.
int DrawBracketPreview(int32_t control, QELWindowRecord* dialog);

// The Settings dialog's bracket values: height (sketch units), its units,
// width (percent), and the star-atom switch.
struct BracketSettings {
  double bracketHeight;
  int32_t heightUnits;
  double bracketWidth;
  int32_t autoStarAtoms;
};
// The page's working copy, which the Settings dialog hands over and takes
// back.
BracketSettings* GetSettingsBracketPageRecord();
int32_t SettingsBracketPageProc(QELEvent* event);
void FillSettingsBracketPage(QELWindowRecord* dialog, const BracketSettings* settings);
// Reads the page back; the check box state.
int ReadSettingsBracketPage(QELWindowRecord* dialog, BracketSettings* settings);
// Puts the page's width, height and star-atom switch on the previewed
// S-groups (the Settings page's preview).
void ApplySettingsToPreview(Sketch* preview, const BracketSettings* settings);
