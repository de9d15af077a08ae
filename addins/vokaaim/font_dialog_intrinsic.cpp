#include "addins/vokaaim/font_dialog_intrinsic.h"

#include "addins/common/screen_font.h"
#include "addins/common/xil_args.h"

#include <cstring>
#include <string>

namespace vokaaim {

namespace {
// The only size of the description variable that gets a description.
constexpr int32_t kDescriptionSize = 256;
}  // namespace

bool ShowFontDialog(int32_t faceSize, char* face, int32_t* pointSize, int32_t* style, int32_t descriptionSize,
                    char* description) {
  ScreenFont font;
  if (face != nullptr) font.face.assign(face, strnlen(face, 31));
  font.size = pointSize != nullptr ? *pointSize : 0;
  font.style = style != nullptr ? static_cast<uint32_t>(*style) : 0;
  // No explicit owner: the program's main window, which the library is
  // attached to, owns the dialog (as with the file dialogs).
  if (!PickScreenFont(0, &font)) return false;
  xil::CopyText(face, faceSize, font.face);
  if (pointSize != nullptr) *pointSize = font.size;
  if (style != nullptr) *style = static_cast<int32_t>(font.style);
  if (descriptionSize == kDescriptionSize && description != nullptr) {
    std::string shown = face != nullptr && faceSize > 0 ? std::string(face) : font.face;
    xil::CopyText(description, kDescriptionSize, FontDescription(shown, font.size, font.style));
  }
  return true;
}

}  // namespace vokaaim
