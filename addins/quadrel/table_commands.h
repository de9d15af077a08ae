// The table commands of the add-in (13002, 13008, 13009) and the last table
// each database keeps as a user-data entry.
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;
class CTableDefinition;
class CFieldTree;

// 13002: defines a table in the Define dialog, asks for a worksheet and
// writes it; fileName (size characters) and format receive the choice.
int32_t DefineAndWriteTable(CQuadrelApp& app, int32_t structureField, int32_t size,
                            char* fileName, int32_t* format);
// 13008: writes a table from a definition file without any dialog. The
// number of rows written, negative when interrupted or cut short by the
// sheet's limits, 0 on failure.
int32_t WriteTableFromDefinition(CQuadrelApp& app, int32_t structureField, const char* fileName,
                                 const char* definitionFile);
// 13009: the Define dialog for a definition file, then the table.
int32_t DefineFromFileAndWrite(CQuadrelApp& app, int32_t structureField, const char* fileName,
                               const char* definitionFile);

// The last table of the home database: the entry of type 1001 named
// "_<size>" with the highest index, loaded into the definition. True when
// one was loaded.
bool LoadLastTable(CQuadrelApp& app, CTableDefinition& definition, CFieldTree& tree);
// Replaces every last-table entry of the home database by the definition.
bool StoreLastTable(CQuadrelApp& app, const CTableDefinition& definition);

}  // namespace quadrel
