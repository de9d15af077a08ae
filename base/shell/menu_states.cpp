// Menu states by the current form window, and the two context menus of
// form windows: their item states and the menu commands their items stand
// for.
#include "base/shell/menu_states.h"

#include "base/forms/form_record.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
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
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/formedit/form_fonts.h"
#include "base/formedit/form_helpers.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/object_commands.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/window_settings.h"
#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/query/query_save.h"
#include "base/search/search_commands.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/menu_commands.h"
#include "base/shell/zoom_window.h"
#include "base/triggers/base_event_state.h"
#include "core/files/resource_strings.h"
#include "core/menus/popup_control.h"
#include "core/menus/menu_table.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/textedit/clipboard_text.h"
#include "core/textedit/in_place_edit.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdint>
#include <cstring>

namespace {

// Works out which menu items are enabled or checked and how they read, from the form window's
// mode, current object, clipboard, open text entry and data source. MenuStateForWindow sets whole
// menus first, then MenuItemStates sets the single items: with a text entry open it touches only a
// few of them, otherwise it hands over to one function per mode, and the three data modes start
// from DataModeCommon. Context menus take another path: their items are set just before the menu
// shows, and TranslateContextCommand turns the chosen id into a menu bar id. g_propertiesIsFont
// carries one decision from the first step to the second.
constexpr int32_t kCloseText = 5077;
constexpr int32_t kCloseDatabaseText = 5078;
constexpr int32_t kClearDataText = 5074;
constexpr int32_t kCantUndo = 5575;
constexpr int32_t kShowRulerText = 5015;
constexpr int32_t kStoredQueryType = -4;

void Toggle(QELCommandId id, bool enable) { QELToggleMenuItem(id, enable ? 1 : 0); }

void Disable(std::initializer_list<QELCommandId> ids) {
  for (QELCommandId id : ids) QELDisableMenuItem(id);
}

// Index of the data set the window works on: 1 for query entries, 0 for record data. The field
// type, copy and paste tests must all get the same index, or an item would be judged by data the
// user is not looking at.
int32_t DataSetOf(const FormWindowRecord* record) { return IsQueryMode(record->mode) ? 1 : 0; }

// The kind of the form's current object, 0 when none.
int32_t CurrentKind(QELGlobalHandle handle) {
  // A zero handle and a failed lock both end as "no object". The unlock below is reached only
  // after a successful lock, so the two stay paired.
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return 0;
  FormObject* object = GetCurFormObj(form);
  int32_t kind = object != nullptr ? object->kind : 0;
  QELGlobalUnlock(handle);
  return kind;
}

// Removed objects stay in the form's array with kObjRemoved set, so form->count alone is too high:
// with count 4 and one removed object the result is 3, and a form with nothing but removed objects
// counts as empty.
int32_t FormObjectCount(QELGlobalHandle handle) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < form->count; ++i)
    if ((FormObjAt(form, i)->flags & kObjRemoved) == 0) ++n;
  QELGlobalUnlock(handle);
  return n;
}

// Save Query: a last executed query to save, or a query in the form of a
// writable database. Text still being typed into a query box or cell
// counts, as the command takes it over before it saves.
bool SaveQueryAllowed(FormWindowRecord* record) {
  // Comes before the writable test on purpose: a query that was already executed can be saved even
  // when the database is not writable, while a query that is only typed in needs a writable one.
  if (LastQueryExists(record->window)) return true;
  if (!record->writable) return false;
  if (FormHasQueryData(record->form)) return true;
  return QELEditTextActive() && !QELEditTextIsEmpty(QELEditTextBuffer());
}

// An attached sort without keys counts as no sort, and the key count is asked only for a handle
// that exists.
bool SortAttachedWithKeys() {
  QELGlobalHandle sort = SrtGetAttached();
  return sort != 0 && SrtKeyCnt(sort) > 0;
}

