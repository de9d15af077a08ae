/*
 * Gets, sets and fills the two settings records. Access by id goes through FindSettingField to a
 * byte offset: the Get functions hand back a pointer into the record, and the Set functions copy a
 * value in, its size chosen by the field's kind. The SetDefault functions assign the members
 * directly; the file readers call them first and then overwrite what the file supplies. A
 * FormDefaults record also owns its header and footer texts, so these are handed over or deleted,
 * not just overwritten.
 */
#include "base/settings/settings_records.h"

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
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/settings/settings_fields.h"
#include "base/settings/settings_strings.h"
#include "core/files/resource_strings.h"
#include "core/styledtext/edit_text_rtf.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlue = 0xFF0000;  // 0x00BBGGRR

// The result points into the record itself, so writing through it changes the setting at once, and
// it is good only while the record lives.
void* SlotOf(void* record, int forms, int32_t id) {
  if (record == nullptr) return nullptr;
  const SettingField* f = FindSettingField(forms, id);
  return f != nullptr ? static_cast<char*>(record) + f->offset : nullptr;
}

// Stores a value of a plain kind; 0 for the kinds that need more.
int StorePlain(const SettingField& f, void* slot, const void* value) {
  // value must point to as many bytes as the kind takes. A byte setting is stored as a whole
  // int32_t without a range check, so 300 stays 300.
  switch (f.kind) {
    case kSettingKindByte:
    case kSettingKindWord:
      std::memcpy(slot, value, sizeof(int32_t));
      return 1;
    case kSettingKindColor:
      std::memcpy(slot, value, sizeof(uint32_t));
      return 1;
    case kSettingKindFloat:
      std::memcpy(slot, value, sizeof(double));
      return 1;
    default:
      return 0;
  }
}

// The face of the forms' default font: string 5001, else the core's face.
void DefaultFace(char* face, int32_t size) {
  if (QELLoadString(kStrDefaultFace, face, size) <= 0) QELGetDefaultFontFace(face, size);
}

void DefaultFont(FormFont* font, const char* face) {
  *font = FormFont{};
  // Copies at most one byte less than the array holds, so a long face name is cut and the last
  // byte stays as FormFont{} left it.
  std::memcpy(font->face, face, strnlen(face, sizeof font->face - 1));
  font->size = 120;
  font->styleMask = kFormFontAllStyles;
  font->style = 0;
}

}  // namespace

void* GetProgramSettingPtr(ProgramSettings* record, int32_t id) { return SlotOf(record, 0, id); }

void* GetFormDefaultPtr(FormDefaults* record, int32_t id) { return SlotOf(record, 1, id); }

int SetProgramSetting(ProgramSettings* record, int32_t id, const void* value) {
  const SettingField* f = FindSettingField(0, id);
  if (record == nullptr || value == nullptr || f == nullptr) return 0;
  return StorePlain(*f, reinterpret_cast<char*>(record) + f->offset, value);
}

// value is not const because a text changes hands: on success the caller's entry loses its text,
// on 0 the caller still owns it. ReadHeaderFooter relies on this and deletes only a text still
// left in its entry.
int SetFormDefault(FormDefaults* record, int32_t id, void* value) {
  const SettingField* f = FindSettingField(1, id);
  if (record == nullptr || value == nullptr || f == nullptr) return 0;
  void* slot = reinterpret_cast<char*>(record) + f->offset;
  if (f->kind == kSettingKindFont) {
    std::memcpy(slot, value, sizeof(FormFont));
    return 1;
  }
  if (f->kind == kSettingKindText) {
    auto* held = static_cast<HeaderFooterEntry*>(slot);
    auto* given = static_cast<HeaderFooterEntry*>(value);
    // The entry owns its text: the old one goes unless it is the one given.
    if (held->text != 0 && held->text != given->text) QELEditTextDelete(held->text);
    held->text = given->text;
    held->color = given->color;
    // Without this, both entries would name one text and the caller's cleanup would delete the
    // record's.
    given->text = 0;
    return 1;
  }
  return StorePlain(*f, slot, value);
}

