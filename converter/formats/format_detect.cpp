// Format detection. Formats whose readers are not built yet have no test
// here; they take their places in the order as they come.
#include "converter/formats/format_detect.h"

#include <cstdio>

#include "converter/formats/alchemy.h"
#include "converter/formats/biocad.h"
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/chemdraw_ct.h"
#include "converter/formats/chemprint.h"
#include "converter/formats/format_table.h"
#include "converter/formats/hin.h"
#include "converter/formats/kekule.h"
#include "converter/formats/mol2.h"
#include "converter/formats/molfile.h"
#include "converter/formats/mpg.h"
#include "converter/formats/pcmodel.h"
#include "converter/formats/pdb.h"
#include "converter/formats/scf.h"
#include "converter/formats/rosdal.h"
#include "converter/formats/sketch_file.h"
#include "converter/formats/sln.h"
#include "converter/formats/smiles.h"
#include "converter/formats/tgf.h"
#include "converter/formats/xray.h"
#include "converter/store/file_buffer.h"
#include "converter/store/file_utils.h"
#include "converter/store/messages.h"

// Runs the format tests one after another on a single buffer over the file and returns the code of
// the first that accepts it, so the place in the chain decides for a file that more than one test
// would take. The result is 0 when the file cannot be opened, no buffer can be registered or no
// test accepts. The buffer reads from the open file, so it is released before the file is closed.
uint16_t FyGuessFileFormat(const char* path) {
  FILE* f = FILE_open(path, kFileRead | kFileBinary);
  if (!f) {
    HmTrace("FyGuessFileFormat: FILE_open failed");
    return 0;
  }
  HmTrace("FyGuessFileFormat: About to register buffer");
  FileBuffer* b = HbRegisterFileBuffer(f, 1);
  uint16_t code = 0;
  if (b) {
    // One call serves two formats: 1 gives FY_SKC, 2 gives FY_SKM, and any other result goes on
    // down the chain.
    int order = QvxSketchByteOrder(b);
    if (order == 1) {
      code = FY_SKC;
    } else if (order == 2) {
      code = FY_SKM;
    } else if (QvxBufferIsMPG(b)) {
      code = FY_MPG;
    } else if (QvxBufferIsSybyl(b)) {
      code = FY_SY2;
    } else if (QvxBufferIsPDB(b)) {
      code = FY_PDB;
    } else if (QvxBufferIsBioCAD(b)) {
      code = FY_TPL;
    } else if (QvxBufferIsPCModel(b)) {
      code = FY_PCM;
    } else if (QvxBufferIsKekule(b)) {
      code = FY_STR;
    } else if (QvxBufferIsHIN(b)) {
      code = FY_HIN;
    } else if (QvxBufferIsMolfile(b)) {
      // The SD test only splits files the molfile test has already accepted; it claims none by
      // itself.
      code = QvxBufferIsSDfile(b) ? FY_SD : FY_MOL;
    } else if (QvxBufferIsTGF(b)) {
      code = FY_TGF;
    } else if (QvxBufferIsAlchemy(b)) {
      code = FY_ALC;
    } else if (ChpIsChemPrint(b)) {
      code = FY_CHP;
    } else if (QvxBufferIsSCF(b)) {
      code = FY_SCF;
    } else if (QvxBufferIsCDR(b)) {
      code = FY_CDR;
    } else if (QvxBufferIsCDP(b) > 0) {
      // Taken only for a result above 0; a plain truth test would also take a negative one as a
      // match.
      code = FY_CDP;
    } else if (int lines = QvxBufferIsSmiles(b)) {
      // A count of 0 is no match, 1 gives FY_SMI, and any other, such as 3, gives FY_SMM.
      code = lines == 1 ? FY_SMI : FY_SMM;
    } else if (QvxBufferIsSLN(b)) {
      code = FY_SLN;
    } else if (QvxBufferIsCDT(b)) {
      code = FY_CDT;
    } else if (QvxBufferIsTGF(b)) {
      code = FY_TGF;
    } else if (QvxBufferIsRosdal(b)) {
      code = FY_ROS;
    } else if (QvxBufferIsXRay(b)) {
      code = FY_XRA;
    }
    HbUnregister(b);
  }
  std::fclose(f);
  HmTrace("FyGuessFileFormat: returning %d", code);
  return code;
}