// The Undo item: the record's undo label while an undo form exists, else
// "Can't Undo".
void UndoItem(FormWindowRecord* record) {
  // Both are needed: a label may be left without an undo form, and then the item must not offer
  // it.
  if (record->undoForm != 0 && record->undoLabel[0] != '\0') {
    QELSetMenuItemStrWithCharPtr(769, record->undoLabel);
    QELEnableMenuItem(769);
  } else {
    QELSetMenuItemString(769, kCantUndo);
    Toggle(769, record->undoForm != 0);
  }
}

// Must run again whenever the current object changes, because the item texts depend on its field
// type as well as on whether the data source is remote.
void DatabaseItemTexts(FormWindowRecord* record) {
  QELSetMenuItemString(1540, DSRemote() ? 5753 : 5752);
  int32_t type = GetCurObjFieldType(record->form, DataSetOf(record));
  SetStructureItemTexts(type);
}

// Negative types are turned away before DSStructType is asked, so a current object without a
// usable field type counts as no structure.
bool Structure(int32_t type) { return type >= 0 && DSStructType(type) != 0; }

// Sets the Search menu for Query mode from the current object's field type. For copyable data of
// type 9 in a local database, 1799, 1800 and 1802 are enabled and 1801 is grayed; with a remote
// one 1801 is enabled and 1802 grayed. Type 10 gets 1803 and 1805 only when remote.
void QuerySearchItems(FormWindowRecord* record) {
  int32_t set = DataSetOf(record);
  int32_t t = GetCurObjFieldType(record->form, set);
  bool copyable = CanCopyCurrentData(record->form, set) != 0;
  bool remote = DSRemote() != 0;
  // Type 9 or 10 is not enough: there must also be data to work on, so an empty structure field
  // leaves these items grayed.
  bool structureData = copyable && (t == 9 || t == 10);
  Toggle(1795, FormHasQueryData(record->form) || structureData);
  Toggle(1796, true);
  Toggle(1797, true);
  QELSetMenuItemString(1799, t == 10 ? 5116 : 5115);
  Toggle(1799, structureData);
  // For other types the text of 1800 is left as it was, which does no harm because structureData
  // is false and the item is grayed below.
  if (t == 10) {
    QELSetMenuItemString(1800, 5097);
  } else if (t == 9) {
    QELSetMenuItemString(1800, remote ? 5099 : 5098);
  }
  Toggle(1800, structureData);
  Toggle(1801, structureData && remote);
  // Does not ask for copyable data, unlike its neighbours: the field type decides, and type 9
  // counts only for a local database.
  Toggle(1802, t == 11 || (!remote && t == 9));
  Toggle(1803, copyable && t == 10 && remote);
  Toggle(1805, copyable && t == 10 && remote);
  Toggle(1807, LastQueryExists(record->window) != 0);
  Toggle(1808, SaveQueryAllowed(record));
  Toggle(1809, DSObjCnt(kStoredQueryType, 0) > 0);
  // Grays the whole Search menu when no object is current. MenuStateForWindow enables 1792 before
  // it calls down to here, so this has the last word; the other order would undo it.
  if (CurrentKind(record->form) == 0) QELDisableMenuItem(1792);
}

}  // namespace

// Type 10 gets the reaction wording; every other value, also that of a form without a current
// object, gets the second pair, so the items always have a text.
void SetStructureItemTexts(int32_t fieldType) {
  bool reaction = fieldType == 10;
  QELSetMenuItemString(1542, reaction ? 5102 : 5103);
  QELSetMenuItemString(1543, reaction ? 5104 : 5105);
}

void UpdateSketchButtonState(FormWindowRecord* record) {
  if (record != nullptr) RefreshStructureTransferButton(record);
}

// Grays the object items one by one and leaves the menu itself alone, so that a caller can enable
// single items again afterwards, as DataModeCommon does with 1281.
void DisableObjectMenuItems() {
  Disable({1281, 1283, 1284, 1285, 1286, 1288, 1289, 1291, 1292, 1293, 1295, 1296});
}

// Lines and other kinds get the neutral text 5744 and a grayed item; only boxes and tables have
// properties to show here.
void ObjectPropertiesItemState(QELGlobalHandle form) {
  int32_t kind = CurrentKind(form);
  QELSetMenuItemString(1281, kind == kObjBox ? 5741 : (kind == kObjTable ? 5743 : 5744));
  Toggle(1281, kind == kObjBox || kind == kObjTable);
}

