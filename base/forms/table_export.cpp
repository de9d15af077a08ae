// The rows of a form's current table box written as text (one line per
// record, a tab between columns, structures left out), and the whole form
// copied to the clipboard as a metafile picture.
#include "base/forms/table_screen.h"

#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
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
#include "core/drawing/drawing_layer.h"
#include "core/locale/date_time.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ColumnOut {
  int32_t field;
  int32_t defaultKind;
  std::string format;
  std::string defaultText;
};

// A column shows the record's value when the table shows repeating data
// or its field lies below the repeating-data context; otherwise its
// default data (today's date or the default text; nothing for the other
// kinds).
std::string ColumnText(const ColumnOut& c, bool value) {
  std::string text;
  if (value) {
    QELGlobalHandle data = DSValidField(c.field) ? DSGetFormattedField(c.field, c.format.c_str(), 0) : 0;
    if (data) {
      text = static_cast<const char*>(QELGlobalLock(data));
      QELGlobalUnlock(data);
      qelGlobalFree(data);
    }
  } else if (c.defaultKind == kDefaultDate) {
    int32_t today = 0;
    QELGetCurrentDate(&today);
    QELGlobalHandle date = QELDateString(today);
    if (date) {
      text = static_cast<const char*>(QELGlobalLock(date));
      QELGlobalUnlock(date);
      qelGlobalFree(date);
    }
  } else if (c.defaultKind == kDefaultString) {
    text = c.defaultText;
  }
  ReplaceLineBreaks(text.data());
  return text;
}

// Without a status callback nobody can interrupt the walk.
bool Interrupted(int32_t index, int32_t previous) {
  if (!DSGetStatusCallback()) return false;
  if (index == previous) return DSStatus(kStatusBusy, 0) == 1;
  return DSStatus(kStatusRecordNumber, index) == 0;
}

}  // namespace

int WriteTableRowsText(FILE* file, FormRecord* form) {
  FormObject* object = form ? GetCurFormObj(form) : nullptr;
  if (!file || !object || object->kind != kObjTable) return 0;
  std::vector<ColumnOut> columns;
  for (int32_t c = 0; c < GetTableColumnCount(object); ++c) {
    FieldDisplay d{};
    GetColumnFieldDisplay(object, c, &d);
    columns.push_back({d.field, d.defaultKind, d.formatStr, d.defaultStr});
  }
  int32_t parent = GetObjParentField(object);
  int32_t repeats = GetTableRepeats(object);
  int32_t savedContext = DSGetCursorContext();
  QELGlobalHandle savedPath = form->path ? DSCopyPath(form->path) : 0;
  QELGlobalHandle path = DSGetPath(GetTableContextField(object));
  int ok = 1;
  if (path && parent >= 0) {
    DSClearPathFromContext(path, parent);
    DSSetPath(path);
    DSStatus(25, 0);
    int32_t previous = -1;
    do {
      int32_t repeating = DSRepeatingDataContext(path);
      // Rows of one record's repeating data share its index.
      int32_t index = DSGetCursorIndex();
      std::string line;
      for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) line += '\t';
        if (DSGraphicType(columns[c].field)) continue;
        line += ColumnText(columns[c], repeats != 0 || DSIsParent(repeating, columns[c].field) != 0);
      }
      line += '\n';
      if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
        ok = 0;
        break;
      }
      // The window's record counter follows the walk.
      UpdateRecordCounter();
      if (Interrupted(index, previous)) break;
      previous = index;
      if (DSIncrementPath(path, parent) < 0) break;
      DSSetPath(path);
    } while (true);
  }
  if (path) DSDeletePath(path);
  if (savedPath) {
    DSSetPath(savedPath);
    DSDeletePath(savedPath);
  }
  DSSetCursorContext(savedContext);
  UpdateRecordCounter();
  return ok;
}

void CopyFormAsMetafile(QELGlobalHandle handle, int32_t mode) {
  auto* form = handle ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (!form) return;
  RECT bounds{};
  int32_t count = DoFormObjs(form, 5, 0, &bounds);
  QELGlobalUnlock(handle);
  if (count == 0) return;
  int32_t px = QELXVirtual(2), py = QELYVirtual(2);
  bounds = RECT{bounds.left - px, bounds.top - py, bounds.right + px, bounds.bottom + py};
  if (!QELOpenMetafile(&bounds)) return;
  DrawForm(handle, &bounds, mode, 0);
  QELGlobalHandle picture = QELCloseMetafile();
  if (!picture) return;
  QELCopyMetafileToClipboard(picture, -1, 0);
  QELDeleteMetafile(picture);
}
