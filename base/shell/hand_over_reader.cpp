// The running program's side of a second start: the second program left
// its command line in the hand-over file and sent message 1221. The file
// is read once (at most 261 bytes), removed, and the database it names is
// opened. Only a plain file the user owns is read, never through a link.
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_windows.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/window_ops.h"
#include "base/shell/program_entry.h"
#include "core/framework/startup.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

namespace {
constexpr int32_t kMsgMaxWindowsOpen = 5070;
}  // namespace

void HandleBaseHandOver() {
  std::string path = qelHandOverPath();
  if (path.empty()) return;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
  char name[kHandOverNameMax + 1] = {};
  size_t have = 0;
  while (usable && have < kHandOverNameMax) {
    ssize_t n = read(fd, name + have, kHandOverNameMax - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  close(fd);
  unlink(path.c_str());
  if (!usable) return;
  // The text ends at its NUL or at a line end.
  for (size_t i = 0; i < have; ++i) {
    if (name[i] == '\0' || name[i] == '\r' || name[i] == '\n') {
      name[i] = '\0';
      break;
    }
  }
  if (name[0] == '\0') return;
  // The same limit as File > Open: without it the seventh window fails
  // with a bare "Unable to create window".
  if (GetOpenFormWindowCount() >= kMaxFormWindows) {
    QELErrorWindow(QELGetActiveWindow(), kMsgMaxWindowsOpen, nullptr, nullptr);
    return;
  }
  OpenDatabaseFile(name, 1);
}
