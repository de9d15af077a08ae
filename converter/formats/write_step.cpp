// Write step dispatch: slot 1 to the output name in the output format.
#include <string>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/formats/graphics_output.h"
#include "converter/formats/molfile.h"
#include "converter/formats/mpg.h"
#include "converter/formats/sd_collection.h"
#include "converter/formats/sketch_file.h"
#include "converter/formats/tgf.h"

namespace {
int Written(int writer_result, const char* message) {
  if (writer_result == 0) return 1;
  ConversionState& st = FyState();
  st.status = message;
  st.result_ok = false;
  st.result = message;
  return 0;
}
}  // namespace

int FyWriteSlot() {
  ConversionState& st = FyState();
  const char* out = st.output_name.c_str();
  switch (st.output_format) {
    case FY_MPG: return Written(QvxWriteMPG(1, out), "Error writing the MPG file.");
    case FY_MOL: return Written(QvxWriteMolfile(1, out), "Error writing the QEL MOL file.");
    case FY_SKC:
    case FY_SK2: return Written(QvxWriteSketch(1, out, 4), "Error writing the QEL SKC file.");
    case FY_SK1:
      return Written(QvxWriteSketch(1, out, 1), "Error writing the QEL SKC 1.x file.");
    case FY_TGF: return Written(QvxWriteTGF(1, out), "Error writing the QEL TGF file.");
    case FY_SD:
      return Written(FyWriteSDRecord(st.output_name) ? 0 : -1,
                     "Error writing the temp file for SD file.");
    default:
      if (FyIsGraphicsFormat(st.output_format)) {
        const char* failure = FyWriteGraphics();
        return Written(failure ? -1 : 0, failure);
      }
      return Written(-1, "Output format not supported.");
  }
}
