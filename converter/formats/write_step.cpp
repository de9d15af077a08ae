// Write step dispatch: slot 1 to the output name in the output format.
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/alchemy.h"
#include "converter/formats/biocad.h"
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/chemdraw_ct.h"
#include "converter/formats/chemprint.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/double_bond_config.h"
#include "converter/formats/format_table.h"
#include "converter/formats/graphics_output.h"
#include "converter/formats/hin.h"
#include "converter/formats/kekule.h"
#include "converter/formats/scf.h"
#include "converter/formats/mol2.h"
#include "converter/formats/molfile.h"
#include "converter/formats/mpg.h"
#include "converter/formats/out_file.h"
#include "converter/formats/output_guard.h"
#include "converter/formats/pcmodel.h"
#include "converter/formats/query_key.h"
#include "converter/formats/rosdal.h"
#include "converter/formats/sd_collection.h"
#include "converter/formats/sketch_file.h"
#include "converter/formats/sln.h"
#include "converter/formats/smiles.h"
#include "converter/formats/tgf.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {
int WriteStep();

// A failure of the file system gives its reason after the message
// ("Error writing the QEL MOL file: No space left on device.").
int Written(int writer_result, const char* message) {
  if (writer_result == 0) return 1;
  ConversionState& st = FyState();
  std::string text = message ? message : "";
  if (int error = fyfmt::LastWriteError()) {
    if (!text.empty() && text.back() == '.') text.pop_back();
    text += std::string(": ") + std::strerror(error) + ".";
  }
  st.status = text;
  st.result_ok = false;
  st.result = text;
  return 0;
}
}  // namespace

namespace {
// Formats whose coordinates or marks always give a double bond E or Z:
// a double bond of unknown configuration comes out as it is drawn, and the
// log says which.
bool SaysUnknownConfiguration(uint16_t format) {
  switch (format) {
    case FY_MPG:
    case FY_TGF:
    case FY_HIN:
    case FY_ALC:
    case FY_PCM:
    case FY_CDT:
    case FY_CDR:
    case FY_CDP:
    case FY_STR:
    case FY_CHP:
    case FY_SCF:
    case FY_TPL:
    case FY_SY2: return false;
    default: return true;
  }
}

void NoteLostUnknownConfigurations(uint16_t format) {
  if (SaysUnknownConfiguration(format)) return;
  std::vector<int> bonds = fyfmt::EitherDoubleBonds(1);
  if (bonds.empty()) return;
  std::string list;
  for (size_t k = 0; k < bonds.size(); ++k) {
    if (k == 12) {
      list += ", ...";
      break;
    }
    const BondRec* b = QvxBond(1, bonds[k]);
    list += (k ? ", " : "") + std::to_string(b->atom1) + "=" + std::to_string(b->atom2);
  }
  FyLogNote("        E/Z unknown, written as drawn: double bond%s %s", bonds.size() > 1 ? "s" : "", list.c_str());
}
}  // namespace

namespace {
// PCMODEL has MMX types for a few elements only: any other atom goes out
// with the type that reads back as carbon, and the log names each one.
void NoteAtomsWrittenAsCarbon() {
  std::string list;
  int count = 0;
  for (int i = 1; i <= QvxAtomCount(1); ++i) {
    const AtomRec* a = QvxAtom(1, i);
    if (QvxPCModelAtomType(a) != kPCModelOtherType) continue;
    if (++count > 12) continue;
    char sym[sizeof a->label + 1] = {0};
    QvxElementSymbol(a, sym);
    // Elements beyond the table (thorium, uranium) are held by their label.
    if (!sym[0]) std::memcpy(sym, a->label, sizeof a->label);
    if (!sym[0]) std::strcpy(sym, "?");
    list += (count > 1 ? ", " : "") + std::to_string(i) + " (" + sym + ")";
  }
  if (!count) return;
  if (count > 12) list += ", ...";
  FyLogNote("        Written as carbon (PCMODEL has no atom type for the element): atom%s %s", count > 1 ? "s" : "",
            list.c_str());
}
}  // namespace

namespace {
// TGF reads back element numbers and the pseudo atoms R and X only: the
// log names each atom written that a reader of the file will not find
// (a residue, M, G, an atom known by its label alone).
void NoteAtomsTgfDoesNotCarry() {
  std::string list;
  int count = 0;
  for (int i = 1; i <= QvxAtomCount(1); ++i) {
    const AtomRec* a = QvxAtom(1, i);
    if (a->atom_code == kCodeC || QvxTGFCarriesAtom(a)) continue;
    if (++count > 12) continue;
    char sym[sizeof a->label + 1] = {0};
    if (a->atom_code & 0x8000) QvxElementSymbol(a, sym);
    if (!sym[0]) std::memcpy(sym, a->label, sizeof a->label);
    if (!sym[0]) std::strcpy(sym, "?");
    list += (count > 1 ? ", " : "") + std::to_string(i) + " (" + sym + ")";
  }
  if (!count) return;
  if (count > 12) list += ", ...";
  FyLogNote("        No TGF atom type, not read back as written: atom%s %s", count > 1 ? "s" : "", list.c_str());
}
}  // namespace

