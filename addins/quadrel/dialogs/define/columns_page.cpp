// The Columns page: the database's fields on the left, the table's columns
// on the right, adding, removing and ordering them. The column map of the
// definition changes at once with every action.
#include "addins/quadrel/dialogs/define/define_page.h"
#include "addins/quadrel/dialogs/define/define_table_dialog.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/table_definition.h"

#include "platform/controls.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cctype>

namespace quadrel {

namespace {

// Keeps a multi-selection list of the table's columns in step with the column map of the
// definition: list index and column key are the same number, running from 0 without gaps. Adding,
// removing and moving edit the list and the map together and shift the neighbouring keys so that
// no hole stays. The field list carries each field's id as item data, which ColumnFromField turns
// into a column. Selections outlive a refill in dialog_.selection for the columns and in
// rememberedFields_ for the fields. SwitchTo rebuilds both lists from the definition; SwitchFrom
// stores the flags, the selection and the column count.
constexpr int kMaxColumns = 250;
enum : int {
  kAvailable = 200,
  kColumns = 201,
  kHierarchy = 104,
  kByLabel = 193,
  kAddAll = 156,
  kAdd = 106,
  kRemove = 107,
  kRemoveAll = 194,
  kMoveUp = 140,
  kMoveDown = 141,
};

// Redrawing of a list off for a scope.
class NoRedraw {
 public:
  // WM_SETREDRAW is a flag, not a counter: two scopes on the same list must not nest, since the
  // inner destructor turns drawing back on for the rest of the outer scope.
  explicit NoRedraw(HWND list) : list_(list) { SendMessageA(list_, WM_SETREDRAW, FALSE, 0); }
  ~NoRedraw() {
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    // Changes made while redraw was off were not drawn, so the list must be invalidated or it
    // would keep showing the old rows.
    InvalidateRect(list_, nullptr, TRUE);
  }
  NoRedraw(const NoRedraw&) = delete;
  NoRedraw& operator=(const NoRedraw&) = delete;

 private:
  HWND list_;
};

}  // namespace

CColumnsPage::CColumnsPage(CDefineTableDlg& dialog, UINT templateId)
    : CDefinePage(dialog, templateId, 9003) {}

void CColumnsPage::OnInit() {
  int stop = 8;
  // With a single stop in the array Windows repeats it, so each tab that FillAvailable puts before
  // a name indents it by another 8 dialog units.
  SendMessageA(Item(kAvailable), LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
}

std::vector<int> CColumnsPage::SelectedItems(int list) const {
  HWND h = Item(list);
  int n = static_cast<int>(SendMessageA(h, LB_GETSELCOUNT, 0, 0));
  std::vector<int> items(static_cast<size_t>(std::max(n, 0)));
  if (n > 0)
    SendMessageA(h, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
  // Callers rely on ascending order: Add takes back() as the lowest selected row, Remove and
  // MoveUp take front() as the topmost, and MoveDown walks from the end.
  std::sort(items.begin(), items.end());
  return items;
}

int CColumnsPage::ColumnItems() const {
  return static_cast<int>(SendMessageA(Item(kColumns), LB_GETCOUNT, 0, 0));
}

std::string CColumnsPage::ColumnText(int key) const {
  const CColumn* c = definition_.Column(key);
  if (c == nullptr) return std::string();
  return definition_.displayColumnsByLabel ? c->label : c->name;
}

void CColumnsPage::StoreFlags() {
  definition_.displayHierarchy = Checked(kHierarchy);
  definition_.displayColumnsByLabel = Checked(kByLabel);
}

// The saved indices stand for column keys and mean nothing once the map is replaced, which is why
// load, reset and RemoveAll clear them before the refill.
void CColumnsPage::SaveSelection() { dialog_.selection = SelectedItems(kColumns); }

// Walks the field tree from field 0 until -1. The flat view leaves parent fields out and shows
// label paths; the hierarchy view shows indented names with the parents among them. The fields in
// rememberedFields_ are selected again, or the first row if none of them is found.
void CColumnsPage::FillAvailable() {
  BusyScope busy(app_);
  bool hierarchy = definition_.displayHierarchy;
  Check(kHierarchy, hierarchy ? BST_CHECKED : BST_UNCHECKED);
  HWND list = Item(kAvailable);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::vector<int> found;
  for (int32_t f = 0; f != -1; f = tree_.GetNextField(f)) {
    std::string text;
    if (tree_.GetFieldType(f) != kFieldParent) {
      text = hierarchy ? tree_.GetFieldName(f) : tree_.GetFieldLabelPath(f).substr(0, 254);
    } else if (hierarchy) {
      std::string name = tree_.GetFieldName(f);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      text = "<" + name + ">";
    }
    if (text.empty()) continue;
    // A field at level 2 gets two tabs. A negative level counts as 0, since the cast to size_t
    // would otherwise ask for a huge string.
    if (hierarchy) text = std::string(static_cast<size_t>(std::max(tree_.GetFieldLevel(f), 0)), '\t') + text;
    int index = static_cast<int>(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    if (index < 0) continue;
    // Row numbers and field ids drift apart as soon as a field gets no row, so Add and the
    // hierarchy switch read the id back from here.
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), f);
    if (std::find(rememberedFields_.begin(), rememberedFields_.end(), f) != rememberedFields_.end())
      found.push_back(index);
  }
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  for (int index : found) SendMessageA(list, LB_SETSEL, TRUE, index);
  if (found.empty()) SendMessageA(list, LB_SETSEL, TRUE, 0);
}

// Derives the states from the row count alone, so it must run after each change of that count. Add
// stays enabled up to 249 rows, which still lets the 250th in.
void CColumnsPage::SetButtons() {
  int n = ColumnItems();
  Enable(IDOK, n >= 1);
  Enable(kRemove, n >= 1);
  Enable(kRemoveAll, n >= 1);
  Enable(kMoveUp, n >= 2);
  Enable(kMoveDown, n >= 2);
  Enable(kAdd, n < kMaxColumns);
}

void CColumnsPage::FillColumns() {
  HWND list = Item(kColumns);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  Enable(kAdd, true);
  {
    BusyScope busy(app_);
    Check(kByLabel, definition_.displayColumnsByLabel ? BST_CHECKED : BST_UNCHECKED);
  }
  int count = definition_.ColumnCount();
  if (count > 0) {
    for (int key = 0; key < count; ++key)
      if (definition_.Column(key) != nullptr)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ColumnText(key).c_str()));
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    bool any = false;
    // LB_SETSEL scrolls the row it selects into view, so going backwards through the ascending
    // indices leaves the topmost selected row visible.
    for (auto it = dialog_.selection.rbegin(); it != dialog_.selection.rend(); ++it) {
      if (*it < 0) continue;
      if (SendMessageA(list, LB_SETSEL, TRUE, *it) != LB_ERR) any = true;
    }
    if (!any) SendMessageA(list, LB_SETSEL, TRUE, 0);
  }
  SetButtons();
}

