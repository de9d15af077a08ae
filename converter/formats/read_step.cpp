// Read step dispatch, the SD record loop and the Mac sketch step.
#include "converter/formats/read_step.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "converter/formats/alchemy.h"
#include "converter/formats/biocad.h"
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/chemdraw_ct.h"
#include "converter/formats/chemprint.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/formats/hin.h"
#include "converter/formats/kekule.h"
#include "converter/formats/scf.h"
#include "converter/formats/mol2.h"
#include "converter/formats/molfile.h"
#include "converter/formats/mpg.h"
#include "converter/formats/out_file.h"
#include "converter/formats/output_guard.h"
#include "converter/formats/pcmodel.h"
#include "converter/formats/pdb.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/output_names.h"
#include "converter/formats/rosdal.h"
#include "converter/formats/sketch_file.h"
#include "converter/formats/sln.h"
#include "converter/formats/smiles.h"
#include "converter/formats/tgf.h"
#include "converter/formats/xray.h"
#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/store/file_buffer.h"
#include "converter/store/file_utils.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"

namespace fyfmt {
namespace {

ReadOutcome Failed(const char* message) {
  FyState().status = message;
  return {kReadFailed};
}

// A file the format's test turns away holds no record to count.
ReadOutcome NotInFormat(const char* message) {
  FyState().status = message;
  return {kReadFailed, true};
}

// What a reader that tells why it gave up (ReadFailure) says: `too_large`
// unless the file was cut short or damaged.
struct ReadMessages {
  const char* too_large;
  const char* cut_short = nullptr;
  const char* damaged = nullptr;
  // With the line's number (a %d), where the reader names it.
  const char* damaged_line = nullptr;
};

// A molecule beyond the perception's limits is told so with the limit.
std::string WhyNotRead(const ReadMessages& m) {
  static_assert(kMaxPerceivedAtoms == 1023 && kMaxRingNumber == 99, "the messages name the limits");
  auto beyond = [&](const char* limit) {
    std::string text = m.too_large;
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + " (" + limit + ").";
  };
  switch (LastReadFailure()) {
    case ReadFailure::kCutShort: return m.cut_short ? m.cut_short : m.too_large;
    case ReadFailure::kDamaged:
      if (m.damaged_line && DamagedLine() > 0) {
        char text[256];
        std::snprintf(text, sizeof text, m.damaged_line, DamagedLine());
        return text;
      }
      return m.damaged ? m.damaged : m.too_large;
    case ReadFailure::kTooManyAtoms: return beyond("more than 1023 atoms");
    case ReadFailure::kTooManyRings: return beyond("more than 99 rings");
    default: return m.too_large;
  }
}

// Buffer, test, reader: the common shape of the buffer formats.
ReadOutcome BufferFormat(FILE* in, int (*test)(FileBuffer*), int (*read)(FileBuffer*, int16_t),
                         const char* not_format, const ReadMessages& not_read) {
  FileBuffer* b = HbRegisterFileBuffer(in, 1);
  if (!b) return NotInFormat(not_format);
  ClearReadFailure();
  ReadOutcome r{kReadOne};
  if (!test(b)) {
    // A test that met the end of the data inside the tables it checks
    // found a cut file of this format.
    const bool cut = LastReadFailure() == ReadFailure::kCutShort && not_read.cut_short;
    // One that found the start of its tables and then a broken line found
    // a damaged file of this format: the reader says which line.
    const bool damaged = LastReadFailure() == ReadFailure::kDamaged && not_read.damaged_line;
    if (damaged) {
      ClearReadFailure();
      r = read(b, 1) ? ReadOutcome{kReadOne} : Failed(WhyNotRead(not_read).c_str());
    } else {
      r = cut ? Failed(not_read.cut_short) : NotInFormat(not_format);
    }
  } else if (!read(b, 1)) {
    r = Failed(WhyNotRead(not_read).c_str());
  }
  HbUnregister(b);
  return r;
}


// A SMILES message with the place the reader stopped at, its lines counted
// from first_line: "SMILES syntax error: line 1, position 2, character '%'."
std::string SmilesMessage(const char* message, int first_line) {
  std::string where = QvxSmilesStopText(QvxSmilesLastStop(), first_line);
  std::string text = message;
  if (!where.empty() && !text.empty() && text.back() == '.') text.pop_back();
  return where.empty() ? text : text + ": " + where + ".";
}

// Why a SMILES could not be read: more atoms than the perception takes, or
// its syntax, named by line, position and character.
ReadOutcome SmilesFailed(const char* text, int first_line = 1) {
  static_assert(kMaxPerceivedAtoms == 1023, "the message names the limit");
  const std::string syntax = SmilesMessage("SMILES syntax error.", first_line);
  if (QvxSmilesAtomCount(text) > kMaxPerceivedAtoms) return Failed(kSmilesTooLarge);
  if (LastReadFailure() == ReadFailure::kCutShort) return Failed(kSmilesCutShort);
  return Failed(syntax.c_str());
}

// The whole of a line-notation file, or null with the reason as the
// conversion's failure: the texts are held whole up to kFyMaxTextBytes.
std::unique_ptr<char[]> WholeText(FILE* in, const char* kind) {
  std::unique_ptr<char[]> text(FyLoadText(in));
  if (text) return text;
  char why[160];
  std::fseek(in, 0, SEEK_END);
  if (std::ftell(in) > kFyMaxTextBytes) {
    std::snprintf(why, sizeof why, "%s file larger than %ld bytes, more than a line notation is read whole.", kind,
                  kFyMaxTextBytes);
  } else {
    std::snprintf(why, sizeof why, "Not enough memory to read the %s file.", kind);
  }
  std::rewind(in);
  Failed(why);
  return nullptr;
}

// Text, test, reader: the line notations, read from the whole file.
ReadOutcome TextFormat(FILE* in, int (*test)(const char*), int (*read)(const char*, int16_t),
                       const char* kind, const char* not_format, const char* not_read,
                       const char* cut_short = nullptr) {
  std::unique_ptr<char[]> text(WholeText(in, kind));
  if (!text) return {kReadFailed};
  if (!test(text.get())) return NotInFormat(not_format);
  ClearReadFailure();
  if (!read(text.get(), 1)) {
    // A notation too large for the perception is no syntax error.
    const ReadFailure why = LastReadFailure();
    if (why == ReadFailure::kTooManyAtoms || why == ReadFailure::kTooManyRings) {
      std::string kind_text = std::string(kind) + " molecule too large.";
      return Failed(WhyNotRead({kind_text.c_str()}).c_str());
    }
    if (why == ReadFailure::kCutShort && cut_short) return Failed(cut_short);
    return Failed(not_read);
  }
  return {kReadOne};
}

// Lines of the file, read from its start; fn sees each without its line
// end and stops the walk by returning false.
template <typename F>
void EachLine(FILE* in, F fn) {
  std::rewind(in);
  std::string line;
  int c;
  bool more = true;
  while (more && (c = std::fgetc(in)) != EOF) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      more = fn(line);
      line.clear();
    } else if (line.size() < 4096) {
      line.push_back(static_cast<char>(c));
    }
  }
  if (more && !line.empty()) fn(line);
  std::rewind(in);
}

