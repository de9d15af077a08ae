// The conversion driver: names, detection, the read step, the clean and
// transforms, and the write step of one conversion.
#include "converter/formats/conversion_driver.h"

#include <unistd.h>

#include <cstdarg>
#include <cstring>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/out_file.h"
#include "converter/formats/output_guard.h"
#include "converter/formats/output_names.h"
#include "converter/formats/read_step.h"
#include "converter/formats/sd_collection.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/clean.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/config.h"
#include "converter/store/file_utils.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"

namespace {
ConversionState g_state;
void (*g_log_note)(const char* line) = nullptr;

int Fail(const std::string& message) {
  g_state.status = message;
  g_state.result_ok = false;
  g_state.result = message;
  return 0;
}

std::string Counts(int16_t slot) {
  char text[32];
  std::snprintf(text, sizeof text, "A:%4d B:%4d", QvxAtomCount(slot), QvxBondCount(slot));
  return text;
}

void LoadFormats() {
  g_state.input_format = static_cast<uint16_t>(FyConfigGetInt("INPUT") & 0x7FFF);
  g_state.output_format = static_cast<uint16_t>(FyConfigGetInt("OUTPUT") & 0x7FFF);
  char ext[256];
  FyFormatExtension(g_state.output_format, ext, sizeof ext);
  g_state.output_ext = ext;
}
}  // namespace

ConversionState& FyState() { return g_state; }
void FyResetConversionStateForTest() { g_state = ConversionState{}; }

void FyStatusLine2(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  FySetStatusText(text);
  FyRepaintStatus();
}

void FySetLogNote(void (*note)(const char* line)) { g_log_note = note; }

void FyLogNote(const char* format, ...) {
  if (!g_log_note) return;
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_log_note(text);
}

int FyOutputAllowed(const std::string& path) {
  if (FyIsBatchInput(path)) return Fail("Output file is the input file.");
  // A same-format batch would write "1.MOL" beside its input "1.mol"; the
  // file search, blind to case, reads it back as an input on the next run
  // over the mask (and where names ignore case it is the input itself).
  if (FyBatchSearched() && FyNamesBatchInput(path)) return Fail("Output file has the name of an input file.");
  if (!(FyConfigGetInt("OVERWRITE") & 1) && FILE_exists(path.c_str()) &&
      !FyWrittenByBatch(path) && !FyAskDefaultNo("Overwrite %s?", path.c_str())) {
    FyLogNote("        %s kept: not overwritten.", path.c_str());
    return Fail("File not overwritten.");
  }
  return 1;
}

int FySetFreeSlot(int on) {
  g_state.free_slot = on;
  return on;
}
int FySetOutputName(int on, const char* name) {
  g_state.explicit_on = on;
  if (on) g_state.explicit_name = name ? name : "";
  return on;
}
int FySetTempExtension(int on) {
  g_state.temp_extension = on;
  return on;
}
int FySetMirror(int which) {
  if (which == 1) g_state.mirror_x = 1;
  if (which == 2) g_state.mirror_y = 1;
  return which;
}
int FySetRotation(int angle) {
  if (angle >= -359 && angle <= 359) g_state.angle = angle;
  return angle;
}
int FyResetConversionSwitches() {
  g_state.free_slot = 1;
  g_state.mirror_x = g_state.mirror_y = 0;
  g_state.angle = 0;
  return 1;
}

int FyConversionResult(std::string* out) {
  *out = g_state.result;
  return g_state.result_ok ? 1 : 0;
}

char* FyLoadText(FILE* file) {
  if (!file) return nullptr;
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (size < 0 || size > kFyMaxTextBytes) return nullptr;
  char* text = new (std::nothrow) char[size + 1];
  if (!text) return nullptr;
  size_t got = std::fread(text, 1, static_cast<size_t>(size), file);
  text[got] = 0;
  if (got > 0 && text[got - 1] == 26) text[got - 1] = 0;
  std::fseek(file, 0, SEEK_SET);
  return text;
}