void NoFormMenuState() {
  // A multiple of 256 is item 0 of its group and stands for the whole menu: 768 is kEditMenu, 1280
  // kObjectMenu, 1536 kDatabaseMenu, 1792 kSearchMenu and 2048 kListMenu. The next call takes
  // single items out of menus that stay usable.
  Disable({768, 1280, 1536, 1792, 2048});
  Disable({518, 519, 520, 521, 523, 524, 526, 527, 528, 1025, 1027, 1028, 1029});
  QELEnableMenuItem(530);
  QELEnableMenuItem(1031);
  // With no form window, an active zoom window is the only thing left to close, so 515 follows it
  // while 513, 514 and 516 do the opposite.
  bool zoom = IsZoomWindowActive() != 0;
  Toggle(513, !zoom);
  Toggle(514, !zoom);
  Toggle(516, !zoom);
  QELSetMenuItemString(515, kCloseText);
  Toggle(515, zoom);
  // Handle 0 and mode -1 stand for "no form" here; real windows pass their own form and mode from
  // MenuItemStates.
  UpdateImportExportMenu(0, -1);
  QELDrawMenuBar();
}

// The null record leads through NoFormMenuState, which also redraws the menu bar, so no redraw is
// needed here.
void DisableFormMenus() {
  Disable({523, 524, 768, 1280, 1536, 1792, 2048, 1025});
  MenuStateForWindow(nullptr);
}

void MenuStateForWindow(FormWindowRecord* record) {
  if (record == nullptr) {
    NoFormMenuState();
    return;
  }
  // Whole menus come first, single items after. MenuItemStates may gray the Search menu again, and
  // the redraw must wait until all states are set.
  for (QELCommandId id : {768, 1024, 1280, 1536}) QELEnableMenuItem(id);
  Toggle(1792, record->mode == kModeQuery || record->mode == kModeBrowse);
  Toggle(2048, record->mode != kModeForms);
  MenuItemStates(record);
  UpdateSketchButtonState(record);
  QELDrawMenuBar();
}

void FormsModeMenuState(FormWindowRecord* record) {
  for (QELCommandId id : {513, 514, 515, 518}) QELEnableMenuItem(id);
  Toggle(516, !IsZoomWindowActive());
  Toggle(519, CountStoredForms() > 0);
  // A form whose objects are all removed counts as empty and cannot be saved, and neither can any
  // form in a database that is not writable.
  bool savable = FormObjectCount(record->form) > 0 && record->writable;
  Toggle(520, savable);
  Toggle(521, savable);
  for (QELCommandId id : {523, 524, 526, 527}) QELEnableMenuItem(id);
  Toggle(528, !GetFormPrinting());
  UndoItem(record);
  UpdateObjectMenuStates(record->form);
  // Two sources can be pasted in Forms mode: the program's own copy of form objects, or a metafile
  // put on the clipboard, also by another program.
  Toggle(773, GetFormClipboardCopy() != 0 || QELClipboardHasMetafile());
  Disable({780, 781, 782, 5377});
  QELEnableMenuItem(1025);
  for (QELCommandId id : {1027, 1028, 1029}) QELEnableMenuItem(id);
  QELCheckMenuItem(1029, GetRulerSnap());
  // The text names what the command will do next, so it turns with the state: 5015 while the ruler
  // is hidden, 5016 while it is shown.
  QELSetMenuItemString(1027, kShowRulerText + (GetRulerShow() ? 1 : 0));
  Disable({1537, 1540, 1542, 1543, 1545, 1546});
  QELSetMenuItemString(1540, DSRemote() ? 5753 : 5752);
}