void SetDefaultProgramSettings(ProgramSettings* record) {
  if (record == nullptr) return;
  ProgramSettings& r = *record;
  // Drops whatever the record held, so a member not assigned below does not keep an old value.
  r = ProgramSettings{};
  r.autoTransToDraw = 0;
  r.autoZoomToDraw = 1;
  r.buttonReverse = 1;
  r.ctFileToClipboard = 0;
  r.showHostErrors = 1;
  r.clearOldData = 1;
  r.promptRegister = 1;
  r.wysiwyg = 0;
  r.queryLogicLevel = 0;
  r.goToBrowse = 1;
  r.filter = 1;
  r.autoGenTempList = 0;
  r.sproutHydrogens = 1;
  r.maxAtomDisplace = 1;
  r.atomDisplaceVal = 0.1;
  r.maxRMSDeviation = 0;
  r.rmsDeviationVal = 0.1;
  r.goToRoot = 1;
  r.qAtomAtomMaps = 1;
  r.qReactingCenters = 3;
  r.qInversion = 1;
  r.bAtomAtomMaps = 0;
  r.bReactingCenters = 1;
  r.bInversion = 0;
  r.uAtomAtomMaps = 0;
  r.uReactingCenters = 0;
  r.uInversion = 0;
  r.rulerUnits = 2;
  r.rulerSnap = 0;
  r.rulerShow = 0;
  r.rulerDivisions = 16;
}

// The record must already hold valid texts or zeros: its old text handles are carried over and
// passed on at the end, so raw memory must not be given here.
void SetDefaultFormDefaults(FormDefaults* record) {
  if (record == nullptr) return;
  FormDefaults& r = *record;
  // The texts stay with the entries until the header/footer defaults
  // replace (and delete) them.
  HeaderFooterEntry texts[kHeaderFooterCount];
  std::memcpy(texts, r.headerFooter, sizeof texts);
  // On its own this assignment would lose the text handles without deleting the texts, hence the
  // copies before and after it.
  r = FormDefaults{};
  std::memcpy(r.headerFooter, texts, sizeof texts);

  r.bondScale = 1;
  r.bondLen = 180;
  // Stored as a word, the kind that may be negative.
  r.hydrogenLabel = -1;
  r.atomNumbers = 0;
  r.showQueryHilite = 1;
  r.queryHilite = kBlue;
  r.crosslinkBonds = 0;
  r.orientHits = 0;
  r.atomFields3D = 0;
  r.atomPairFields3D = 0;
  r.expandResidues = 0;
  r.residueBrackets = 0;
  r.leavingGroups = 1;
  r.sequenceBonds = 0;

  // Print lengths are in 1/720 inch: 540 is 0.75 inch, 720 one inch, 360 half an inch, and the 180
  // between forms a quarter inch.
  r.leftMargin = 540;
  r.rightMargin = 540;
  r.topMargin = 720;
  r.bottomMargin = 720;
  r.headerMargin = 360;
  r.footerMargin = 360;
  r.printHorz = 1;
  r.printVert = 1;
  r.hInterForm = 180;
  r.vInterForm = 180;
  r.enlargeToFit = 1;
  r.contextMarker = 1;
  r.pageOrientation = 1;

  r.labelAlign = 0x110;
  r.labelColor = kBlack;
  r.dataAlign = 0x220;
  r.dataFormat = 1;
  r.dataColor = kBlack;
  r.decimalPlaces = 4;
  r.sciNotation = 0;
  r.textColor = kBlack;
  r.lineWidth = 10;
  r.lineStyle = 0;
  r.lineColor = kBlack;

  r.sides = 0;
  r.borderColor = kBlack;
  r.borderWidth = 10;
  r.borderStyle = 0;
  r.patternColor = kBlack;
  r.patternStyle = 0;
  r.showColDividers = 1;
  r.showRowDividers = 0;
  r.showHeaderBar = 1;
  r.showRepeatData = 1;
  r.headerWidth = 180;

  char face[32] = {};
  DefaultFace(face, sizeof face);
  DefaultFont(&r.textFont, face);
  // The fonts are separate copies, so changing one later leaves the others alone.
  r.labelFont = r.textFont;
  r.dataFont = r.textFont;
  DefaultFont(&r.atomFont, face);
  QELEditTextStyle(face, 100, 0);

  // Must follow the restoring of the old texts, which this call replaces.
  SetDefaultHeaderFooter(r.headerFooter);
}
