// The format table and the per-format settings in the configuration.
#include "converter/formats/format_table.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "converter/store/config.h"

namespace {
// Ties each 16-bit format code to a display name, a key and a default extension through two
// constant tables, and keeps the extension and destination directory a user sets in the
// configuration. The code is the link: a lookup finds the table row, builds a configuration key
// from it and falls back on the row's default where nothing is stored. Setters save the
// configuration only after a value was accepted. A new format needs a row in both tables, or its
// name is shown with an empty extension.
const FormatNameRow kNames[] = {
    {FY_MPG, "MPG - Korv Scientific MPG"},
    {FY_QVX, "QVX - Connection table"},
    {FY_MOL, "MOL - QEL MOL file"},
    {FY_SKC, "SKC - QEL VOKA Sketch"},
    {FY_TGF, "TGF - QEL VOKA TGF"},
    {FY_SKM, "SKM - QEL VOKA Sketch (Mac)"},
    {FY_SKP, "SKP - QEL VOKA Sketch (PC)"},
    {FY_SK1, "SKC - QEL VOKA Sketch ver 1.x"},
    {FY_SK2, "SKC - QEL VOKA Sketch ver 2.0"},
    {FY_CDT, "CDT - ChemDraw Conn. Table"},
    {FY_CDR, "CDR - ChemDraw"},
    {FY_CDP, "CDP - ChemDraw Clipboard"},
    {FY_HIN, "HIN - HyperChem HIN"},
    {FY_SMI, "SMI - SMILES string"},
    {FY_SMM, "SMM - Multi-SMILES string"},
    {FY_ROS, "ROS - ROSDAL"},
    {FY_ALC, "ALC - Alchemy III"},
    {FY_SY2, "SY2 - Sybyl MOL2"},
    {FY_SLN, "SLN - Sybyl Line Notation"},
    {FY_CHP, "CHP - ChemPrint"},
    {FY_SCF, "SCF - SoftShell SCF"},
    {FY_TPL, "TPL - BioCAD TPL"},
    {FY_PCM, "PCM - PCMODEL"},
    {FY_MM2, "MM2 - MM2 file"},
    {FY_STR, "STR - Kekule STR"},
    {FY_PDB, "PDB - Brookhaven PDB"},
    {FY_XRA, "XRA - X-Ray Cartesian Coord."},
    {FY_AUTO, "??? - Auto-detect format"},
    {FY_QRY, "QRY - Query string"},
    {FY_QRX, "QRX - Query index"},
    {FY_WPG, "WPG - Word Perfect Graphics"},
    {FY_EPS, "EPS - Encapsulated Postscript"},
    {FY_EPW, "EPW - Encap. Postscript w/ WMF"},
    {FY_HPG, "HPG - HP-GL"},
    {FY_CGM, "CGM - CGM ANSI metafile"},
    {FY_SD, "SD  - QEL SD file"},
    {FY_WMF, "WMF - Windows metafile (memory)"},
    {FY_WMFILE, "WMF - Windows metafile (disk)"},
    {0, nullptr},
};

// Keys are unique but extensions repeat: SMI and SMM both write ".SMI". The last row holds null
// strings, so a loop must test the code before it touches them.
const FormatKeyRow kKeys[] = {
    {".MPG", "MPG", FY_MPG}, {".QVX", "QVX", FY_QVX}, {".MOL", "MOL", FY_MOL},
    {".SKC", "SKC", FY_SKC}, {".TGF", "TGF", FY_TGF}, {".SKC", "SKM", FY_SKM},
    {".SKC", "SKP", FY_SKP}, {".SKC", "SK1", FY_SK1}, {".SKC", "SK2", FY_SK2},
    {".CDT", "CDT", FY_CDT}, {".CDR", "CDR", FY_CDR}, {".CDP", "CDP", FY_CDP},
    {".HIN", "HIN", FY_HIN}, {".SMI", "SMI", FY_SMI}, {".SMI", "SMM", FY_SMM},
    {".ROS", "ROS", FY_ROS}, {".ALC", "ALC", FY_ALC}, {".SY2", "SY2", FY_SY2},
    {".SLN", "SLN", FY_SLN}, {".CHP", "CHP", FY_CHP}, {".SCF", "SCF", FY_SCF},
    {".TPL", "TPL", FY_TPL}, {".PCM", "PCM", FY_PCM}, {".MM2", "MM2", FY_MM2},
    {".STR", "STR", FY_STR}, {".PDB", "PDB", FY_PDB}, {".XRA", "XRA", FY_XRA},
    {".???", "???", FY_AUTO}, {".QRY", "QRY", FY_QRY}, {".QRX", "QRX", FY_QRX},
    {".WPG", "WPG", FY_WPG}, {".EPS", "EPS", FY_EPS}, {".EPS", "EPW", FY_EPW},
    {".HPG", "HPG", FY_HPG}, {".CGM", "CGM", FY_CGM}, {".SDF", "SD", FY_SD},
    {".WMF", "WMF", FY_WMF}, {".WMF", "WMD", FY_WMFILE}, {nullptr, nullptr, 0},
};

const FormatKeyRow* KeyRow(uint16_t code) {
  for (const FormatKeyRow* r = kKeys; r->code; ++r) {
    if (r->code == code) return r;
  }
  return nullptr;
}

// "@" + default extension without its dot + "EXT", upper-cased.
std::string ExtensionKey(const FormatKeyRow* row) {
  // Skipping the dot turns ".MOL" into "@MOLEXT". Formats with the same default extension share
  // one setting, so changing it for FY_EPS changes it for FY_EPW too.
  std::string key = "@";
  key += row->extension + 1;
  key += "EXT";
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

std::string DirKey(uint16_t code) {
  // Unlike the extension, the directory is kept per code: 0x1051 gives "@DIR1051". Four hex digits
  // hold any 16-bit code, so the buffer is never filled.
  char key[16];
  std::snprintf(key, sizeof key, "@DIR%04X", code);
  return key;
}

void Copy(char* out, size_t out_size, const char* text) {
  // Cuts text that is too long and still ends it with a null; with a size of 0 nothing is written.
  if (out_size) std::snprintf(out, out_size, "%s", text);
}
}  // namespace

const FormatNameRow* FormatNameTableForTest() { return kNames; }
const FormatKeyRow* FormatKeyTable() { return kKeys; }

int FyFormatName(const char* config_key, char* out, size_t out_size) {
  int16_t value = FyConfigGetInt(config_key);
  uint16_t code = static_cast<uint16_t>(value & 0x7FFF);
  // Negative values are refused here, since the mask above would otherwise turn them into a
  // positive code that might match a row. A stored 4193 is 0x1061 and gives "ROS - ROSDAL (.ROS)"
  // while no other extension is set.
  if (value != kConfigAbsent && value >= 0) {
    for (const FormatNameRow* r = kNames; r->code; ++r) {
      if (r->code != code) continue;
      char ext[256];
      FyFormatExtension(code, ext, sizeof ext);
      if (out_size) std::snprintf(out, out_size, "%s (%s)", r->name, ext);
      return 1;
    }
  }
  Copy(out, out_size, "No format selected");
  return 0;
}

int FyFormatExtension(uint16_t code, char* out, size_t out_size) {
  const FormatKeyRow* row = KeyRow(code);
  if (!row) {
    Copy(out, out_size, "");
    return 0;
  }
  char value[256] = {0};
  // An empty stored value counts as none, which is how a null extension given to the setter brings
  // the default back.
  if (FyConfigGetString(ExtensionKey(row).c_str(), value, sizeof value) && value[0]) {
    Copy(out, out_size, value);
  } else {
    Copy(out, out_size, row->extension);
  }
  return 1;
}

int FySetFormatExtension(uint16_t code, const char* extension) {
  const FormatKeyRow* row = KeyRow(code);
  if (!row) return 1;
  // The result is 1 whether or not the value was stored, so callers cannot tell from it.
  if (FyConfigSetString(ExtensionKey(row).c_str(), extension ? extension : "")) FyConfigSave();
  return 1;
}

int FyFormatDestDir(uint16_t code, char* out, size_t out_size) {
  std::string value(4096, '\0');
  if (!FyConfigGetString(DirKey(code).c_str(), value.data(), value.size())) {
    Copy(out, out_size, "");
    return 0;
  }
  // The ";" stands for a directory deliberately left empty: the text is empty but the result is 1,
  // while a missing setting gives 0.
  if (value[0] == ';') {
    Copy(out, out_size, "");
    return 1;
  }
  Copy(out, out_size, value.c_str());
  return 1;
}

int FySetFormatDestDir(uint16_t code, const char* directory) {
  // Null and empty are both stored as ";", which FyFormatDestDir turns back into an empty text.
  const char* value = directory && directory[0] ? directory : ";";
  if (FyConfigSetString(DirKey(code).c_str(), value)) FyConfigSave();
  return 1;
}

uint16_t FyFormatFromKey(const char* text) {
  if (!text) return 0;
  if (*text == '.') ++text;
  for (const FormatKeyRow* r = kKeys; r->code; ++r) {
    // The key is compared, not the extension: "SD" finds FY_SD, but ".SDF" finds nothing.
    if (std::strcmp(r->key, text) == 0) return r->code;
  }
  return 0;
}
