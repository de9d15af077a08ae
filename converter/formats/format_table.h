// Format codes of the converter, the table of their keys, default
// extensions and display names, and the per-format settings (output
// extension and destination directory) kept in the configuration.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t FY_MPG = 0x1011;
constexpr uint16_t FY_QVX = 0x1012;
constexpr uint16_t FY_MOL = 0x1021;
constexpr uint16_t FY_SKC = 0x1022;
constexpr uint16_t FY_TGF = 0x1023;
constexpr uint16_t FY_SKM = 0x1024;
constexpr uint16_t FY_SKP = 0x1025;
constexpr uint16_t FY_SK1 = 0x102A;
constexpr uint16_t FY_SK2 = 0x102B;
constexpr uint16_t FY_CDT = 0x1031;
constexpr uint16_t FY_CDR = 0x1032;
constexpr uint16_t FY_CDP = 0x1034;
constexpr uint16_t FY_HIN = 0x1041;
constexpr uint16_t FY_SMI = 0x1051;
constexpr uint16_t FY_SMM = 0x1052;
constexpr uint16_t FY_ROS = 0x1061;
constexpr uint16_t FY_ALC = 0x1071;
constexpr uint16_t FY_SY2 = 0x1072;
constexpr uint16_t FY_SLN = 0x1073;
constexpr uint16_t FY_CHP = 0x1074;
constexpr uint16_t FY_SCF = 0x1081;
constexpr uint16_t FY_TPL = 0x1091;
constexpr uint16_t FY_PCM = 0x10A1;
constexpr uint16_t FY_MM2 = 0x10B1;
constexpr uint16_t FY_STR = 0x10C1;
constexpr uint16_t FY_PDB = 0x10D1;
constexpr uint16_t FY_XRA = 0x10F1;
constexpr uint16_t FY_AUTO = 0x10FF;
constexpr uint16_t FY_QRY = 0x1101;
constexpr uint16_t FY_QRX = 0x1102;
constexpr uint16_t FY_WPG = 0x2011;
constexpr uint16_t FY_EPS = 0x2021;
constexpr uint16_t FY_EPW = 0x2022;
constexpr uint16_t FY_HPG = 0x2031;
constexpr uint16_t FY_CGM = 0x2041;
constexpr uint16_t FY_SD = 0x20A1;
constexpr uint16_t FY_WMF = 0x20F1;
constexpr uint16_t FY_WMFILE = 0x20F2;

struct FormatNameRow {
  uint16_t code;
  const char* name;
};

struct FormatKeyRow {
  const char* extension;  // default extension with its dot
  const char* key;
  uint16_t code;
};

// Both tables end with a row whose code is 0.
const FormatNameRow* FormatNameTableForTest();
const FormatKeyRow* FormatKeyTable();

// Display name of the format stored under "INPUT" or "OUTPUT" with its
// current extension; "No format selected" and 0 when it is unknown.
int FyFormatName(const char* config_key, char* out, size_t out_size);
int FyFormatExtension(uint16_t code, char* out, size_t out_size);
int FySetFormatExtension(uint16_t code, const char* extension);
int FyFormatDestDir(uint16_t code, char* out, size_t out_size);
int FySetFormatDestDir(uint16_t code, const char* directory);
// Exact (case-sensitive) key match after one optional leading "."; 0 when
// no format has the key.
uint16_t FyFormatFromKey(const char* text);