bool Blank(const std::string& line) {
  return line.find_first_not_of(" \t\r\x1a") == std::string::npos;
}

// Molecules after the first of a file read as one: further lines of a
// SMILES file, further "@<TRIPOS>MOLECULE" sections of a MOL2 file,
// further records of an SD file after "$$$$", further models of a PDB file.
int MoleculesAfterFirst(FILE* in, uint16_t format) {
  int more = 0;
  if (format == FY_SMI) {
    bool first = true;
    EachLine(in, [&](const std::string& line) {
      if (Blank(line)) return true;
      if (first) first = false;
      else ++more;
      return true;
    });
  } else if (format == FY_SY2) {
    int sections = 0;
    EachLine(in, [&](const std::string& line) {
      sections += line.compare(0, 17, "@<TRIPOS>MOLECULE") == 0;
      return true;
    });
    more = sections > 1 ? sections - 1 : 0;
  } else if (format == FY_PDB) {
    // Every model after the first; the reader takes the first.
    int models = 0;
    EachLine(in, [&](const std::string& line) {
      models += line.compare(0, 6, "MODEL ") == 0 || line == "MODEL";
      return true;
    });
    more = models > 1 ? models - 1 : 0;
  } else if (format == FY_MOL) {
    // A record counts once a line of it follows its "$$$$".
    bool after_end = false;
    EachLine(in, [&](const std::string& line) {
      if (line.compare(0, 4, "$$$$") == 0) {
        after_end = true;
      } else if (after_end && !Blank(line)) {
        ++more;
        after_end = false;
      }
      return true;
    });
  }
  return more;
}

