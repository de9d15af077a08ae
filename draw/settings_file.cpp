/*
 * Reads and writes the drawing settings as a run of tagged records, either in a text settings file
 * or at the head of a binary sketch file. PackDrawSettings and UnpackDrawSettings walk the
 * records, and Record holds both directions of each tag, so the two formats stay in step. Reading
 * fills a private ReadState reached through g_read. The program's settings change only in Commit,
 * after the whole run has been read without a failure. The file functions open the file, lock the
 * record tables and attach the file to the packer before a run, then undo these steps in reverse
 * order.
 */
#include "draw/settings_file.h"

#include "core/files/replacing_write.h"

#include "core/dialogs/message_boxes.h"
#include "core/files/binary_files.h"
#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/files/file_ops.h"
#include "core/files/resource_strings.h"
#include "core/files/text_files.h"
#include "draw/draw_settings.h"
#include "platform/platform.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/file/sketch_file_context.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/view/display_units.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Extension codes: kExtConfig completes the name of a settings file being written, kExtAll is used
// when one is opened for reading, and kExtSketch when the settings come from a sketch file.
constexpr int32_t kExtConfig = 47;
constexpr int32_t kExtAll = 40;
constexpr int32_t kExtSketch = 30;
// The kind that marks a row of the property table as a settings record. Writing picks out the rows
// of this kind, and reading stops at the first row of another kind.
constexpr int32_t kSettingsKind = -2;
// Bounds of the inspector's use codes. Files store the offset from the first one, so 7169 to 7180
// travel as 0 to 11.
constexpr int32_t kDestinationFirst = 7169;
constexpr int32_t kDestinationLast = 7180;

// Values read but acted on only when the run is committed.
struct ReadState {
  // Starts as the defaults, so a setting with no record in the file ends up at its default and not
  // at the program's present value.
  DrawSettings copy;
  // Set by record 122, which must come first because records 117 and 152 compare against it.
  int32_t version = 0;
  int error = 0;
  std::string problem;
  // 0 means the file asked for no zoom; valid values are 1 to 7.
  int32_t zoom = 0;
  // -1 means no record was read, since 0 is a real answer here and in destination.
  int32_t rotate3D = -1;
  int32_t destination = -1;
  // Empty when the file named no directory; Commit then leaves the current one in place.
  std::string templates;
  std::string helps;
};

// Points at the ReadState local to UnpackDrawSettings and is set only while that function runs.
// Record in reading mode dereferences it without a check.
ReadState* g_read = nullptr;
// The reason the last read was refused. ReadRun clears it, so after a good read, or when the file
// could not be opened, it is empty.
std::string g_problem;
std::string g_fileName;

constexpr int32_t kHelpFileString = 27;

// A help directory that lacks the program's help file is no help: the
// program's own directory, where the file is installed, serves instead.
void KeepHelpFileFindable() {
  char name[64] = {};
  // Without a file name there is nothing to look for, and the help directory stays as it is.
  if (QELLoadString(kHelpFileString, name, sizeof name) <= 0) return;
  if (QELFileExists(name, kQELDirHelp)) return;
  char program[MAX_PATH + 1] = {};
  QELGetDirStr(program, kQELDirProgram);
  QELSetDirStr(program, kQELDirHelp);
}

// Builds a table of 22-byte rows: a two-byte code, low byte first, then a 20-byte name field. {1,
// "Yes"} becomes 01 00, the three letters, a zero byte and 16 blanks. A name may have at most 19
// characters, because its closing zero must fit in the field.
std::vector<uint8_t> Symbols(std::initializer_list<std::pair<int16_t, const char*>> rows) {
  std::vector<uint8_t> t;
  for (const auto& [code, name] : rows) {
    t.push_back(static_cast<uint8_t>(code & 0xFF));
    t.push_back(static_cast<uint8_t>((code >> 8) & 0xFF));
    char padded[20];
    std::memset(padded, ' ', sizeof padded);
    size_t n = std::strlen(name);
    std::memcpy(padded, name, n);
    padded[n] = '\0';
    t.insert(t.end(), padded, padded + 20);
  }
  // One row of zeros closes the table; the pack functions are given only a pointer, with no row
  // count.
  t.insert(t.end(), 22, 0);
  return t;
}

