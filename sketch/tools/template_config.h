// "tpl.cfg": the binary file that keeps the Templates menu pages, the
// sequence types, the palette's template positions, the chemistry
// inspector's choice, the transfer link mode and four directories from
// one run to the next. All numbers are little-endian signed 16-bit.
//
// The file is outside input: every count is checked against the bytes
// left, a negative count ends the reading, texts are cut inside their
// fields, and what an earlier section set stays when a later one fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr const char* kTemplateConfigName = "tpl.cfg";
constexpr int32_t kTemplateConfigReserved = 10;

// How far a parse got: the sections read whole.
enum TemplateConfigSections : int32_t {
  kTplNothing = 0,
  kTplPages = 1,
  kTplSequences = 2,
  kTplPalette = 3,
  kTplInspector = 4,
  kTplTransfer = 5,
  kTplDirectories = 6,
};

// Applies what the bytes hold (pages are added to the table, the menu is
// rebuilt); the last section read whole.
int32_t ParseTemplateConfig(const uint8_t* data, size_t size);
// The bytes the writer would write now.
std::vector<uint8_t> BuildTemplateConfig();
// Reads "tpl.cfg" from the Windows directory, else the program directory
// (later writes then go there too); without a file the default pages.
void ReadTemplateConfig();
// 1 when the file was written.
int WriteTemplateConfig();
// The 10 reserved bytes the writer writes back.
const uint8_t* GetTemplateConfigReserved();
void ResetTemplateConfigReservedForTest();
// The directory code the file is written to (92 or 90).
int32_t GetTemplateConfigWriteDir();
