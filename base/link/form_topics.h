// The form windows' DDE topics: one per window in a data mode, an item per
// named box and table column, and the five commands the drawing program
// executes on the "System" topic. Everything that arrives here is outside
// input: names, numbers and topics are checked before anything changes.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/platform.h"

#include <cstdint>

struct FormObject;
struct FormWindowRecord;

constexpr int32_t kTopicNameMax = 64;
constexpr int32_t kTopicNamesMax = 15;
constexpr int32_t kSgroupItemValue = 32767;

// A unique topic from the database name: the name, else "<name>-n"; a
// long name is cut so that the suffix still fits in 64 characters. Commas
// become blanks so the name survives a link command whole.
void MakeUniqueTopicName(char* out, const char* base);
void ReleaseTopicName(const char* name);
int32_t FindTopicName(const char* name);  // index, -1 none
int32_t GetTopicNameCount();
// The shell's call at window creation (out holds size bytes).
void DeriveFormDDETopicName(char* topic, int32_t size, const char* databaseName);

void CreateFormDDETopic(const char* topic, const char* formName, QELGlobalHandle record);
void AddBoxDDEItem(const char* topic, FormObject* object, int32_t index, int32_t column);
void KillFormDDETopic(const char* topic, const char* formName);

// Item values keep the column in the high and the object index in the low
// 16 bits.
int32_t MakeItemValue(int32_t index, int32_t column);
int32_t ItemObjectIndex(int32_t value);
int32_t ItemColumn(int32_t value);

// "%d%d%d%s" of object index, column, field id and field name, cut to 10
// characters, given to the box or column and to the form's topic.
void MakeLinkAliasText(char* alias, int32_t index, int32_t column, int32_t field);
void MakeLinkAlias(FormWindowRecord* record, FormObject* object, int32_t index, int32_t column,
                   int32_t field, char* alias);
void RestoreLinkedBoxAlias(const char* topic, const char* alias, int32_t field, QELGlobalHandle form);
// The label text of a box or column as plain text.
void GetObjLabelText(FormObject* object, int32_t column, char* out, int32_t size);

int BaseDDEExecuteCallback(const char* topic, const char* command);
// The data-changed advise of an item; nothing during a poke (it would
// echo the poke back) or while printing.
void NotifyDDEItem(const char* alias);
// The same for every item of a box, a table box or a group's members.
void NotifyObjDDEItems(FormObject* object);
void GetCurFormTopicName(char* buffer, int32_t size);
