// The Chem Display page of the Box and Table Properties dialogs: the same
// page over a working StructureDisplayOptions record and its difference
// bits, with the control ids of the box page or of the column page.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct StructureDisplayOptions;

struct ChemPageIds {
  int32_t fieldName, mode, bondLength, bondUnit, atomFont;
  int32_t leavingGroups, expandResidues, crosslinkBonds, sequenceBonds, residueBrackets;
  int32_t hilite, hydrogens, atomNumbers;
  int32_t orientHits, atomFields3D, atomPairFields3D;
};
const ChemPageIds& BoxChemPageIds();
const ChemPageIds& ColumnChemPageIds();

// fieldName: the text shown as the field's name (null leaves it empty).
void ShowChemDisplayPage(QELWindowRecord* dialog, const ChemPageIds& ids, StructureDisplayOptions* record,
                         const uint32_t* bits, const char* fieldName);
int ChemDisplayPageCommand(QELWindowRecord* dialog, const ChemPageIds& ids, StructureDisplayOptions* record,
                           uint32_t* bits, int32_t id, LPARAM lparam);
// 0 keeps the page (message 5603 for a bond length it cannot take).
int LeaveChemDisplayPage(QELWindowRecord* dialog, const ChemPageIds& ids, StructureDisplayOptions* record,
                         uint32_t* bits);