namespace {
// The clean settings, read once per conversion: a record loop cleans every
// record with them.
struct CleanSettings {
  bool clean3d2d, clean3dchain, cleanall, cleanchain;
};
CleanSettings g_clean;
bool g_clean_read = false;

CleanSettings ReadCleanSettings() {
  return {(FyConfigGetInt("CLEAN3D2D") & 1) != 0, (FyConfigGetInt("CLEAN3DCHAIN") & 1) != 0,
          (FyConfigGetInt("CLEANALL") & 1) != 0, (FyConfigGetInt("CLEANCHAIN") & 1) != 0};
}

int CleanStep(int16_t slot, bool log) {
  const CleanSettings c = g_clean_read ? g_clean : ReadCleanSettings();
  int option = 0;
  if (c.clean3d2d) option = 1;
  if (c.clean3dchain) option = 2;
  if (c.cleanall) {
    option = 0;
    QvxClean(slot, 0);
  }
  if (c.cleanchain) {
    option = 0;
    QvxClean(slot, 2);
  }
  if (log) HmTrace("Clean option: %d", option);
  if (option == 0) return 1;
  int atoms = QvxAtomCount(slot);
  if (atoms == 0) return 0;
  if (atoms >= 1000) return 1;
  FyStatusLine2("Cleaning %d atoms...", atoms);
  bool flat = false;
  for (int i = 1; i <= atoms; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (a->z != 0) {
      a->z = 0;
      flat = true;
    }
  }
  if (flat) QvxClean(slot, option == 1 ? 0 : 2);
  return 1;
}
}  // namespace

int FyRecordClean(int16_t slot) { return CleanStep(slot, false); }

int FyConvertOneFile(const char* input_path, std::string* output_name) {
  LoadFormats();
  g_state.input_name = input_path ? input_path : "";
  // A single conversion is a batch of its own: its SD records start afresh.
  g_state.collection.clear();
  FyBatchBegin({g_state.input_name});
  FyConfigSave();
  HmTrace("FyConvertOneFile => FyConvertFile");
  int ok = FyConvertFile();
  if (ok) {
    FySetStatusText("Conversion successful");
  } else {
    FySetStatusText(g_state.status.c_str());
  }
  if (output_name) *output_name = g_state.output_name;
  FyRepaintStatus();
  return ok;
}

namespace {
// A record loop's output stays open between records, and the clean
// settings read, never beyond the conversion.
struct ConversionScope {
  ConversionScope() {
    g_clean = ReadCleanSettings();
    g_clean_read = true;
  }
  ~ConversionScope() {
    FyCloseAppends();
    g_clean_read = false;
  }
};
}  // namespace

namespace {
// The file a conversion wrote: a record of an SD or multi-SMILES output
// went into the collection, not to its own name.
std::string WrittenFile() {
  const bool collects = g_state.output_format == FY_SD || g_state.output_format == FY_SMM;
  return collects && !g_state.collection.empty() ? g_state.collection : g_state.output_name;
}
}  // namespace