namespace {

// What Query, Browse and Update share.
void DataModeCommon(FormWindowRecord* record) {
  bool zoom = IsZoomWindowActive() != 0;
  Toggle(513, !zoom);
  Toggle(516, !zoom);
  QELEnableMenuItem(515);
  QELDisableMenuItem(518);
  Toggle(519, CountStoredForms() > 0);
  Disable({520, 521});
  for (QELCommandId id : {523, 524, 526, 527}) QELEnableMenuItem(id);
  Toggle(528, !GetFormPrinting());
  Disable({769, 776, 778});
  QELSetMenuItemString(769, kCantUndo);
  QELEnableMenuItem(1025);
  Disable({1027, 1028, 1029});
  QELEnableMenuItem(1537);
  DatabaseItemTexts(record);
  // The order matters: this call grays 1281 with the other object items, and the next one enables
  // it again when the current object is a box or table.
  DisableObjectMenuItems();
  ObjectPropertiesItemState(record->form);
}

}  // namespace

void QueryModeMenuState(FormWindowRecord* record) {
  DataModeCommon(record);
  int32_t set = DataSetOf(record);
  Toggle(514, !IsZoomWindowActive());
  // Asked once for the three items that need data in the current object; paste has its own test,
  // because an empty field may still take data.
  bool copyable = CanCopyCurrentData(record->form, set) != 0;
  Toggle(771, copyable);
  Toggle(772, copyable);
  Toggle(774, copyable);
  Toggle(773, CanPasteCurrentData(record->form, set, record->mode) != 0);
  Disable({780, 781});
  int32_t kind = CurrentKind(record->form);
  bool current = kind == kObjBox || kind == kObjTable;
  Toggle(782, current);
  QELSetMenuItemString(782, kClearDataText);
  QELEnableMenuItem(5377);
  // The clearing submenu is split by kind: 5379 and 5380 act on a box, 5382 to 5384 on a table, so
  // at most one of the two sets is enabled at a time.
  Toggle(5379, current && kind == kObjBox);
  Toggle(5380, current && kind == kObjBox);
  for (QELCommandId id : {5382, 5383, 5384}) Toggle(id, current && kind == kObjTable);
  Toggle(1540, record->writable && true);
  int32_t t = GetCurObjFieldType(record->form, set);
  Toggle(1542, t == 9 || t == 10);
  Toggle(1543, t == 9 || t == 10);
  Disable({1545, 1546});
  QuerySearchItems(record);
}

void BrowseModeMenuState(FormWindowRecord* record) {
  DataModeCommon(record);
  int32_t set = DataSetOf(record);
  Toggle(514, !IsZoomWindowActive());
  QELSetMenuItemString(515, kCloseDatabaseText);
  // Records are only read in this mode: of the editing items just copying (772) can be enabled,
  // and new and deleted records (780, 781) are ruled out too.
  Disable({771, 773, 774});
  Toggle(772, CanCopyCurrentData(record->form, set) != 0);
  Disable({780, 781, 782, 5377});
  Toggle(1540, record->writable != 0);
  Toggle(1542, Structure(GetCurObjFieldType(record->form, set)));
  Disable({1543, 1545, 1546});
  // Query mode sets these items one by one in QuerySearchItems; that function is not run here, so
  // states left over from Query mode are cleared for the whole range.
  for (QELCommandId id = 1795; id <= 1809; ++id) QELDisableMenuItem(id);
}

void UpdateModeMenuState(FormWindowRecord* record) {
  DataModeCommon(record);
  int32_t set = DataSetOf(record);
  QELEnableMenuItem(514);
  QELSetMenuItemString(515, kCloseDatabaseText);
  bool copyable = CanCopyCurrentData(record->form, set) != 0;
  Toggle(771, copyable);
  Toggle(772, copyable);
  Toggle(774, copyable);
  // Looser than in Query mode: a metafile on the clipboard enables paste even when
  // CanPasteCurrentData says no.
  Toggle(773, CanPasteCurrentData(record->form, set, record->mode) != 0 || QELClipboardHasMetafile());
  Toggle(780, CanStartNewRecord(record->form) != 0);
  // Deleting needs a deletable current record and also a list, whereas starting a new record asks
  // only the form.
  Toggle(781, CanDeleteCurrentRecord(record->form) != 0 && DSHaveList() != 0);
  Disable({782, 5377});
  // Opposite of 1545 and 1546 below: while an update is under way only those two are offered, and
  // 1540 waits until it has ended.
  Toggle(1540, DSInUpdate() == 0);
  bool structure = Structure(GetCurObjFieldType(record->form, set));
  Toggle(1542, structure);
  Toggle(1543, structure);
  Toggle(1545, DSInUpdate() != 0);
  Toggle(1546, DSInUpdate() != 0);
}