// Inserts one field as a column at *position and moves *position past it, so repeated calls with
// the same variable keep the order of the fields. On failure it returns false and leaves the map
// and *position as they were.
bool CColumnsPage::AddOne(int32_t field, int* position) {
  CColumn column = ColumnFromField(field, tree_, app_.ProfileName());
  // A failed conversion shows as a column whose field is not the one asked for.
  if (column.field != field) {
    app_.ReportError(kCategoryGeneral, 8103, false, 1);
    return false;
  }
  HWND list = Item(kColumns);
  std::string text = definition_.displayColumnsByLabel ? column.label : column.name;
  // LB_INSERTSTRING does not sort, so the row lands at the requested index and stays equal to the
  // column key.
  int at = static_cast<int>(SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(*position),
                                         reinterpret_cast<LPARAM>(text.c_str())));
  if (at < 0) return false;
  SendMessageA(list, LB_SETSEL, TRUE, at);
  // Runs from the highest key down so that each column moves into a free key. With 3 columns and
  // at = 1, key 2 goes to 3 and 1 goes to 2, which leaves key 1 for the new column.
  for (int key = definition_.ColumnCount(); key > at; --key)
    definition_.MoveColumn(static_cast<uint16_t>(key - 1), static_cast<uint16_t>(key));
  definition_.AddColumn(static_cast<uint16_t>(at), column);
  *position = at + 1;
  return true;
}