// Built on the first call and kept for the life of the program, so the pointer returned here and
// by the table functions below stays valid.
const uint8_t* YesNo() {
  static const auto t = Symbols({{0, "No"}, {1, "Yes"}});
  return t.data();
}
// The codes are the values held in UnitLength::unit, with 0 for points. Reordering them would
// change the meaning of stored settings.
const uint8_t* Units() {
  static const auto t = Symbols({{0, "pt"}, {1, "cm"}, {2, "inches"}});
  return t.data();
}
// These codes start at 1 and are not the values of gridKind; record 102 translates between them.
const uint8_t* GridKinds() {
  static const auto t = Symbols({{1, "square"}, {2, "vertical"}, {3, "horizontal"}});
  return t.data();
}
const uint8_t* HorAligns() {
  static const auto t = Symbols({{0, "left"}, {1, "center"}, {2, "right"}});
  return t.data();
}
const uint8_t* VerAligns() {
  static const auto t = Symbols({{0, "top"}, {1, "center"}, {2, "bottom"}});
  return t.data();
}
const uint8_t* BondDrawing() {
  static const auto t = Symbols({{0, "hardComps"}, {1, "softComps"}, {2, "anyComps"}});
  return t.data();
}
const uint8_t* HydrogenLabels() {
  static const auto t = Symbols({{0, "Off"}, {1, "OnHetero"}, {2, "OnHetAndTerm"}, {3, "OnAll"}});
  return t.data();
}

// Keeps only the first reason, since later failures often follow from it. Outside a read it does
// nothing. The caller carries on, and UnpackDrawSettings stops before the next record.
void Fail(const char* why) {
  if (g_read == nullptr || g_read->error) return;
  g_read->error = 1;
  g_read->problem = why;
}

// A symbolic value within its range, else the read is refused.
bool Symbol(const uint8_t* table, int32_t low, int32_t high, int32_t* out) {
  // The value is taken from the input before the check, and *out is left untouched when it is
  // refused.
  int32_t v = UnpackNumberOrSymbol(1, table);
  if (v < low || v > high) {
    Fail("a value out of its range");
    return false;
  }
  *out = v;
  return true;
}

void Flag(int32_t* field) {
  // Read into a local first, so a refused value leaves the field as it was.
  int32_t v = 0;
  if (Symbol(YesNo(), 0, 1, &v)) *field = v;
}

void Unit(int32_t* field) {
  int32_t v = 0;
  if (Symbol(Units(), 0, 2, &v)) *field = v;
}

bool Number(double* out, double low, double high) {
  double v = UnpackFloat();
  // The finite test is needed because NaN compares false with both bounds and would otherwise
  // pass.
  if (!std::isfinite(v) || v < low || v > high) {
    Fail("a number out of its range");
    return false;
  }
  *out = v;
  return true;
}

constexpr double kLengthMax = 1.0e6;

// A length value; its unit is reset to points until the unit record that
// follows sets it.
void LengthValue(UnitLength* length) {
  double v = 0;
  if (Number(&v, 0, kLengthMax)) {
    length->value = v;
    length->unit = 0;
  }
}

