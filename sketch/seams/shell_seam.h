// What the sketch model needs of the drawing program's shell: the drawing
// settings, the copy and release of metafile pictures and OLE objects,
// string blocks and the OLE 1 change notification. The stub copies and
// frees plain memory blocks; the shell replaces shell_seam.cpp.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

struct SkDrawSettings {
  int32_t marginWidth;
  int32_t numberSize;
  int32_t hashSpacing;
  int32_t bondSpacing;
  int32_t wedgeSpacing;
  int32_t highlightLastDrawn;
  int32_t extractAtomsWithAllBonds;
  int32_t hydrogenDisplay;  // hShow of atoms read with display flags
  int32_t valenceCheck;     // "$$ValenceCheck:": warn after edits that exceed a valence
  double bracketHeight;     // bracket length, sketch units
  int32_t bracketHeightUnits;  // shown in 0 points, 1 cm, 2 inches
  double bracketWidth;      // hook depth, percent of the bracket length
  int32_t autoStarAtoms;    // "Automatically add * atoms"
};

const SkDrawSettings* GetDrawSettings();
QELGlobalHandle CopyMetafilePicture(QELGlobalHandle picture);
void DeleteMetafilePicture(QELGlobalHandle picture);
QELGlobalHandle CloneOleObject(QELGlobalHandle object);
void DeleteOleObject(QELGlobalHandle object);
void SetOleObjectItemID(QELGlobalHandle object, int32_t id);
// A new block holding a copy of the string held in a block; 0 for 0.
QELGlobalHandle DuplicateHandleString(QELGlobalHandle handle);
// Tells the OLE 1 server document of a window that its object changed.
int NotifyOle1ServerDoc(void* window, int32_t event);
void SetTransferChanged(void* window);

// The program-wide flag that shows atom-atom map numbers.
int32_t* GetShowAtomMapsPtr();
// The renderer's debug numbering mode (0 off).
int32_t GetDebugNumberingMode();
// 1 while the frame holds bracket updates back.
int BracketUpdateSuppressed();
// The debug label of an item (its index); at most size characters.
void FormatItemDebugLabel(Sketch* sketch, int32_t item, char* buffer, int32_t size);

int32_t StubOleNotifyCount();
void StubSetDebugNumberingMode(int32_t mode);
// Replaces the stand-in's drawing settings (tests of settings-dependent
// behaviour); null puts the built-in ones back.
void StubSetDrawSettings(const SkDrawSettings* settings);