void CColumnsPage::Add() {
  std::vector<int> left = SelectedItems(kAvailable);
  if (left.empty()) return;
  NoRedraw redraw(Item(kColumns));
  BusyScope busy(app_);
  std::vector<int> right = SelectedItems(kColumns);
  // New columns go below the lowest selected one: with rows 1 and 4 selected the first gets key 5.
  // Without a selection they go to the top.
  int position = right.empty() ? 0 : right.back() + 1;
  SendMessageA(Item(kColumns), LB_SETSEL, FALSE, -1);
  for (int index : left) {
    auto field = static_cast<int32_t>(SendMessageA(Item(kAvailable), LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    if (field == -1) continue;
    if (tree_.GetFieldType(field) == kFieldParent) {
      // Everything inside the parent field, up to the field that follows
      // it outside; the walk ends at the next field with no parent left.
      int32_t end = -1;
      for (int32_t up = field; up != -1 && end == -1; up = tree_.GetParentField(up))
        end = tree_.GetNextSiblingField(up);
      for (int32_t f = tree_.GetFirstChildField(field); f != -1 && f != end; f = tree_.GetNextField(f)) {
        if (tree_.GetFieldType(f) == kFieldParent) continue;
        // Checked again for each field, because one parent can hold more fields than there is room
        // for.
        if (ColumnItems() >= kMaxColumns) {
          app_.ReportError(kCategoryDialog, 8148, false, 2);
          break;
        }
        AddOne(f, &position);
      }
    } else if (ColumnItems() < kMaxColumns) {
      AddOne(field, &position);
    } else {
      app_.ReportError(kCategoryDialog, 8148, false, 2);
    }
  }
  SetButtons();
}

// Rebuilds the map with the non-parent fields that follow field 0, in the order of the tree, and
// selects all the rows. A field that cannot be converted ends the run; the columns made before it
// stay.
void CColumnsPage::AddAll() {
  BusyScope busy(app_);
  NoRedraw redraw(Item(kColumns));
  definition_.ClearColumns();
  HWND list = Item(kColumns);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int key = 0;
  for (int32_t f = tree_.GetNextField(0); f != -1; f = tree_.GetNextField(f)) {
    if (tree_.GetFieldType(f) == kFieldParent) continue;
    CColumn column = ColumnFromField(f, tree_, app_.ProfileName());
    if (column.field != f) {
      app_.ReportError(kCategoryGeneral, 8103, false, 1);
      break;
    }
    std::string text = definition_.displayColumnsByLabel ? column.label : column.name;
    int at = static_cast<int>(SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(key),
                                           reinterpret_cast<LPARAM>(text.c_str())));
    // The key advances only when the row landed at that index, so a failed insertion leaves no gap
    // in the keys.
    if (at != key) continue;
    definition_.AddColumn(static_cast<uint16_t>(key), column);
    ++key;
  }
  SendMessageA(list, LB_SETSEL, TRUE, -1);
  SetButtons();
}

void CColumnsPage::Remove() {
  std::vector<int> selected = SelectedItems(kColumns);
  if (selected.empty()) return;
  NoRedraw redraw(Item(kColumns));
  BusyScope busy(app_);
  HWND list = Item(kColumns);
  int last = 0;
  for (;;) {
    // The selection is read anew in each round because a deletion moves the rows below it up: rows
    // 1 and 3 of 5 are deleted as 1 and then 2.
    std::vector<int> now = SelectedItems(kColumns);
    if (now.empty()) break;
    int at = now.front();
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    definition_.RemoveColumn(static_cast<uint16_t>(at));
    // Taken after the removal, the count equals the highest key still in use. Removing key 1 of 4
    // columns leaves 3, and the loop moves 2 to 1 and 3 to 2, each into a free key.
    int count = definition_.ColumnCount();
    for (int key = at + 1; key <= count; ++key)
      definition_.MoveColumn(static_cast<uint16_t>(key), static_cast<uint16_t>(key - 1));
    last = at;
  }
  SetButtons();
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  int n = ColumnItems();
  // Selects the row that moved into the last gap, or the new last row when the end of the list was
  // removed.
  if (n > 0) SendMessageA(list, LB_SETSEL, TRUE, std::min(last, n - 1));
}

void CColumnsPage::RemoveAll() {
  NoRedraw redraw(Item(kColumns));
  definition_.ClearColumns();
  dialog_.selection.clear();
  FillColumns();
}

// Swaps each selected column with the one below it. The walk goes from the lowest row up so that
// neighbours in a block do not swap with each other: with rows 1 and 2 of 4 selected, 2 goes to 3
// first and then 1 goes to 2.
void CColumnsPage::MoveDown() {
  std::vector<int> work = SelectedItems(kColumns);
  if (work.empty()) return;
  NoRedraw redraw(Item(kColumns));
  BusyScope busy(app_);
  HWND list = Item(kColumns);
  int n = ColumnItems();
  std::vector<int> result = work;
  for (size_t i = work.size(); i-- > 0;) {
    int index = work[i];
    if (index >= n - 1) continue;
    CColumn copy;
    // The neighbour waits in a copy while the moving column takes its key; it then gets the key
    // that became free. If no copy can be had, this row is left alone.
    if (definition_.GetColumnCopy(static_cast<uint16_t>(index + 1), &copy) == 0) continue;
    definition_.RemoveColumn(static_cast<uint16_t>(index + 1));
    definition_.MoveColumn(static_cast<uint16_t>(index), static_cast<uint16_t>(index + 1));
    definition_.AddColumn(static_cast<uint16_t>(index), copy);
    char text[512] = {0};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(index + 1), reinterpret_cast<LPARAM>(text));
    result[i] = index + 1;
  }
  // A row that was deleted and inserted again has lost its selection, so the selection is set from
  // the recorded targets.
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  for (int index : result) SendMessageA(list, LB_SETSEL, TRUE, index);
}