// Converts to 16.16 fixed point, so 1.5 becomes 98304. Values beyond the 32-bit range are clamped:
// 40000 would need 2621440000 and gives INT32_MAX. Lengths up to kLengthMax can reach that limit,
// and casting them unclamped would be undefined.
int32_t Fixed(double v) {
  double f = std::round(v * 65536.0);
  if (f > 2147483647.0) return INT32_MAX;
  if (f < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// Any nonzero value is written as 1, because the reader accepts only 0 and 1.
void PackFlag(int32_t v) { PackNumberOrSymbol(v ? 1 : 0, 1, YesNo()); }
void PackUnit(int32_t v) { PackNumberOrSymbol(v, 1, Units()); }

bool IsCustomGrid(const GridSettings& g) { return g.gridPicked != 0; }

// One record: written from the program record, or read into the copy.
void Record(int32_t tag, int reading) {
  // Writing works on the live program record, reading on the private copy. Every case below must
  // consume exactly what it writes, or the next tag would be read from the wrong place.
  DrawSettings& r = reading ? g_read->copy : *GetDrawProgramSettings();
  GridSettings& grid = r.rulers.grid;
  DrawGeneralSection& gen = r.general;
  DrawChecksSection& chk = r.checks;
  Draw3DSection& q = r.query3d;
  DrawSequenceSection& seq = r.sequence;
  int32_t v = 0;
  // The helpers write the tag themselves, so a case can also write nothing. When reading, the tag
  // has already been taken by UnpackDrawSettings.
  auto flag = [&](int32_t* field) {
    if (reading) {
      Flag(field);
    } else {
      PackTag(tag);
      PackFlag(*field);
    }
  };
  auto length = [&](UnitLength* field) {
    if (reading) {
      LengthValue(field);
    } else {
      PackTag(tag);
      PackFloat(field->value);
    }
  };
  auto unit = [&](UnitLength* field) {
    if (reading) {
      Unit(&field->unit);
    } else {
      PackTag(tag);
      PackUnit(field->unit);
    }
  };
  auto real = [&](double* field, double low, double high) {
    if (reading) {
      double x = 0;
      if (Number(&x, low, high)) *field = x;
    } else {
      PackTag(tag);
      PackFloat(*field);
    }
  };
  // Three values share one record: distance, unit and flag. All three are read even if an earlier
  // one is refused.
  auto spacing = [&](UnitLength* space, int32_t* plus) {
    if (reading) {
      double x = 0;
      if (Number(&x, 0, kLengthMax)) space->value = x;
      Unit(&space->unit);
      Flag(plus);
    } else {
      PackTag(tag);
      PackFloat(space->value);
      PackUnit(space->unit);
      PackFlag(*plus);
    }
  };
  switch (tag) {
    case 122:  // version
      if (reading) {
        g_read->version = UnpackByte();
        // A later version only brings up a message; reading goes on, and the file is refused only
        // if one of its records fails.
        if (g_read->version > kSettingsFileVersion) {
          QELErrorWindow(GetSketchWindow(), kMsgLaterSettingsVersion, nullptr, nullptr);
        }
      } else {
        PackTag(tag);
        PackByte(kSettingsFileVersion);
      }
      break;
    case 133:  // template directory
    case 134:  // help directory
    case 135: {
      // No directory record is written. The pass over tag 134 still repairs the help directory, so
      // saving settings can change it.
      if (!reading) {
        if (tag == 134) KeepHelpFileFindable();
        break;
      }
      char path[256] = {};
      UnpackStringTrunc(path, sizeof path - 1);
      // Only noted here; Commit sets the directories once the whole run has proved good. The
      // string of record 135 is read and dropped.
      if (tag == 133) g_read->templates = path;
      if (tag == 134) g_read->helps = path;
      break;
    }
    case 123:  // pen width of the pending attributes: read and dropped here
    case 126:
    case 127:
    case 156:
    case 157:
    case 158:
    case 159:
    case 160:
    case 161:
      if (reading) UnpackByte();
      break;
    case 124:
      if (reading) {
        v = UnpackByte();
        if (v < 0 || v > 255) Fail("a pen style out of range");
        else r.line.lineStyle = static_cast<int16_t>(v);
      } else {
        PackTag(tag);
        PackByte(r.line.lineStyle);
      }
      break;
    // Read-only forms of the line colour; writing uses record 153. The mask keeps the low 24 bits.
    case 125:
    case 150:
      if (reading) r.line.lineColour = UnpackColor4() & 0xFFFFFF;
      break;
    case 153:
      if (reading) {
        r.line.lineColour = UnpackColor() & 0xFFFFFF;
      } else {
        PackTag(tag);
        PackColor(r.line.lineColour);
      }
      break;
    case 172:
      if (reading) {
        double x = 0;
        // Only the value changes. Unlike LengthValue this leaves the unit alone, so without a
        // record 173 the unit already in the copy stands.
        if (Number(&x, 0, kLengthMax)) r.line.arrowLength.value = x;
      } else {
        PackTag(tag);
        PackFloat(r.line.arrowLength.value);
      }
      break;
    case 173:
      unit(&r.line.arrowLength);
      break;
    // A record with no payload: its presence alone means not opaque. An opaque fill writes
    // nothing, and the reader then keeps the default of the copy.
    case 128:
      if (reading) {
        r.line.opaque = 0;
      } else if (!r.line.opaque) {
        PackTag(tag);
      }
      break;
    case 129:
      if (reading) {
        v = UnpackByte();
        if (v < 0 || v > 255) Fail("a fill style out of range");
        else r.line.fillPattern = static_cast<int16_t>(v);
      } else {
        PackTag(tag);
        PackByte(r.line.fillPattern);
      }
      break;
    // The fill colour's read-only forms, handled as for the line colour; record 154 is the one
    // written.
    case 130:
    case 151:
      if (reading) r.line.fillColour = UnpackColor4() & 0xFFFFFF;
      break;
    case 154:
      if (reading) {
        r.line.fillColour = UnpackColor() & 0xFFFFFF;
      } else {
        PackTag(tag);
        PackColor(r.line.fillColour);
      }
      break;
    case 131:
      if (reading) {
        char face[sizeof r.font.font.faceName] = {};
        UnpackStringOrSkip(face, sizeof face - 1);
        // The name from the file goes through InstalledFace, so the face kept in the copy may
        // differ from the one in the file.
        InstalledFace(face, r.font.font.faceName, sizeof r.font.font.faceName);
        int32_t size = UnpackWord();
        int32_t style = UnpackByte();
        if (size <= 0) {
          Fail("a font size not above 0");
        } else {
          r.font.font.fontSize = size;
          r.font.font.fontStyle = style;
          r.font.font.fontStyleMask = 63;
        }
      } else {
        PackTag(tag);
        PackString(r.font.font.faceName);
        PackWord(r.font.font.fontSize);
        PackByte(r.font.font.fontStyle);
      }
      break;
    case 166:
      if (reading) {
        // The record holds an index, the setting a single bit: 0, 1 and 2 become 1, 2 and 4.
        // Writing maps them back, and any other value is written as left.
        if (Symbol(HorAligns(), 0, 2, &v)) r.font.alignHor = 1 << v;
      } else {
        PackTag(tag);
        PackNumberOrSymbol(r.font.alignHor == 4 ? 2 : r.font.alignHor == 2 ? 1 : 0, 1, HorAligns());
      }
      break;
    case 167:
      if (reading) {
        // The same scheme four bits higher: 0, 1 and 2 become 16, 32 and 64, and an unexpected
        // value is written as top.
        if (Symbol(VerAligns(), 0, 2, &v)) r.font.alignVer = 16 << v;
      } else {
        PackTag(tag);
        PackNumberOrSymbol(r.font.alignVer == 64 ? 2 : r.font.alignVer == 32 ? 1 : 0, 1, VerAligns());
      }
      break;
    case 168:
      real(&r.font.superOffset, -1000, 1000);
      break;
    case 169:
      real(&r.font.superSize, 0, 1000);
      break;
    case 170:
      real(&r.font.subOffset, -1000, 1000);
      break;
    case 171:
      real(&r.font.subSize, 0, 1000);
      break;
    case 100:  // bond length of older files, in its display unit
      if (reading) {
        double x = 0;
        int32_t u = 0;
        bool ok = Number(&x, 0, kLengthMax);
        // Symbol stands before ok so that the unit is consumed even when the number was refused.
        if (Symbol(Units(), 0, 2, &u) && ok) {
          double virt = UnitsToVirtual(x, u);
          r.chem.stdBondLength = {virt, u};
          // The grid follows the bond length, as a fixed-point copy in the same unit. A later grid
          // record can still replace it.
          grid.gridLength = Fixed(virt);
          grid.gridUnits = u;
        }
      }
      break;
    case 197:
      length(&r.chem.stdBondLength);
      break;
    case 199:
      // Relies on record 197 having set the value, and gives the grid the same length and unit.
      // Reading 197 resets the unit to points, so this record has to follow it.
      if (reading) {
        if (Symbol(Units(), 0, 2, &v)) {
          r.chem.stdBondLength.unit = v;
          grid.gridUnits = v;
          grid.gridLength = Fixed(r.chem.stdBondLength.value);
        }
      } else {
        PackTag(tag);
        PackUnit(r.chem.stdBondLength.unit);
      }
      break;
    case 102:
      if (reading) {
        if (Symbol(GridKinds(), 1, 3, &v)) {
          // Square is gridKind 1; the other two share gridKind 0 and are told apart by the vector.
          // Horizontal puts the length on X, while vertical and square put it on Y.
          grid.gridKind = v == 1 ? 1 : 0;
          // Uses the grid length set by an earlier record 100 or 199, or the bond length if that
          // is 0. Those records must therefore come before this one.
          int32_t len = grid.gridLength != 0 ? grid.gridLength : Fixed(r.chem.stdBondLength.value);
          grid.gridVectorX = v == 3 ? len : 0;
          grid.gridVectorY = v == 3 ? 0 : len;
          grid.gridPicked = 0;
        }
      } else if (!IsCustomGrid(grid)) {
        PackTag(tag);
        // The reverse of the reading rule: with gridKind 0, a vector with X set and Y at 0 is
        // written as 3, and anything else as 2.
        int32_t kind = grid.gridKind == 1 ? 1 : (grid.gridVectorY == 0 && grid.gridVectorX != 0 ? 3 : 2);
        PackNumberOrSymbol(kind, 1, GridKinds());
      }
      break;
    case 103:
      flag(&grid.gridShown);
      break;
    case 104:
      flag(&r.rulers.ruler.shown);
      break;
    case 105:
      flag(&r.rulers.ruler.snap);
      break;
    case 198:
      if (reading) {
        // The range starts at 1, so a ruler measured in points is refused.
        if (Symbol(Units(), 1, 2, &v)) r.rulers.ruler.units = v;
      } else {
        PackTag(tag);
        PackUnit(r.rulers.ruler.units);
      }
      break;
    case 106:
      flag(&gen.snapToObject);
      break;
    case 107:
      if (reading) {
        v = UnpackByte();
        // Held back until Commit, because setting the zoom acts on the open window and not on the
        // settings record.
        if (v < 1 || v > 7) Fail("a zoom out of range");
        else g_read->zoom = v;
      } else if (GetZoomIndex() > 1) {
        PackTag(tag);
        PackByte(GetZoomIndex());
      }
      break;
    case 108:
      if (reading) {
        v = UnpackByte();
        if (v <= 0) Fail("ruler divisions not above 0");
        else r.rulers.ruler.divisions = v;
      } else {
        PackTag(tag);
        PackByte(r.rulers.ruler.divisions);
      }
      break;
    case 110:
      if (reading) {
        double f[4] = {};
        bool ok = true;
        // Number is called before ok is tested, so all four values are consumed even after a bad
        // one.
        for (double& x : f) ok = Number(&x, -kLengthMax, kLengthMax) && ok;
        if (ok) {
          // The four numbers are in the grid's unit, so gridUnits must already have been set by
          // record 100 or 199.
          grid.gridOriginX = Fixed(UnitsToVirtual(f[0], grid.gridUnits));
          grid.gridOriginY = Fixed(UnitsToVirtual(f[1], grid.gridUnits));
          double vx = UnitsToVirtual(f[2], grid.gridUnits);
          double vy = UnitsToVirtual(f[3], grid.gridUnits);
          grid.gridVectorX = Fixed(vx);
          grid.gridVectorY = Fixed(vy);
          // The length is derived from the vector: 3 across and 4 down give 5, stored as 327680.
          grid.gridLength = Fixed(std::hypot(vx, vy));
          grid.gridPicked = 1;
        }
      } else if (IsCustomGrid(grid)) {
        PackTag(tag);
        PackFloat(VirtualToUnits(grid.gridOriginX / 65536.0, grid.gridUnits));
        PackFloat(VirtualToUnits(grid.gridOriginY / 65536.0, grid.gridUnits));
        PackFloat(VirtualToUnits(grid.gridVectorX / 65536.0, grid.gridUnits));
        PackFloat(VirtualToUnits(grid.gridVectorY / 65536.0, grid.gridUnits));
      }
      break;
    case 111: flag(&gen.deleteTerminal); break;
    case 112: flag(&gen.resetMode); break;
    case 113: flag(&gen.highlightLast); break;
    case 115: flag(&gen.valenceMessage); break;
    case 117:
      flag(&gen.abbreviate);
      // Files older than the present version get this turned on whatever they say. The flag is
      // still read first, to keep the input in step. Record 152 does the same for reverseVideo.
      if (reading && g_read->version < kSettingsFileVersion) gen.abbreviate = 1;
      break;
    case 116:
      if (reading) {
        Flag(&v);
        if (v == 0) gen.bondDrawing = 2;
      }
      break;
    // An older yes or no form of the bond drawing choice: yes gives 0 (hardComps), no gives 1
    // (softComps). Only record 174, which names all three choices, is written.
    case 118:
      if (reading) {
        v = 0;
        Flag(&v);
        gen.bondDrawing = v ? 0 : 1;
      }
      break;
    case 174:
      if (reading) {
        if (Symbol(BondDrawing(), 0, 2, &v)) gen.bondDrawing = v;
      } else {
        PackTag(tag);
        PackNumberOrSymbol(gen.bondDrawing, 1, BondDrawing());
      }
      break;
    case 119:
      if (reading) {
        v = UnpackByte();
        if (v <= 0) Fail("an atom number size not above 0");
        else r.chem.numberSize = v;
      } else {
        PackTag(tag);
        PackByte(r.chem.numberSize);
      }
      break;
    case 120: flag(&gen.aromAdjust); break;
    case 121: flag(&gen.openWedge); break;
    // Read and dropped, so that files containing these flags still load.
    case 132:
    case 142:
      if (reading) Flag(&v);
      break;
    case 147: flag(&gen.fusePrompt); break;
    case 148: flag(&gen.ctfileToClip); break;
    case 152:
      flag(&gen.reverseVideo);
      if (reading && g_read->version < kSettingsFileVersion) gen.reverseVideo = 1;
      break;
    case 155: flag(&gen.wysiwyg); break;
    case 136:
      if (reading) {
        // Belongs to the sketch window's data and not to the settings record, so it waits in
        // ReadState for Commit.
        if (Symbol(YesNo(), 0, 1, &v)) g_read->rotate3D = v;
      } else {
        PackTag(tag);
        SketchWindowData* d = LockSketchWindowDataNoSketch();
        PackFlag(d != nullptr ? d->rotate3D : 0);
        UnlockSketchWindowData();
      }
      break;
    case 137: real(&q.rotateIncrement, -360, 360); break;
    case 138: flag(&q.measure); break;
    case 139: real(&q.distanceRange, 0, kLengthMax); break;
    case 144: flag(&q.distancePercent); break;
    case 140: real(&q.angleRange, 0, 360); break;
    case 145: flag(&q.anglePercent); break;
    case 141: real(&q.deviation, 0, kLengthMax); break;
    case 146: flag(&q.deviationPercent); break;
    case 143: flag(&q.exclusionIgnore); break;
    case 175: flag(&chk.overlapped); break;
    case 176: flag(&chk.notElement); break;
    case 177: flag(&chk.molGroups); break;
    case 178: flag(&chk.verifyRxn); break;
    case 179: flag(&chk.atomMaps); break;
    case 180: flag(&chk.missingReactants); break;
    case 181: flag(&chk.missingProducts); break;
    case 182: flag(&chk.nonChemical); break;
    case 183: flag(&chk.textLabels); break;
    case 184: flag(&chk.hydrogens); break;
    case 185: flag(&chk.valences); break;
    case 186: flag(&chk.ctfileWarn); break;
    case 187: flag(&chk.rxnInMol); break;
    case 114: flag(&chk.rgroupsInRxn); break;
    case 188: flag(&gen.toolbarHelp); break;
    case 189:
      if (reading) {
        if (Symbol(HydrogenLabels(), 0, 3, &v)) r.chem.hydrogenLabels = v;
      } else {
        PackTag(tag);
        PackNumberOrSymbol(r.chem.hydrogenLabels, 1, HydrogenLabels());
      }
      break;
    case 190: length(&r.chem.hashSpacing); break;
    case 191: unit(&r.chem.hashSpacing); break;
    case 192: length(&r.chem.stereoWidth); break;
    case 193: unit(&r.chem.stereoWidth); break;
    case 194: length(&r.chem.labelMargin); break;
    case 195: unit(&r.chem.labelMargin); break;
    case 196: real(&r.chem.bondSpacing, 0, 1000); break;
    case 200:
      if (reading) {
        double x = 0;
        if (Number(&x, 0, kLengthMax)) r.line.thickness.value = x;
      } else {
        PackTag(tag);
        PackFloat(r.line.thickness.value);
      }
      break;
    case 201: unit(&r.line.thickness); break;
    case 210: flag(&seq.showSeqBonds); break;
    case 211: flag(&seq.showCrossBonds); break;
    case 212: flag(&seq.showBrackets); break;
    case 213: flag(&seq.showLeaving); break;
    case 214:
    case 215:
    case 216: {
      int32_t* field = tag == 214 ? &seq.lineLength : tag == 215 ? &seq.blockSize : &seq.delimiter;
      if (reading) {
        v = UnpackWord();
        if (v < 0 || v > 32767) Fail("a sequence value out of range");
        else *field = v;
      } else {
        PackTag(tag);
        PackWord(*field);
      }
      break;
    }
    case 217: spacing(&seq.residueSpace, &seq.residuePlus); break;
    case 218: spacing(&seq.blockSpace, &seq.blockPlus); break;
    case 219: spacing(&seq.lineSpace, &seq.linePlus); break;
    case 162:
      // The chemistry inspector's intended use travels only while its
      // dialog is open.
      if (reading) {
        v = UnpackLong();
        // The offset may be 0 to 11. Commit adds kDestinationFirst again, and uses it only if the
        // inspector is open at that time.
        if (v < 0 || v > kDestinationLast - kDestinationFirst) Fail("a destination out of range");
        else g_read->destination = v;
      } else if (InspectorState* st = GetInspectorState(); st && IsChemInspectorOpen(st)) {
        int32_t use = GetInspectorUse(st);
        if (use >= kDestinationFirst && use <= kDestinationLast) {
          PackTag(162);
          PackLong(use - kDestinationFirst);
        }
      }
      break;
    case 163:
      break;
    case 237: length(&r.bracket.height); break;
    case 238: unit(&r.bracket.height); break;
    case 239: real(&r.bracket.width, 0, 1000); break;
    case 240: flag(&r.bracket.autoStar); break;
    // These tags refuse the whole file when read, and nothing is written for them.
    case 149:
    case 165:
      if (reading) Fail("a record of another version");
      break;
    default:
      break;
  }
}

// Makes a clean run the program's settings and acts on what it asked of
// the running program.
void Commit(const ReadState& st) {
  // The copy must come first, since ApplyReadSettings below works from the program record.
  CopyDrawSettings(&st.copy, GetDrawProgramSettings());
  if (!st.templates.empty()) QELSetDirStr(st.templates.c_str(), 93);
  if (!st.helps.empty()) {
    QELSetDirStr(st.helps.c_str(), kQELDirHelp);
    KeepHelpFileFindable();
  }
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    if (st.rotate3D >= 0) d->rotate3D = st.rotate3D;
    UnlockSketchWindowData();
  }
  // Comes after the directories and rotate3D are in place, and before the zoom, which needs an
  // open sketch window.
  ApplyReadSettings(GetDrawProgramSettings());
  if (st.zoom > 0 && GetSketchWindow() != nullptr) SetZoom(st.zoom);
  if (InspectorState* in = GetInspectorState(); st.destination >= 0 && in && IsChemInspectorOpen(in))
    SetInspectorUse(in, kDestinationFirst + st.destination);
}

// Shared frame of the two file readers. The result tells only whether the file opened: 1 is
// returned even when its contents were refused, and GetSettingsReadProblem then gives the reason.
// A file that cannot be opened resets the program to the default settings, while a refused one
// leaves the present settings alone.
template <typename Open>
int ReadRun(Open open) {
  InitDrawSettingsOnce();
  g_problem.clear();
  if (!open()) {
    SetDefaultDrawSettings(GetDrawProgramSettings());
    return 0;
  }
  return 1;
}

// Completes a bare name with the directory and extension. A name that already has a path or an
// extension keeps it.
std::string PathIn(const char* name, int32_t dirCode, int32_t ext) {
  std::string path = name != nullptr ? name : "";
  if (!QELFilenameHasPath(path.c_str())) {
    char dir[300] = {};
    QELGetDirStr(dir, dirCode);
    std::string d = dir;
    // A separator is added only where one is lacking. An empty directory adds nothing, which
    // leaves the name relative.
    if (!d.empty() && d.back() != '/' && d.back() != '\\') d += '/';
    path = d + path;
  }
  // The first character of the extension string is skipped before it is appended.
  if (!QELHasExtension(path.c_str())) path += QELGetExtString(ext) + 1;
  return path;
}

}  // namespace

