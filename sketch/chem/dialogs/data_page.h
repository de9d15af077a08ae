// The data attributes shared by the Data page and the data tool: the
// default data attributes, what the selected data S-groups share, the
// field-name combo and type label; and the Data page of Edit Objects.
#pragma once

#include "sketch/tools/edit_objects_frame.h"

#include "core/framework/window_table.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"

#include <cstdint>

constexpr int32_t kDataPageTemplate = 2083;
constexpr int32_t kMsgTagChar = 1227;

void InitDataDefaults();
// A new run of the program: the defaults (their set flags too) and the
// Data page's record start as at the first start of a process, whatever
// an earlier run in this process left.
void ResetDataDefaultsSession();
// Copies the record's data half into the defaults; null starts afresh.
void SetDataDefaults(const SgroupAttributes* record);
void ResetDataAttributes(const SgroupAttributes* source, SgroupAttributes* destination);
SgroupAttributes* GetDefaultDataAttributes();
void SetAllDataFlags(DataAttributes* record);
// With the select tool, the attributes the selected data S-groups share
// (their first field name joins the field table); with the data tool, those
// of the data S-group being attached; other tools leave the record.
void CollectDataAttributes(SgroupAttributes* record);

void FillFieldNameList(QELWindowRecord* dialog, int32_t combo);
// The label shows the type of the record's field, whose kind becomes the
// out record's field type; emptied for a name not in the table.
void ShowFieldType(QELWindowRecord* dialog, int32_t label, const SgroupAttributes* record, SgroupAttributes* out);
void EnableFieldTypeLabel(QELWindowRecord* dialog, int32_t label, int32_t caption, const SgroupAttributes* record);
// The combo's name into the record, the list and the table; 0 when it is
// not a valid name (or the Data page's name was not set).
int StoreTypedFieldName(QELWindowRecord* dialog, int32_t combo, int32_t label, SgroupAttributes* record);
// 0 for an empty tag or one letter, digit or punctuation character other
// than "<" and ">"; else message 1227 and 1.
int ValidateTagChar(QELWindowRecord* dialog, const char* tag, int32_t control);
int32_t DataPageProc(QELEvent* event);
SgroupAttributes* GetDataPageAttributes();
void ApplyDataPage(SgroupAttributes* record, QELWindowRecord* dialog);
// The page's preview sketch (loaded when the page is filled, freed when
// it is left): the page's tag, position and query operator and the Style
// page's pen on it, drawn fitted into frame 1824. 0 without a preview.
int DrawDataPreview(const StylePagePen* pen, QELWindowRecord* dialog);
Sketch* GetDataPreviewForTest();
void FreeDataPreview();