int FyWriteSlot() {
  ConversionState& st = FyState();
  bool collects = st.output_format == FY_SD || st.output_format == FY_SMM;
  std::string target = collects && !st.collection.empty() ? st.collection : st.output_name;
  fyfmt::ClearWriteError();
  // A collection this conversion already appends to was allowed when its
  // first record went in.
  const bool allowed = collects && FyHoldsAppend(target);
  if (!allowed && !FyOutputAllowed(target)) return 0;
  int ok = WriteStep();
  if (ok) {
    if (!allowed) FyNoteWritten(collects ? st.collection : target);
    NoteLostUnknownConfigurations(st.output_format);
    if (st.output_format == FY_PCM) NoteAtomsWrittenAsCarbon();
    if (st.output_format == FY_TGF) NoteAtomsTgfDoesNotCarry();
  }
  return ok;
}

namespace {
int WriteStep() {
  ConversionState& st = FyState();
  const char* out = st.output_name.c_str();
  switch (st.output_format) {
    case FY_MPG: return Written(QvxWriteMPG(1, out), "Error writing the MPG file.");
    case FY_MOL:
      return Written(QvxWriteMolfileNamed(1, out, st.title_name.empty() ? out : st.title_name.c_str()),
                     "Error writing the QEL MOL file.");
    case FY_SKC:
    case FY_SK2: return Written(QvxWriteSketch(1, out, 4), "Error writing the QEL SKC file.");
    case FY_SK1:
      return Written(QvxWriteSketch(1, out, 1), "Error writing the QEL SKC 1.x file.");
    case FY_TGF: return Written(QvxWriteTGF(1, out), "Error writing the QEL TGF file.");
    case FY_SD:
      switch (FyWriteSDRecord(st.output_name)) {
        case kSDRecordWritten: return 1;
        case kSDTempFailed: return Written(-1, "Error writing the temp file for SD file.");
        default: return Written(-1, "Error writing the SD file.");
      }
    case FY_HIN: return Written(QvxWriteHIN(1, out), "Error writing the HIN file.");
    case FY_ALC:
      return Written(QvxWriteAlchemy(1, out), ("Error writing Alchemy III " + st.output_name).c_str());
    case FY_PCM:
      return Written(QvxWritePCModel(1, out), ("Error writing PCMODEL file " + st.output_name).c_str());
    case FY_CDT: return Written(QvxWriteCDT(1, out), "Error writing the ChemDraw CT file.");
    case FY_CDR: return Written(QvxWriteCDR(1, out), "Error writing the ChemDraw file.");
    case FY_CDP:
      return Written(QvxWriteCDPFile(1, out), "Error writing the ChemDraw clipboard file.");
    case FY_STR:
      return Written(QvxWriteKekule(1, out), ("Error writing Kekule STR file " + st.output_name).c_str());
    case FY_CHP: return Written(ChpWrite(1, out), "Error writing the ChemPrint 2.0 file.");
    case FY_SCF: return Written(QvxWriteSCF(1, out), "Error writing the SoftShell SCF file.");
    case FY_TPL: return Written(QvxWriteBioCAD(1, out), "Error writing the BioCAD TPL file.");
    case FY_SY2:
      return Written(QvxWriteSybyl(1, out), ("Error writing Sybyl MOL2 " + st.output_name).c_str());
    case FY_ROS: return Written(QvxWriteRosdal(1, out), "Error writing the ROSDAL file.");
    case FY_QRY: return Written(QvxWriteQueryKey(1, out, 1), "Error writing the query string.");
    case FY_QRX: return Written(QvxWriteQueryKey(1, out, 0), "Error writing the search index.");
    case FY_SLN:
      return Written(QvxWriteSln(1, out), ("Error writing Sybyl Line Notation " + st.output_name).c_str());
    case FY_SMI: return Written(QvxWriteSmiles(1, out, 0), "Error writing the SMILES file.");
    case FY_SMM: {
      // A single conversion names no collection: the line goes to the
      // output file itself.
      const std::string& to = st.collection.empty() ? st.output_name : st.collection;
      std::string line;
      int rc = QvxSmilesText(1, 1, &line);
      if (rc == 0 && !FyAppendTo(to, line)) rc = -1;
      return Written(rc, "Error writing the Multi-SMILES file.");
    }
    default:
      if (FyIsGraphicsFormat(st.output_format)) {
        const char* failure = FyWriteGraphics();
        return Written(failure ? -1 : 0, failure);
      }
      return Written(-1, "Output format not supported.");
  }
}
}  // namespace
