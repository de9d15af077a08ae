// The Format Definition dialog over the text dialog.
#include "converter/fylgar32/format_definition.h"

#include "converter/store/text_dialog.h"

namespace {

constexpr int kExtensionMax = 4;
// A Linux folder may be far longer than the old 58 characters; cutting it
// would send output somewhere else, so the whole path is kept.
constexpr int kDirectoryMax = 4095;

}  // namespace

int FyFormatDefinitionDialog(HWND main, std::string* extension, std::string* directory) {
  if (extension == nullptr || directory == nullptr) return 0;
  return FyRunTextDialog("FMTDEF", main,
                         {{101, extension, kExtensionMax}, {102, directory, kDirectoryMax}});
}