void MenuItemStates(FormWindowRecord* record) {
  if (record == nullptr) return;
  RefreshStructureTransferButton(record);
  // An open text entry takes over the editing items, so they follow its selection and undo state.
  // The mode functions are skipped, and items not named in this branch keep the state they had
  // before the entry was opened.
  if (QELEditTextActive()) {
    Toggle(769, QELEditTextCanUndo() != 0);
    // Only text can go into an open entry, so the metafile and form copy tests of the modes do not
    // apply.
    Toggle(773, QELClipboardHasText() != 0);
    bool selection = QELEditTextSelection() != 0;
    Toggle(771, selection);
    Toggle(772, selection);
    Toggle(774, selection);
    QELEnableMenuItem(776);
    Disable({778, 781, 782});
    // Typing in Update mode already counts as a change to the record, so its update items are
    // offered without asking DSInUpdate.
    bool update = record->mode == kModeUpdate;
    Toggle(780, update);
    Toggle(1545, update);
    Toggle(1546, update);
    QELEnableMenuItem(1795);
    // An entry is open wherever Tab took the user after a query was typed:
    // Save Query follows the query all the same.
    if (record->mode == kModeQuery) Toggle(1808, SaveQueryAllowed(record));
    if (record->mode == kModeForms) UpdateObjectMenuStates(record->form);
  } else {
    switch (record->mode) {
      case kModeForms: FormsModeMenuState(record); break;
      case kModeQuery: QueryModeMenuState(record); break;
      case kModeBrowse: BrowseModeMenuState(record); break;
      default: UpdateModeMenuState(record); break;
    }
  }
  // From here on the items are set in both cases, with or without an open entry.
  UpdateImportExportMenu(record->form, record->mode);
  QELCheckMenuItem(2060, DSGetSortOnSearch());
  Toggle(2060, SortAttachedWithKeys());
  // The zoom index counts from 1 within its group: index 1 gives 5633 and index 6 gives 5638, the
  // two ends of the series.
  QELCheckMenuSeries(5633, 5638, kZoomMenu + record->zoomIndex);
  Toggle(6658, record->mode == kModeForms);
  QELEnableMenuItem(1538);
  QELEnableMenuItem(1539);
  if (record->mode == kModeQuery || record->mode == kModeBrowse) {
    Toggle(6145, DSHaveList() != 0);
    Toggle(6146, OtherListsExist() != 0);
  }
  UpdateListMenu(record->mode);
}

// Context menus.

namespace {

constexpr int32_t kFormsUndo = 29953, kFormsCut = 29955, kFormsCopy = 29956, kFormsPaste = 29957,
                  kFormsProperties = 29958, kFormsDuplicate = 29960, kFormsPartition = 29961,
                  kFormsMultiply = 29962, kFormsView = 29964, kFormsSettings = 29965;
constexpr int32_t kDataUndo = 30209, kDataCut = 30211, kDataCopy = 30212, kDataPaste = 30213,
                  kDataProperties = 30214, kDataView = 30216, kDataSettings = 30217;

// Whether the Forms menu's Properties item read "Font..." when it was last
// shown: the choice arrives after the menu is gone.
bool g_propertiesIsFont = false;

// The undo label without its "&" and cut at the tab.
void PlainUndoText(const char* label, char* out, int32_t size) {
  int32_t n = 0;
  for (const char* p = label; *p != '\0' && *p != '\t' && n < size - 1; ++p)
    if (*p != '&') out[n++] = *p;
  out[n] = '\0';
}

void Enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

// Keeps the item's grayed state.
void SetText(HMENU menu, UINT id, const char* text) {
  UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
  // GetMenuState gives this value for an id that is not in the menu. Without the test its set bits
  // would be read as a grayed state.
  if (state == static_cast<UINT>(-1)) return;
  // ModifyMenuA replaces the flags together with the text, so the grayed bit has to be passed
  // again or a disabled item would come back enabled.
  ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING | (state & MF_GRAYED), id, text);
}

