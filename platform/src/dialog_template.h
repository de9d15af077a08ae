// The dialog template read into plain records: the classic DLGTEMPLATE and
// the extended layout, every field checked against the template's size.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace voka {

// A name field of a template: none, a number (0xFFFF form) or a text.
struct DlgName {
  bool is_number = false;
  WORD number = 0;
  std::string text;  // code page text
};

struct DlgItemSpec {
  DWORD style = 0;
  DWORD ex_style = 0;
  DWORD help_id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  int id = 0;
  DlgName cls;
  DlgName title;
  // Creation data as the window gets it in lpCreateParams: its size word,
  // then the data (empty when the item has none).
  std::vector<uint8_t> data;
};

struct DlgSpec {
  bool extended = false;
  DWORD style = 0;
  DWORD ex_style = 0;
  DWORD help_id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  DlgName menu;
  DlgName cls;
  std::string title;
  bool has_font = false;
  int point_size = 0;
  int weight = 0;
  bool italic = false;
  int charset = 0;
  std::string face;
  std::vector<DlgItemSpec> items;
};

// False when the template is cut short or malformed.
bool ParseDialogTemplate(const void* data, size_t size, DlgSpec* out);

// The class name of a predefined control ordinal (0x80-0x85); null for
// another number.
const char* DlgOrdinalClass(WORD ordinal);

}  // namespace voka
