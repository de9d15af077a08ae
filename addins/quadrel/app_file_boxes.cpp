// The add-in's save-file box over the shared file boxes.
#include "addins/quadrel/app_file_boxes.h"

#include "addins/quadrel/dialogs/file_boxes.h"
#include "addins/quadrel/quadrel_app.h"

#include <string>

namespace quadrel {

int32_t SaveFileBox(CQuadrelApp& app, UINT titleId, UINT filterId, const char* defaultExtension,
                    const char* initialName, char* path, int32_t pathSize) {
  // Checked before the cast below, where a negative size would become a huge size_t.
  if (path == nullptr || pathSize <= 0) return 0;
  std::string title = app.LoadText(titleId);
  std::string filter = app.LoadText(filterId);
  // The leading :: picks the shared box; without it the name would be looked up in this namespace
  // first. The local strings keep the pointers valid throughout the call.
  return ::SaveFileBox(title.c_str(), "", defaultExtension, initialName, filter.c_str(), path,
                       static_cast<size_t>(pathSize));
}

}  // namespace quadrel
