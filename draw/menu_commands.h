// Menu commands of the drawing program: the dispatch by menu group, the
// Help, Edit, Zoom and Reacting Centers items, and the menu states.
#pragma once

#include "draw/edit_commands.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

enum : int32_t {
  kMenuHelp = 256,
  kMenuFile = 512,
  kMenuEdit = 768,
  kMenuOptions = 1024,
  kMenuObject = 1280,
  kMenuText = 1536,
  kMenuTemplates = 1792,
  kMenuExport = 2816,
  kMenuChemistry = 3072,
  kMenuResidue = 5120,
  kMenu3D = 5632,
  kMenuR_Query = 6144,
  kMenuImport = 6656,
  kMenuZoom = 6912,
  kMenuRxnCenters = 7680,
  kMenuSequence = 7936,
  kMenuFlip = 25600,
  kMenuRotate = 25856,
  kMenuScale = 26112,
  kMenuMolValues = 28672,
};

void DoMenuCommand(int32_t group, int32_t item);
void DoOptionsMenu(int32_t item);
// Read Journal or Custom Settings (Options item 13).
void ReadJournalSettings();
// Lets the sketch code's Options commands and Scale > Percent reach the
// program's Settings dialog, settings file and settings record.
void InstallDrawSettingsServices();
void UpdateMenuStates();
void UpdateFileMenuStates();
void UpdateOptionsMenuStates();
void EnableZoomItems(int enable);