void SetTextId(HMENU menu, UINT id, int32_t stringId) {
  char text[81] = "";
  if (QELLoadString(stringId, text, sizeof text) > 0) SetText(menu, id, text);
}

// Works from totals over the whole selection, not from one current object as the data menu does,
// because several objects can be selected in Forms mode.
void FormsContextStates(HMENU menu, FormWindowRecord* record) {
  FormSelectionSummary s{};
  GetSelectionSummary(record->form, &s);
  bool any = s.selected > 0;
  Enable(menu, kFormsProperties, any && s.lines == 0);
  int32_t text = 5744;
  // One kind only gives that kind's own text: two boxes of two selected give 5741, while a box and
  // a table give the mixed text 5790. For tables, 2 selected label cells of 5 columns give 5742,
  // but 0 or all 5 give 5743.
  if (any && s.lines == 0) {
    if (s.boxes == s.selected) {
      text = 5741;
    } else if (s.tables == s.selected) {
      text = (s.labelCells > 0 && s.labelCells < s.lastTableColumns) ? 5742 : 5743;
    } else {
      text = 5790;
    }
  }
  // Kept for TranslateContextCommand, which sends the same item to 1283 instead of 1281 when this
  // is set.
  g_propertiesIsFont = text == 5790;
  SetTextId(menu, kFormsProperties, text);
  Enable(menu, kFormsDuplicate, any);
  // Either boxes without any table, or exactly one label cell without a box. The text follows the
  // same split, so it names what will be divided.
  Enable(menu, kFormsPartition, (s.boxes > 0 && s.tables == 0) || (s.labelCells == 1 && s.boxes == 0));
  SetTextId(menu, kFormsPartition, s.boxes > 0 ? 5026 : 5027);
  // Stricter than the item above: exactly one box or exactly one label cell, never both, since the
  // command needs a single original.
  Enable(menu, kFormsMultiply, (s.boxes == 1 && s.labelCells == 0) || (s.labelCells == 1 && s.boxes == 0));
  SetTextId(menu, kFormsMultiply, s.boxes > 0 ? 5022 : 5023);
  char label[kUndoLabelMax + 1] = "";
  if (record->undoForm != 0 && record->undoLabel[0] != '\0') {
    // strncpy leaves out the terminator when the label fills the limit; the buffer is one longer
    // and zeroed, so the last byte still ends the text.
    std::strncpy(label, record->undoLabel, kUndoLabelMax);
  } else {
    QELLoadString(kCantUndo, label, sizeof label);
  }
  char plain[kUndoLabelMax + 1] = "";
  PlainUndoText(label, plain, sizeof plain);
  SetText(menu, kFormsUndo, plain);
  Enable(menu, kFormsUndo, record->undoForm != 0);
  Enable(menu, kFormsCut, any);
  Enable(menu, kFormsCopy, any);
  Enable(menu, kFormsPaste, GetFormClipboardCopy() != 0 || QELClipboardHasMetafile());
}

void DataContextStates(HMENU menu, FormWindowRecord* record) {
  int32_t kind = CurrentKind(record->form);
  bool current = kind != 0;
  SetTextId(menu, kDataProperties, kind == kObjBox ? 5741 : (kind == kObjTable ? 5743 : 5744));
  Enable(menu, kDataProperties, current);
  int32_t set = DataSetOf(record);
  // An object must be current besides having data to copy, or the items would be enabled with
  // nothing to act on.
  bool copyable = CanCopyCurrentData(record->form, set) != 0 && current;
  bool pastable = CanPasteCurrentData(record->form, set, record->mode) != 0;
  // Undo is never offered in this menu, which is why TranslateContextCommand has no case for
  // kDataUndo.
  Enable(menu, kDataUndo, false);
  switch (record->mode) {
    case kModeQuery:
      Enable(menu, kDataCut, copyable);
      Enable(menu, kDataCopy, copyable);
      Enable(menu, kDataPaste, pastable);
      break;
    case kModeBrowse:
      Enable(menu, kDataCut, false);
      Enable(menu, kDataCopy, copyable);
      Enable(menu, kDataPaste, false);
      break;
    default:
      Enable(menu, kDataCut, copyable);
      Enable(menu, kDataCopy, copyable);
      // A metafile needs a current object to go into; pastable data has already been checked
      // against the form.
      Enable(menu, kDataPaste, pastable || (QELClipboardHasMetafile() && current));
      break;
  }
}

}  // namespace