int FyConvertFile() {
  ConversionScope scope;
  QvxSetKeepHydrogens(FyConfigGetInt("KEEPH") & 1);
  QvxSetExpandAliases(FyConfigGetInt("EXPALIAS") & 1);
  g_state.records_read = g_state.records_written = g_state.records_left = 0;
  g_state.hetero_left_out = 0;
  // Whoever called, the file being read is never an output.
  FyProtectInput(g_state.input_name);
  g_state.output_name = FyOutputName(g_state.output_format, g_state.input_name);
  g_state.title_name = g_state.input_name;
  if (g_state.temp_extension) {
    g_state.output_name = FyReplaceExtension(g_state.output_name, ".$$$");
    g_state.temp_extension = 0;
  }
  if (g_state.explicit_on) {
    if (g_state.explicit_name.find('.') != std::string::npos) {
      g_state.output_name = g_state.explicit_name;
    } else {
      g_state.output_name = FyOutputName(g_state.output_format, g_state.explicit_name);
    }
    g_state.explicit_on = 0;
  }
  // A batch never replaces what it wrote: two inputs that differ only in
  // their extension or case go to two outputs.
  if (FyWrittenByBatch(g_state.output_name)) {
    g_state.output_name = FyUnusedOutputName(g_state.output_name);
    // Records of a collecting output go to the collection file, which the
    // log names at its end: this name is never written.
    if (g_state.output_format != FY_SD && g_state.output_format != FY_SMM) {
      FyLogNote("        => %s", g_state.output_name.c_str());
    }
  }
  // Names keep the case they were given: the file system tells case apart.
  HmTrace("FyConvertFile: Input = %s", g_state.input_name.c_str());
  HmTrace("FyConvertFile: Output = %s", g_state.output_name.c_str());
  g_state.result_ok = true;
  g_state.result = g_state.output_name;
  g_state.status = "undefined error";

  uint16_t format = g_state.input_format;
  if (format == FY_AUTO) {
    format = FyGuessFileFormat(g_state.input_name.c_str());
    HmTrace("FyConvertFile: FY_AUTO found %04x", format);
    if (!format) {
      QvxSetKeepHydrogens(0);
      return Fail("Cannot detect the chemical file format");
    }
  }
  HmTrace("FyConvertFile: About to FILE_open input file");
  FILE* in = FILE_open(g_state.input_name.c_str(), kFileRead | kFileBinary);
  if (!in) {
    QvxSetKeepHydrogens(0);
    return Fail("Could not open the input file.");
  }
  FyStatusLine2("Reading file...");
  fyfmt::ReadOutcome outcome = fyfmt::ReadStep(in, format);
  std::fclose(in);
  QvxSetKeepHydrogens(0);
  if (outcome.result == fyfmt::kReadOne) {
    g_state.status = Counts(1);
    HmTrace("FyConvertFile: Past reading file ReadOk = 1 %s", g_state.status.c_str());
  } else {
    HmTrace("FyConvertFile: Past reading file ReadOk = %d %s", outcome.result,
            outcome.result == fyfmt::kReadFailed ? "read failed" : g_state.status.c_str());
  }
  if (outcome.result == fyfmt::kReadFailed) {
    if (g_state.records_read == 0 && !outcome.refused) g_state.records_read = 1;
    g_state.result_ok = false;
    g_state.result = g_state.status;
    return 0;
  }
  if (outcome.result == fyfmt::kReadOne) g_state.records_read = 1;
  if (outcome.result == fyfmt::kReadDone) {
    // The step finished the conversion itself (records, Mac sketch).
    if (g_state.free_slot) QvxMemFree(1);
    g_state.result_ok = true;
    if (g_state.result.empty() || g_state.result == g_state.output_name) g_state.result = WrittenFile();
    return 1;
  }
  if (!CleanStep(1, true)) {
    g_state.result_ok = false;
    g_state.result = g_state.status;
    if (g_state.free_slot) QvxMemFree(1);
    return 0;
  }
  if (g_state.mirror_x) QvxFlipHorizontal(1);
  if (g_state.mirror_y) QvxFlipVertical(1);
  if (g_state.angle) QvxRotate(1, g_state.angle);
  HmTrace("FyConvertFile: About to start writing file...");
  FyStatusLine2("Writing file...");
  int ok = FyWriteSlot();
  if (!ok && g_state.output_format == FY_SK1) {
    std::string message = "Error writing the QEL SKC ver 1.x file.";
    if (int error = fyfmt::LastWriteError()) {
      message = std::string("Error writing the QEL SKC ver 1.x file: ") + std::strerror(error) + ".";
    }
    Fail(message);
  }
  if (ok) {
    g_state.records_written = 1;
    g_state.status = Counts(1);
    g_state.result_ok = true;
    g_state.result = WrittenFile();
  }
  HmTrace("FyConvertFile: cvt complete %d: %s", ok, g_state.status.c_str());
  if (g_state.free_slot) QvxMemFree(1);
  return ok;
}