void CColumnsPage::MoveUp() {
  std::vector<int> work = SelectedItems(kColumns);
  if (work.empty()) return;
  NoRedraw redraw(Item(kColumns));
  BusyScope busy(app_);
  // When the selection includes the top row nothing moves at all, so the selected rows keep their
  // distances instead of closing up against the edge.
  if (work.front() == 0) return;
  HWND list = Item(kColumns);
  std::vector<int> result = work;
  // Goes from the top down, the mirror of MoveDown: with rows 2 and 3 selected, 2 goes to 1 first
  // and then 3 goes to 2.
  for (size_t i = 0; i < work.size(); ++i) {
    int index = work[i];
    CColumn copy;
    if (definition_.GetColumnCopy(static_cast<uint16_t>(index - 1), &copy) == 0) continue;
    definition_.RemoveColumn(static_cast<uint16_t>(index - 1));
    definition_.MoveColumn(static_cast<uint16_t>(index), static_cast<uint16_t>(index - 1));
    definition_.AddColumn(static_cast<uint16_t>(index), copy);
    char text[512] = {0};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(text));
    result[i] = index - 1;
  }
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  for (int index : result) SendMessageA(list, LB_SETSEL, TRUE, index);
}

// The answer 0 lets the user leave even without columns; EnableExport later decides by the
// columnCount stored here.
int CColumnsPage::SwitchFrom() {
  StoreFlags();
  SaveSelection();
  dialog_.columnCount = ColumnItems();
  return 0;
}

void CColumnsPage::SwitchTo() {
  BusyScope busy(app_);
  FillAvailable();
  FillColumns();
}

bool CColumnsPage::StoreForExport() {
  StoreFlags();
  return true;
}

bool CColumnsPage::StoreForSave() {
  StoreFlags();
  return true;
}

// Refills both lists without looking at the result of LoadDefinitionFrom, because a cancelled or
// failed load can also read the definition back from its temporary copy.
void CColumnsPage::OnLoadDefinition() {
  {
    BusyScope busy(app_);
    dialog_.LoadDefinitionFrom();
  }
  dialog_.selection.clear();
  FillAvailable();
  FillColumns();
}

void CColumnsPage::OnResetDefinition() {
  NoRedraw left(Item(kAvailable));
  NoRedraw right(Item(kColumns));
  BusyScope busy(app_);
  dialog_.ResetTableDefinition();
  dialog_.selection.clear();
  FillAvailable();
  FillColumns();
}

bool CColumnsPage::OnControl(int id, int code, HWND) {
  switch (id) {
    case kAdd:
      if (code == BN_CLICKED) Add();
      return true;
    case kAvailable:
      if (code == LBN_DBLCLK) Add();
      return true;
    case kRemove:
      if (code == BN_CLICKED) Remove();
      return true;
    case kColumns:
      if (code == LBN_DBLCLK) Remove();
      return true;
    case kRemoveAll:
      if (code == BN_CLICKED) RemoveAll();
      return true;
    case kAddAll:
      if (code == BN_CLICKED) AddAll();
      return true;
    case kMoveUp:
      if (code == BN_CLICKED) MoveUp();
      return true;
    case kMoveDown:
      if (code == BN_CLICKED) MoveDown();
      return true;
    case kHierarchy: {
      if (code != BN_CLICKED) return true;
      BusyScope busy(app_);
      NoRedraw redraw(Item(kAvailable));
      definition_.displayHierarchy = Checked(kHierarchy);
      // Remembered by id and not by row, since rows shift when parent fields appear or vanish. The
      // ids must be read before FillAvailable empties the list.
      rememberedFields_.clear();
      for (int index : SelectedItems(kAvailable))
        rememberedFields_.push_back(static_cast<int32_t>(
            SendMessageA(Item(kAvailable), LB_GETITEMDATA, static_cast<WPARAM>(index), 0)));
      FillAvailable();
      rememberedFields_.clear();
      return true;
    }
    case kByLabel: {
      if (code != BN_CLICKED) return true;
      BusyScope busy(app_);
      NoRedraw redraw(Item(kColumns));
      definition_.displayColumnsByLabel = Checked(kByLabel);
      // Row numbers stay valid across this refill because only the texts change; the saved indices
      // are dropped once they have been used.
      SaveSelection();
      FillColumns();
      dialog_.selection.clear();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quadrel