void ContextMenuStates(QELWindowRecord* window, HMENU menu) {
  if (menu == 0) return;
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) {
    if (record->mode == kModeForms) {
      FormsContextStates(menu, record);
    } else {
      DataContextStates(menu, record);
    }
  }
  // Runs for a null record too, so that every push has its pop.
  PopFormWindow(record);
}

int32_t TranslateContextCommand(QELEvent* event) {
  int32_t id = static_cast<int32_t>(LOWORD(event->wparam));
  int32_t command = 0;
  // The high byte tells the menus apart: 0x75 covers 29952 to 30207, the Forms menu, and 0x76
  // covers 30208 to 30463, the data menu. For example, 29955 is 0x7503 and becomes 771.
  if ((id >> 8) == 0x75) {
    switch (id) {
      case kFormsUndo: command = 769; break;
      case kFormsCut: command = 771; break;
      case kFormsCopy: command = 772; break;
      case kFormsPaste: command = 773; break;
      case kFormsProperties:
        command = g_propertiesIsFont ? 1283 : 1281;
        break;
      case kFormsDuplicate: command = 778; break;
      case kFormsPartition: command = 1291; break;
      case kFormsMultiply: command = 1292; break;
      case kFormsView: command = 1539; break;
      case kFormsSettings: command = 6657; break;
      default: break;
    }
  } else if ((id >> 8) == 0x76) {
    switch (id) {
      case kDataCut: command = 771; break;
      case kDataCopy: command = 772; break;
      case kDataPaste: command = 773; break;
      case kDataProperties: command = 1281; break;
      case kDataView: command = 1539; break;
      case kDataSettings: command = 6657; break;
      default: break;
    }
  } else {
    // Not a context item: the id goes back as it came and the event is left untouched.
    return id;
  }
  // The whole wparam is replaced, so the later routing sees a plain menu bar command. An unknown
  // context id becomes 0.
  event->wparam = static_cast<WPARAM>(command);
  return command;
}

// The core's popup controls use the menu numbers of these two menus for
// definitions of their own, which the core's context-menu call would take
// first: the program's menu resource is tracked here.
void ShowFormContextMenu(QELWindowRecord* window, int32_t mode, const RECT* area) {
  (void)area;
  if (window == nullptr || !IsWindow(window->window)) return;
  POINT point{};
  // Taken before the menu is loaded and its states are set, so the menu opens where the button was
  // pressed even if the pointer moves on.
  GetCursorPos(&point);
  HMENU menu = LoadMenuA(QELGetResourceModule(), MAKEINTRESOURCE(mode == kModeForms ? kFormsContextMenu : kDataContextMenu));
  if (menu == 0) return;
  // TrackPopupMenu needs a popup, while the loaded resource is a menu bar; its first submenu is
  // the one to show.
  HMENU sub = GetSubMenu(menu, 0);
  if (sub != 0) {
    // SendMessageA returns only after the window has handled the message, so states and texts are
    // in place before the menu appears.
    SendMessageA(window->window, QELM_CONTEXTMENU, static_cast<WPARAM>(sub), mode == kModeForms ? kFormsContextMenu : kDataContextMenu);
    // Checked again because handling the message may have closed the window.
    if (IsWindow(window->window)) TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window->window, nullptr);
  }
  // Destroys the submenu with it, so sub needs no call of its own.
  DestroyMenu(menu);
}