// Writes records in the order of the property table, which matters because several are read in
// terms of earlier ones, and the version must lead. Returns the packed length, which
// WriteDrawSettingsFile takes as success when it is not 0. The caller must have locked the tables
// and attached the output.
int PackDrawSettings() {
  InitDrawSettingsOnce();
  SkPackContext& c = PackContext();
  int32_t rows = PropRowCount();
  for (int32_t row = 0; row < rows; ++row) {
    if (PropRowKind(row) == kSettingsKind) Record(PropRowTag(row), 0);
  }
  PackTag(kTagEndsketchRecord);
  (void)c;
  return PackDataLength();
}

// Returns 1 after committing the settings and 0 after a refusal, in which case the program record
// is untouched. The input must already be attached and the tables locked.
int UnpackDrawSettings() {
  ReadState st;
  st.copy = DrawSettings{};
  SetDefaultDrawSettings(&st.copy);
  g_read = &st;
  bool first = true;
  while (!UnpackAtEnd() && !st.error) {
    int32_t tag = UnpackTag();
    if (first) {
      first = false;
      if (tag != 122) {
        Fail("the first record is no version record");
        break;
      }
    }
    if (tag == kTagEndsketchRecord) break;
    // Running out of input while looking for a tag is a normal end, so a run without an end record
    // is accepted. Only a bad tag with data still behind it is a failure.
    if (tag < 0) {
      if (!UnpackAtEnd()) Fail("a record the settings do not know");
      break;
    }
    int32_t row = FindPackPropRow(tag);
    if (row < 0) {
      if (!UnpackAtEnd()) Fail("a record the settings do not know");
      break;
    }
    if (PropRowKind(row) != kSettingsKind) break;  // the sketch begins here
    // Binary records have a known payload size, so a short one is caught before Record reads past
    // the end. Text has no such size and is checked after the record instead.
    if (!IsAsciiPackMode() && UnpackBytesLeft() < UnpackPayloadSize()) {
      Fail("a record cut short");
      break;
    }
    Record(tag, 1);
    if (IsAsciiPackMode() && GetPackTextStatus() < 0 && !UnpackAtEnd()) Fail("a record cut short");
  }
  // Still true only if the loop never ran, which means the input was empty.
  if (first) Fail("no records");
  // Cleared before st goes out of scope, and only after the last Fail, which needs it.
  g_read = nullptr;
  g_problem = st.problem;
  if (st.error) {
    OutputDebugStringA(("drawing settings not read: " + st.problem + "\n").c_str());
    // The settings the copy took from the run were never the program's:
    // a list handle the copy holds is its own.
    ClearDrawSettings(&st.copy);
    return 0;
  }
  Commit(st);
  return 1;
}

