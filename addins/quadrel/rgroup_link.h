// The add-in's R-group state (one CRgroupColumns for the life of the
// library) as the commands, the definition and the engine reach it: the
// core query and the linked structure field, the R-group fields of the
// field tree and the export bracket. The field tree reads the R-group
// fields' values through the readers installed here.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

namespace quadrel {

class CQuadrelApp;
class CTableDefinition;
class CFieldTree;

// 13006 / 13011 / HasCoreQuery.
bool SetCoreQueryFromSketch(CQuadrelApp& app, int32_t sketch);
int32_t CopyOfCoreQuery(CQuadrelApp& app);
bool HasCoreQuery();
// A copy laid out with the given settings, 0 when there is no core query.
int32_t GetCoreQuery(CQuadrelApp& app, const char* face, int32_t size, int32_t style,
                     double bondLength, int32_t hydrogenLabels, bool keepChiral);
// 13007 / 13010 / SetLinkedStructureField.
void SelectStructureFieldByPath(CQuadrelApp& app, const char* path);
int32_t CurrentStructureField(CQuadrelApp& app);
int32_t SetLinkedStructureField(CQuadrelApp& app, int32_t field, const char* path);
int32_t BuildRgroupFields(CQuadrelApp& app, CFieldTree& tree, CTableDefinition& definition,
                          HWND window);
void DiscardRgroupState(CQuadrelApp& app, bool closeSubstituentDatabase);
bool BeginRgroupExport(CQuadrelApp& app, CTableDefinition& definition);
void EndRgroupExport(CQuadrelApp& app);
// Gives the field tree its readers of the R-group fields.
void InstallRgroupReaders();
// Gives the field tree its readers of the substituent database's columns.
void InstallSubstituentReaders();

}  // namespace quadrel