// Says in the log how many molecules a single-molecule read left, and
// where the rest can be read.
void NoteMoleculesLeft(FILE* in, uint16_t format) {
  ConversionState& st = FyState();
  st.records_left = MoleculesAfterFirst(in, format);
  if (!st.records_left) return;
  const char* how = format == FY_SMI ? "; /I:SMM reads every line" : "";
  const char* what = format == FY_PDB ? "model" : "molecule";
  FyLogNote("        %d more %s%s in the file, not read: only the first was converted%s.", st.records_left, what,
            st.records_left > 1 ? "s" : "", how);
}

// Writes the record just read as record n of a file of many ("SMI", "SD").
// Every record of a multi-SMILES output goes to the file named after the
// first one written.
bool WriteRecordOfMany(ConversionState& st, const char* kind, int n) {
  st.title_name = FyRecordBaseName(kind, n);
  if (!(st.output_format == FY_SMM && st.records_written > 0)) {
    st.output_name = FyRecordOutputName(st.output_format, kind, n);
    if (st.output_format == FY_SMM) st.collection = st.output_name;
  }
  FyStatusLine2("%s #%d => %s", kind, n, st.output_name.c_str());
  FyRecordClean(1);
  if (FyWriteSlot() == 0) return false;
  ++st.records_written;
  return true;
}

ReadOutcome SmilesLines(FILE* in) {
  ConversionState& st = FyState();
  if (!in) return {kReadFailed};
  // Line by line: a file of many structures is not held whole (the text
  // loader stops at 32,000 bytes).
  std::rewind(in);
  std::string line;
  std::string first_failure;
  int n = 0;
  int line_ends = 0, line_number = 1;
  bool too_long = false;
  // As in an SD file, a line that cannot be read or written is counted as
  // failed and the loop goes on: one bad line loses no other. A line too
  // long is refused rather than cut to a different molecule.
  while (NextSmilesLine(in, &line, &too_long, &line_ends, &line_number) > 0) {
    ++n;
    st.records_read = n;
    bool ok = !too_long && QvxReadSmiles(line.c_str(), 1);
    if (too_long) {
      st.status = kSmilesLineTooLong;
    } else if (!ok) {
      SmilesFailed(line.c_str(), line_number);
    } else {
      ok = WriteRecordOfMany(st, "SMI", n);
      if (ok && st.output_format != FY_SD && st.output_format != FY_SMM) {
        FyLogNote("        SMI #%d => %s", n, st.output_name.c_str());
      }
    }
    if (!ok) {
      FyLogNote("        SMI #%d failed: %s", n, st.status.c_str());
      if (first_failure.empty()) first_failure = st.status;
    }
    // Every line a SMILES writer writes ends with its line end: a last
    // line without one may have lost its end, and lines after it, to a cut
    // that left a whole SMILES (the name of its record cut short).
    if (std::feof(in)) {
      FyLogNote("        SMI #%d ends without its line end: the file may have been cut inside it.", n);
    }
  }
  char summary[256];
  int failed = st.records_read - st.records_written;
  if (failed == 0) {
    std::snprintf(summary, sizeof summary, "Multi-SMILES File converted %d molecules.", n);
  } else {
    std::snprintf(summary, sizeof summary, "Multi-SMILES File converted %d molecules; %d failed (%s)",
                  st.records_written, failed, first_failure.c_str());
  }
  st.status = summary;
  return {failed == 0 ? kReadDone : kReadFailed};
}