// The pointer belongs to g_problem and holds only until the next read.
const char* GetSettingsReadProblem() { return g_problem.c_str(); }

// The result of the unpacking is not passed on; see ReadRun for what 1 and 0 mean.
int ReadDrawSettingsFile(const char* name, int32_t dirCode) {
  return ReadRun([&]() {
    FILE* file = QELOpenAsciiFile(name, "r", kExtAll, dirCode);
    if (file == nullptr) return false;
    if (LockSkPackTables(1)) {
      UnpackAsciiFileInit(file);
      UnpackDrawSettings();
      // Detaches the packer before the file is closed, so that it keeps no pointer to a closed
      // file.
      PackAsciiFileInit(nullptr);
      UnlockSkPackTables();
    } else {
      g_problem = "the record tables could not be locked";
    }
    std::fclose(file);
    return true;
  });
}

// Reads only the settings at the head of a sketch file; UnpackDrawSettings stops at the first
// record of the sketch itself.
int ReadSketchFileSettings(const char* name, int32_t dirCode) {
  return ReadRun([&]() {
    int32_t file = QELOpenBinaryFile(name, 0, kExtSketch, dirCode);
    if (QELBinaryError(file)) return false;
    if (LockSkPackTables(0)) {
      PackBinaryFileInit(file);
      UnpackDrawSettings();
      PackBinaryFileInit(-1);
      UnlockSkPackTables();
    } else {
      g_problem = "the record tables could not be locked";
    }
    QELCloseBinaryFile(file);
    return true;
  });
}

