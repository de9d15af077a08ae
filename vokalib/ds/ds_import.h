// Data-source calls that move records between a database and files.
#pragma once

#include "vokalib/ds/ds_types.h"

int32_t DSLoadSDFile(const char* path, int32_t structureOption, int32_t idOption, int32_t matchAllNames);  // 1 ok
int32_t DSLoadRDFile(const char* path, int32_t structureOption, int32_t idOption, int32_t matchAllNames);  // 1 ok
int32_t DSWriteSDFile(const char* path);  // marked fields of the hit list; 0 fail
int32_t DSWriteRDFile(const char* path);  // 0 fail
int32_t DSExportLocalDB(const char* path, int32_t* result);  // -2 duplicate IDs, -1 bad key field, 0 fail
void DSSetDateFormat(int32_t code);  // 0 M-D-Y, 1 D-M-Y, 2 Y-M-D, 3 Y-D-M
int32_t DSGetDateFormat();
// While the status callback is asked about a duplicate (codes 8 and 7): the
// duplicate ID as text, and the incoming structure (owned by the layer,
// valid during the call; null otherwise).
int32_t DSGetDupText(char* buffer, int32_t size);  // 1 when an ID is being asked about
Sketch* DSGetDupSketch();