ReadOutcome SDRecords(FILE* in) {
  ConversionState& st = FyState();
  FileBuffer* b = HbRegisterFileBuffer(in, 1);
  if (!b) return NotInFormat("File is not in QEL SDFile format.");
  ClearReadFailure();
  // A first record with a broken atom line is read, so that the loop
  // names its line and goes on with the others.
  if (!QvxBufferIsSDfile(b) && LastReadFailure() != ReadFailure::kDamaged) {
    HbUnregister(b);
    if (LastReadFailure() == ReadFailure::kCutShort) {
      return Failed("QEL SDfile record cut short: the file ends inside its first molecule.");
    }
    return NotInFormat("File is not in QEL SDFile format.");
  }
  QvxSDRewind();
  if (st.output_format == FY_SMI) st.output_format = FY_SMM;
  int n = 0;
  std::string first_failure;
  // A record that cannot be read or written is counted as failed and the
  // loop goes on with the next one: one bad record loses no other.
  for (;;) {
    ++n;
    st.records_read = n;
    bool ok = QvxReadMolfile(b, 1) != 0;
    if (!ok) {
      st.status = WhyNotRead({"QEL SDfile molecule too large.",
                              "QEL SDfile record cut short: it ends inside the molecule.",
                              "QEL SDfile record damaged: its counts line holds no counts.",
                              "QEL SDfile record damaged: its line %d is no line of the molecule's tables."});
    } else {
      ok = WriteRecordOfMany(st, "SD", n);
      if (ok) {
        if (st.output_format != FY_SD && st.output_format != FY_SMM) {
          FyLogNote("        SD #%d => %s", n, st.output_name.c_str());
        }
      }
    }
    if (!ok) {
      FyLogNote("        SD #%d failed: %s", n, st.status.c_str());
      if (first_failure.empty()) first_failure = st.status;
    }
    if (QvxSDNextRecord(b) != 1) break;
  }
  QvxSDRewind();
  HbUnregister(b);
  // Every record of an SD file ends with "$$$$": a file whose last one
  // does not may have lost the rest of that record's data, and records
  // after it, to a cut that left its molecule whole.
  std::string last;
  EachLine(in, [&](const std::string& line) {
    if (!Blank(line)) last = line;
    return true;
  });
  if (last.compare(0, 4, "$$$$") != 0) {
    FyLogNote("        SD #%d ends without its $$$$ line: the file may have been cut after it.", n);
  }
  char summary[256];
  int failed = st.records_read - st.records_written;
  if (failed == 0) {
    std::snprintf(summary, sizeof summary, "SD File converted %d molecules.", st.records_written);
  } else {
    std::snprintf(summary, sizeof summary, "SD File converted %d molecules; %d failed (%s)",
                  st.records_written, failed, first_failure.c_str());
  }
  st.status = summary;
  return {failed == 0 ? kReadDone : kReadFailed};
}

// A private file in the input's folder, so that the rename that puts it in
// place of the input is atomic; it takes the input's permissions, which
// the converted file keeps.
FILE* SwapFileBeside(const std::string& input, mode_t mode, std::string* path) {
  std::vector<char> name(input.begin(), input.end());
  const char suffix[] = ".swapXXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  if (fchmod(fd, mode) != 0) {
    close(fd);
    unlink(name.data());
    return nullptr;
  }
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(name.data());
    return nullptr;
  }
  path->assign(name.data());
  return f;
}

bool Convert(FileBuffer* in, FILE* out) {
  FileBuffer* w = HbRegisterFileBuffer(out, 0);
  if (!w) return false;
  int ok = QvxSketchMacToPC(in, w);
  int flushed = HbUnregister(w);
  return ok && flushed;
}

// A sketch stream without the record that closes it was cut.
const char* SketchNotRead() {
  return LastReadFailure() == ReadFailure::kCutShort ? "SKC file cut short: it ends before its sketch is closed."
                                                     : "SKC not readable.";
}

