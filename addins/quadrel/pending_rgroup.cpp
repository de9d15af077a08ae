// Stand-ins of the R-group table columns until the R-group library is
// linked in: no core query and no R-group fields, so tables show the
// database's own fields only.
#include "addins/quadrel/pending_rgroup.h"

#include "addins/quadrel/host_calls.h"
#include "addins/quadrel/quadrel_app.h"

namespace quadrel {

namespace {
int32_t g_linkedField = -1;
}  // namespace

bool SetCoreQueryFromSketch(CQuadrelApp&, int32_t) { return false; }
int32_t CopyOfCoreQuery(CQuadrelApp&) { return 0; }
bool HasCoreQuery() { return false; }
int32_t GetCoreQuery(CQuadrelApp&, const char*, int32_t, int32_t, double, int32_t, bool) {
  return 0;
}

int32_t SetLinkedStructureField(CQuadrelApp& app, int32_t field, const char* path) {
  if (field == -1 && path != nullptr && path[0] != '\0')
    field = app.GetFieldFromPathName(app.homeDb, path);
  if (field == g_linkedField) return 0;
  g_linkedField = field;
  return 1;
}
void SelectStructureFieldByPath(CQuadrelApp& app, const char* path) {
  SetLinkedStructureField(app, -1, path);
}
int32_t CurrentStructureField(CQuadrelApp&) { return g_linkedField; }
int32_t BuildRgroupFields(CQuadrelApp&, CFieldTree&, CTableDefinition&, HWND) { return 1; }
void DiscardRgroupState(CQuadrelApp&, bool) {}
void BeginRgroupExport(CQuadrelApp&, CTableDefinition&) {}
void EndRgroupExport(CQuadrelApp&) {}

}  // namespace quadrel
