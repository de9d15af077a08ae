// Picture notes from the settings template, checked before use.
#include "addins/quadrel/worksheet/note_format.h"

#include "addins/quadrel/structure/integer_template.h"

namespace quadrel {

std::string FormatPictureNote(const std::string& format, int32_t pictureId) {
  return FormatIntegerTemplate(format, pictureId, kDefaultNoteFormat);
}

}  // namespace quadrel