ReadOutcome Sketch(FILE* in) {
  ConversionState& st = FyState();
  FileBuffer* b = HbRegisterFileBuffer(in, 1);
  if (!b) return NotInFormat("File is not in SKC format.");
  int order = QvxSketchByteOrder(b);
  if (order == 0) {
    HbUnregister(b);
    return NotInFormat("File is not in SKC format.");
  }
  if (order == 1) {
    ReadOutcome r{kReadOne};
    ClearReadFailure();
    if (!QvxReadSketch(b, 1)) r = Failed(SketchNotRead());
    HbUnregister(b);
    return r;
  }
  // Mac byte order.
  if (st.output_format == FY_SKP) {
    // The input is replaced only once its PC form is complete on disk. A
    // link named as the input stays a link: the file it names is replaced.
    std::string target = st.input_name;
    if (char* real = realpath(st.input_name.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    struct stat info;
    mode_t mode = fstat(fileno(in), &info) == 0 ? (info.st_mode & 07777) : 0644;
    std::string swap;
    FILE* out = SwapFileBeside(target, mode, &swap);
    if (!out) {
      HbUnregister(b);
      return Failed("Cannot create SKC swap file.");
    }
    bool ok = Convert(b, out);
    HbUnregister(b);
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(swap.c_str(), target.c_str()) != 0) {
      unlink(swap.c_str());
      return Failed("Error writing the QEL SKC file.");
    }
    st.output_name = st.input_name;
    st.result = st.input_name;
    st.records_read = st.records_written = 1;
    st.status = "Converted Mac -> PC format in-place";
    return {kReadDone};
  }
  if (st.output_format == FY_SKC) {
    if (!FyOutputAllowed(st.output_name)) {
      HbUnregister(b);
      return {kReadFailed};
    }
    OutFile out;
    if (!out.Open(st.output_name.c_str(), true)) {
      HbUnregister(b);
      return Failed("Cannot create SKC swap file.");
    }
    bool ok = Convert(b, out.file());
    HbUnregister(b);
    // An unfinished conversion is abandoned, never put in place.
    if (!ok || out.Close() != 0) return Failed("Error writing the QEL SKC file.");
    FyNoteWritten(st.output_name);
    st.records_read = st.records_written = 1;
    st.status = "Sketch converted from MAC to PC";
    return {kReadDone};
  }
  char swap[4096];
  FILE* out = FILE_temp(swap, sizeof swap, kFileWrite | kFileBinary);
  if (!out) {
    HbUnregister(b);
    return Failed("Cannot create SKC swap file.");
  }
  bool ok = Convert(b, out);
  HbUnregister(b);
  ok = std::fclose(out) == 0 && ok;
  ReadOutcome r = Failed("SKC not readable.");
  FILE* pc = ok ? FILE_open(swap, kFileRead | kFileBinary) : nullptr;
  if (pc) {
    FileBuffer* pb = HbRegisterFileBuffer(pc, 1);
    ClearReadFailure();
    if (pb && QvxSketchByteOrder(pb) == 1) r = QvxReadSketch(pb, 1) ? ReadOutcome{kReadOne} : Failed(SketchNotRead());
    if (pb) HbUnregister(pb);
    std::fclose(pc);
  }
  unlink(swap);
  return r;
}

// A connection-table image: the image has no test of its own, so an image
// whose counts the bytes do not bear out is refused as not being one.
// Always one molecule, laid out anew.
ReadOutcome SlotImage(FILE* in) {
  FileBuffer* b = HbRegisterFileBuffer(in, 1);
  if (!b) return NotInFormat("File is not in QVX format.");
  int loaded = QvxLoadSlot(b, 1, 1);
  HbUnregister(b);
  if (!loaded || !QvxHeader(1)) return NotInFormat("File is not in QVX format.");
  QvxFlipVertical(1);
  QvxBuildConnections(1);
  Findring(1);
  QvxPerceiveAromatic(1);
  QvxClean(1, 0);
  return {kReadOne};
}

}  // namespace

int NextSmilesLine(FILE* in, std::string* line, bool* too_long, int* line_ends, int* line_number) {
  line->clear();
  *too_long = false;
  for (;;) {
    int c;
    while ((c = std::fgetc(in)) != EOF && c != 26 && c < 32 && c != '\t') {
      if (c == '\n' && line_ends) ++*line_ends;
    }
    if (line_ends && line_number) *line_number = *line_ends + 1;
    while (c != EOF && c != 26 && (c >= 32 || c == '\t')) {
      if (line->size() + 1 >= kSmilesLineBytes) *too_long = true;
      if (!*too_long) line->push_back(static_cast<char>(c));
      c = std::fgetc(in);
    }
    if (c == '\n' && line_ends) ++*line_ends;
    if (!line->empty()) return 1;
    if (c == EOF || c == 26) return 0;
  }
}

namespace {
ReadOutcome ReadOne(FILE* in, uint16_t format);
}  // namespace

