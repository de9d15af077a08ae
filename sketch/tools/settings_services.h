// The drawing program's settings commands as the sketch code reaches them.
// The Settings dialog, the settings file and the settings record belong to
// the program, which sits above the sketch library: it installs its
// routines here when its drawing modules start. Until then (and in a
// program without settings) each entry does nothing.
#pragma once

#include "sketch/model/sketch_types.h"

struct DrawSettingsServices {
  // The Settings dialog.
  void (*runDialog)() = nullptr;
  // Read Journal or Custom Settings: choose a file, read it, make it
  // current, offer to apply it.
  void (*readCustom)() = nullptr;
  // The current settings applied to the sketch.
  void (*applyToSketch)(Sketch* sketch) = nullptr;
  // After a sketch was scaled with every molecule selected: asks whether
  // the drawing settings follow the factor and scales them on Yes.
  int (*offerScale)(Sketch* sketch, double factor) = nullptr;
  // Writes the drawing settings to the path; 1 on success.
  int (*writeFile)(const char* path) = nullptr;
  // The drawing settings' arrow length in virtual units (0 or less while
  // unset), and storing a new one.
  double (*arrowLength)() = nullptr;
  void (*setArrowLength)(double length) = nullptr;
  // The display unit the arrow length is shown in; new arrows take their
  // head and spacing units from it.
  int32_t (*arrowLengthUnit)() = nullptr;
};

// Installs the program's routines (null entries stay without effect);
// a null argument removes them all.
void SetDrawSettingsServices(const DrawSettingsServices* services);

void RunSettingsDialog();
void ReadCustomSettingsCommand();
void ApplyCurrentSettingsToSketch(Sketch* sketch);
// After the sketch was scaled by the factor (a fit, Scale > Percent).
void OfferSettingsScale(Sketch* sketch, double factor);
// The settings written to the path; 0 when no writer is installed (nothing
// is written, and the save must not look done).
int WriteSettingsFile(const char* path);
// The drawing settings' arrow length, whole virtual units; 0 while unset
// (and without settings).
int32_t GetSettingsArrowLength();
void SetSettingsArrowLength(int32_t length);
// The display unit of the settings' arrow length; 0 (points) without
// settings or for a code that names no unit.
int32_t GetSettingsArrowLengthUnit();