// Writes to a temporary file which QELWriteReplacing puts in place of the old one, depending on
// the result of the function passed to it. Returns 1 only when the new file was written. readOnly
// may be null; otherwise it tells a read-only target from other failures.
int WriteDrawSettingsFile(const char* name, int32_t dirCode, bool* readOnly) {
  std::string path = PathIn(name, dirCode, kExtConfig);
  ReplacingWrite written = QELWriteReplacing(path, [](const char* temporary) {
    FILE* file = VokaFileOpen(temporary, "w");
    if (file == nullptr) return 0;
    int ok = 0;
    if (LockSkPackTables(1)) {
      PackAsciiFileInit(file);
      ok = PackDrawSettings();
      PackAsciiFileInit(nullptr);
      UnlockSkPackTables();
    }
    // Output is buffered, so a full disk may show up only here or in fclose. Both are checked, and
    // either one turns the result into a failure.
    if (std::ferror(file)) ok = 0;
    if (std::fclose(file) != 0) ok = 0;
    return ok;
  });
  if (readOnly != nullptr) *readOnly = written == ReplacingWrite::kReadOnly;
  return written == ReplacingWrite::kWritten ? 1 : 0;
}

// Only remembers a name for callers; the read and write functions here take theirs as an argument.
// Null is stored as an empty name.
void SetDrawSettingsFileName(const char* name) { g_fileName = name != nullptr ? name : ""; }
const char* GetDrawSettingsFileName() { return g_fileName.c_str(); }