ReadOutcome ReadStep(FILE* in, uint16_t format) {
  ReadOutcome r = ReadOne(in, format);
  if (r.result == kReadOne && (format == FY_SMI || format == FY_SY2 || format == FY_MOL || format == FY_PDB)) {
    NoteMoleculesLeft(in, format);
  }
  return r;
}

namespace {
ReadOutcome ReadOne(FILE* in, uint16_t format) {
  switch (format) {
    case FY_MPG:
      return BufferFormat(in, QvxBufferIsMPG, QvxReadMPG, "File is not in MPG format.",
                          {"MPG file too large.", "MPG file cut short: it ends inside its drawing's records."});
    case FY_MOL:
      return BufferFormat(in, QvxBufferIsMolfile, QvxReadMolfile, "File is not in QEL MOL format.",
                          {"QEL MOL file too large.", "QEL MOL file cut short: it ends inside the molecule.",
                           "QEL MOL file damaged: its counts line holds no counts.",
                           "QEL MOL file damaged: its line %d is no line of the molecule's tables."});
    case FY_TGF:
      return BufferFormat(in, QvxBufferIsTGF, QvxReadTGF, "File is not in TGF format.",
                          {"TGF not readable.", "TGF file cut short: it ends before its sketch is closed.",
                           "TGF file damaged: a keyword, number or object of its sketch cannot be read."});
    case FY_SKC:
    case FY_SKM:
    case FY_SKP:
    case FY_SK1:
    case FY_SK2:
      return Sketch(in);
    case FY_SD:
      return SDRecords(in);
    case FY_QVX:
      return SlotImage(in);
    case FY_HIN: {
      ReadOutcome r = BufferFormat(in, QvxBufferIsHIN, QvxReadHIN, "File is not in HIN format.",
                                   {"HIN file too large.", "HIN file cut short: a molecule has no endmol line.",
                                    "HIN file damaged: a line of its molecule cannot be read.",
                                    "HIN file damaged: its line %d cannot be read."});
      // The molecules of a HIN file (a salt's ions, a solute and its
      // solvent) make one structure: the log says so where there are more.
      int molecules = 0;
      if (r.result == kReadOne) {
        EachLine(in, [&](const std::string& line) {
          molecules += line.compare(0, 4, "mol ") == 0;
          return true;
        });
      }
      if (molecules > 1) FyLogNote("        %d molecules of the file read as one structure.", molecules);
      return r;
    }
    case FY_ALC:
      return BufferFormat(in, QvxBufferIsAlchemy, QvxReadAlchemy,
                          "File is not in Alchemy MOL format.",
                          {"Alchemy file too large.", "Alchemy file cut short: it ends inside the molecule.",
                           "Alchemy file damaged: a bond names an atom the file does not have."});
    case FY_CDT:
      return BufferFormat(in, QvxBufferIsCDT, QvxReadCDT, "File is not in ChemDraw CT format.",
                          {"ChemDraw CT file too large.", "ChemDraw CT file cut short: it ends inside the molecule.",
                           "ChemDraw CT file damaged: a bond names an atom the file does not have."});
    case FY_CDR:
      return BufferFormat(in, QvxBufferIsCDR, RDCD2, "File is not in ChemDraw 2.0 or 2.1.3 format.",
                          {"ChemDraw file too large.", "ChemDraw file cut short: it ends inside the molecule.",
                           "ChemDraw file damaged: its bond count is negative."});
    case FY_CDP:
      return BufferFormat(in, QvxBufferIsCDP, QvxReadCDPBuffer,
                          "File is not in ChemDraw clipboard format.",
                          {"ChemDraw file too large.", "ChemDraw file cut short: it ends inside the molecule."});
    case FY_STR:
      return BufferFormat(in, QvxBufferIsKekule, QvxReadKekule, "File is not in Kekule STR format.",
                          {"Kekule file too large.", "Kekule file cut short: it ends inside the molecule.",
                           "Kekule file damaged: a line of its molecule cannot be read."});
    case FY_CHP:
      return BufferFormat(in, ChpIsChemPrint, ChpRead, "File is not in Chemprint 2.0 format.",
                          {"ChemPrint file too large.", "ChemPrint file cut short: it ends inside the drawing.",
                           "ChemPrint file damaged: a count, atom, label or bond line of its drawing cannot be read."});
    case FY_SCF:
      return BufferFormat(in, QvxBufferIsSCF, QvxReadSCF, "File is not in SoftShell SCF format.",
                          {"SCF file too large.", "SCF file cut short: its last statement has no closing \";\".",
                           "SCF file damaged: an atom or bond statement of its molecule cannot be read."});
    case FY_TPL:
      return BufferFormat(in, QvxBufferIsBioCAD, QvxReadBioCAD, "File is not in BioCAD TPL format.",
                          {"TPL file too large.", "TPL file cut short: it ends inside the molecule.",
                           "TPL file damaged: a bond names an atom the file does not have, or one atom twice."});
    case FY_PCM:
      return BufferFormat(in, QvxBufferIsPCModel, QvxReadPCModel, "File is not in PCMODEL format.",
                          {"PCMODEL file too large.", "PCMODEL file cut short: it ends inside the molecule.",
                           "PCMODEL file damaged: a line of its molecule cannot be read."});
    case FY_SY2:
      return BufferFormat(in, QvxBufferIsSybyl, QvxReadSybyl, "File is not in Sybyl MOL2 format.",
                          {"Sybyl MOL2 file too large.", "Sybyl MOL2 file cut short: it ends inside the molecule.",
                           "Sybyl MOL2 file damaged: a line of its molecule cannot be read."});
    case FY_PDB: {
      ReadOutcome r = BufferFormat(in, QvxBufferIsPDB, QvxReadPDB,
                                   "File is not in Brookhaven PDB format.",
                                   {"PDB file too large.", "PDB file cut short: it ends inside an ATOM line.",
                                    "PDB file damaged: an ATOM line lacks one of its coordinates, or holds more than one line."});
      if (r.result == kReadFailed) {
        // Say why, where the file shows it: a user is not told that a PDB
        // file is none.
        if (FileBuffer* b = HbRegisterFileBuffer(in, 1)) {
          if (const char* why = QvxPDBProblem(b)) FyState().status = why;
          HbUnregister(b);
        }
      } else if (FileBuffer* b = HbRegisterFileBuffer(in, 1)) {
        // A ligand or water written as HETATM is not part of the molecule
        // read: the log names what was left out.
        int atoms = 0;
        std::string residues = QvxPDBHeteroAtoms(b, &atoms);
        HbUnregister(b);
        // A PDB file ends with its END record: without it, the file may
        // have been cut after a residue, which leaves a smaller peptide.
        bool end = false;
        EachLine(in, [&](const std::string& line) {
          end = end || line.compare(0, 3, "END") == 0;
          return true;
        });
        if (!end) FyLogNote("        No END record: the file may have been cut after its last ATOM line.");
        FyState().hetero_left_out = atoms;
        if (atoms) {
          FyLogNote("        HETATM atom%s left out (only ATOM records are read): %d, of %s", atoms > 1 ? "s" : "",
                    atoms, residues.c_str());
        }
      }
      return r;
    }
    case FY_XRA:
      return BufferFormat(in, QvxBufferIsXRay, QvxReadXRay, "File is not in X-Ray format.",
                          {"X_Ray data not readable.", nullptr,
                           "X-Ray file damaged: a coordinate of one of its atoms is no number."});
    case FY_SMI: {
      std::unique_ptr<char[]> text(WholeText(in, "SMILES"));
      if (!text) {
        FyState().status += " /I:SMM reads a SMILES file line by line.";
        return {kReadFailed};
      }
      if (!QvxPointerIsSmiles(text.get()))
        return NotInFormat(SmilesMessage("File is not in SMILES format.", 1).c_str());
      if (!QvxReadSmiles(text.get(), 1)) return SmilesFailed(text.get());
      return {kReadOne};
    }
    case FY_SMM:
      return SmilesLines(in);
    case FY_ROS:
      return TextFormat(in, QvxPointerIsRosdal, QvxReadRosdal, "ROSDAL", "File is not in ROSDAL format.",
                        "ROSDAL syntax error.", "ROSDAL cut short: it ends with an attribute list or its frame left open.");
    case FY_SLN:
      return TextFormat(in, QvxPointerIsSLN, QvxReadSLN, "SLN", "File is not in SLN format.", "SLN syntax error.");
    default:
      return NotInFormat("Input format not supported.");
  }
}

}  // namespace

}  // namespace fyfmt
