// The Object menu with its Flip, Rotate and Scale submenus, and the
// Options menu: each command on the active sketch window's sketch.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Object menu item numbers (command id minus 1280).
enum ObjectMenuItem : int32_t {
  kObjEdit = 1,
  kObjBringToFront = 3,
  kObjSendToBack = 4,
  kObjAlign = 6,
  kObjCleanMolecule = 7,
  kObjAttachData = 13,
  kObjGroup = 15,
  kObjUngroup = 16,
  kObjCrop = 18,
  kObjSmooth = 19,
  kObjUnsmooth = 20,
  kObjSnapToGrid = 22,
  kObjCompareSketch = 28,
};

// Options menu item numbers (command id minus 1024).
enum OptionsMenuItem : int32_t {
  kOptGrid = 3,
  kOptRuler = 4,
  kOptSnapToRuler = 5,
  kOptSnapToObject = 6,
  kOptPickGrid = 7,
  kOptAtomMaps = 8,
  kOptInvRetMarks = 9,
  kOptSettings = 12,
  kOptReadSettings = 13,
  kOptApplySettings = 14,
};

int DoObjectMenuCommand(Sketch* sketch, int32_t item);
// Rotate: 1 the first selected bond's molecule turned so that the bond is
// horizontal, 2 vertical.
void DoRotateBondCommand(Sketch* sketch, int32_t item);
// Scale: 1 standard bond length, 2 fit to the window, 3 by a percentage.
void DoScaleCommand(Sketch* sketch, int32_t item);
void DoOptionsMenuCommand(int32_t item);
// Clean Molecule, or Clean Brackets while the menu item says so.
void CleanMoleculeCommand(Sketch* sketch);
// Moves the selected atoms (all atoms of a selected molecule) onto their
// nearest grid points whatever the distance, and fuses atoms that meet.
void SnapSelectedAtomsToGrid(Sketch* sketch);
