// The table definition's model: profile defaults, columns and their
// cross-references, and the check of columns against the database.
#include "addins/quadrel/table_definition.h"

#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup_link.h"
#include "platform/profile.h"

#include <algorithm>

namespace quadrel {

namespace {

// The settings are split over two sections of the same profile. A key looked up in the wrong
// section raises no error; it just yields the fallback.
constexpr const char* kSection1 = "VOKA SAR Table 1.0";
constexpr const char* kSection2 = "VOKA SAR Table 2.0";

// The API returns an unsigned value; the cast brings a negative setting back to its sign. A
// missing key gives the fallback.
int32_t ProfileInt(const char* profile, const char* section, const char* key, int32_t fallback) {
  return static_cast<int32_t>(GetPrivateProfileInt(section, key, fallback, profile));
}

std::string ProfileText(const char* profile, const char* section, const char* key,
                        const char* fallback) {
  // Text longer than 255 characters is cut to fit, still terminated.
  char text[256] = {0};
  GetPrivateProfileString(section, key, fallback, text, sizeof text, profile);
  return text;
}

}  // namespace

CColumn NewColumn(const char* profile) {
  CColumn c;
  // The column defaults are where the preference dialogs write them.
  c.repeat = ProfileInt(profile, kSection1, "DefaultRepeatData", 1) != 0;
  c.rangeFormat = static_cast<uint16_t>(ProfileInt(profile, kSection1, "DefaultRangeFormat", 3));
  // The stored integer is divided by 720.0, so 180 becomes 0.25; an integer division would give 0.
  c.stdBondLength = ProfileInt(profile, kSection1, "DefaultStdBondLength", 180) / 720.0;
  c.fontSize = ProfileInt(profile, kSection1, "DefaultFontSize", 100);
  c.fontStyle = static_cast<uint16_t>(ProfileInt(profile, kSection1, "DefaultFontStyle", 0));
  c.fontFace = ProfileText(profile, kSection1, "DefaultFontFace", "Arial");
  return c;
}

// Starts from the profile defaults and then overrides or clears what does not suit the field's
// type. A field the tree does not know keeps the plain defaults and its number, with no name or
// label taken from the tree.
CColumn ColumnFromField(int32_t field, const CFieldTree& tree, const char* profile) {
  CColumn c = NewColumn(profile);
  const CFieldNode* node = tree.Node(field);
  c.field = field;
  if (node == nullptr) return c;
  c.name = tree.GetFieldLabelPath(field);
  tree.GetFieldLabelOrName(field, &c.label);
  int32_t type = node->type;
  c.width = tree.GetFieldWidth(field);
  // Only plain text fields are capped: a width of 35 becomes 20, while other types keep theirs.
  if (type == kFieldText && c.width > 20) c.width = 20;
  if (c.width <= 0) c.width = -1;  // a field without a width: the sheet's default
  c.height = tree.GetFieldHeight(field);
  c.numberFormat = type == kFieldDate
                       ? static_cast<uint16_t>(ProfileInt(profile, kSection2, "DefaultDateFormat", 11))
                       : 0;
  bool structure = type == kFieldStructure || type == kFieldDecomposition;
  c.hydrogenLabels = structure ? 2 : 0;
  c.wrap = type == kFieldWrappedText || type == kFieldLongText || type == kFieldComposition;
  // NewColumn fills the range format and bond length for every column, so they are cleared here
  // where the type has no use for them.
  if (type != kFieldRange) c.rangeFormat = 0;
  if (!structure) c.stdBondLength = 0.0;
  return c;
}

CTableDefinition::CTableDefinition(CQuadrelApp& app) : app_(app) { ResetToDefaults(""); }

CTableDefinition::~CTableDefinition() = default;

// Rereads every setting below from the given profile, or from the application's own when the path
// is null or empty. Columns and their cross-references are left alone; ResetDefinition clears
// those too.
void CTableDefinition::ResetToDefaults(const char* profilePath) {
  std::string file = profilePath != nullptr && profilePath[0] != '\0' ? profilePath
                                                                       : app_.ProfileName();
  // The pointer borrows from the local string, which has to outlive all the reads below.
  const char* p = file.c_str();
  startColumn = 0;
  startRow = 0;
  appendedKeys[0] = 0;
  rgroupLinkField = CurrentStructureField(app_);
  orientation = static_cast<uint16_t>(ProfileInt(p, kSection1, "Orientation", 0));
  writeLabels = ProfileInt(p, kSection1, "WriteLabels", 1) != 0;
  displayHierarchy = ProfileInt(p, kSection1, "DisplayHierarchy", 0) != 0;
  rowFormat = static_cast<uint16_t>(ProfileInt(p, kSection1, "MaximumRowHeight", 0));
  rowHeight = ProfileInt(p, kSection1, "DefaultRowOrientationRowHeight", 500);
  writeQuery = ProfileInt(p, kSection1, "WriteQuery", 1) != 0;
  promptMissingValues = ProfileInt(p, kSection1, "PromptMissingSubstValues", 1) != 0;
  addNewSubstituents = ProfileInt(p, kSection1, "RegisterNewSubst", 1) != 0;
  writeFootnotes = ProfileInt(p, kSection1, "WriteFootnotes", 1) != 0;
  ifNoAbbreviation = static_cast<uint16_t>(ProfileInt(p, kSection1, "IfNoSubstAbbreviation", 0));
  substituentDatabase = ProfileText(p, kSection1, "DefaultSubstDb", "");
  labelFontFace = ProfileText(p, kSection2, "LabelFont", "Arial");
  labelFontSize = ProfileInt(p, kSection2, "LabelFontSize", 100);
  labelFontStyle = static_cast<uint16_t>(ProfileInt(p, kSection2, "LabelFontStyle", 0));
  displayColumnsByLabel = ProfileInt(p, kSection2, "DisplayColLabels", 0) != 0;
  columnWidth = ProfileInt(p, kSection2, "DefaultColOrientationColWidth", 25);
  excelLanguage = ProfileText(p, kSection2, "Language", "English");
  includeMappings = static_cast<uint16_t>(ProfileInt(p, kSection2, "IncludeWhichMappings", 0));
  coreFontFace = ProfileText(p, kSection2, "RgroupCoreFont", "Arial");
  coreFontSize = ProfileInt(p, kSection2, "RgroupCoreFontSize", 80);
  coreFontStyle = static_cast<uint16_t>(ProfileInt(p, kSection2, "RgroupCoreFontStyle", 0));
  coreBondLength = ProfileInt(p, kSection2, "RgroupCoreStdBondLength", 180) / 720.0;
  coreHydrogenLabels = static_cast<uint16_t>(ProfileInt(p, kSection2, "RgroupCoreFormat", 2));
  footnoteFontFace = ProfileText(p, kSection2, "SubstFootnoteFont", "Arial");
  footnoteFontSize = ProfileInt(p, kSection2, "SubstFootnoteFontSize", 80);
  footnoteFontStyle = static_cast<uint16_t>(ProfileInt(p, kSection2, "SubstFootnoteFontStyle", 0));
  footnoteBondLength = ProfileInt(p, kSection2, "SubstFootnoteStdBondLength", 180) / 720.0;
  footnoteHydrogenLabels = static_cast<uint16_t>(ProfileInt(p, kSection2, "SubstFootnoteFormat", 2));
}

void CTableDefinition::ResetDefinition() {
  ClearColumns();
  ResetToDefaults("");
}

// Both maps go together, because the cross-references hold keys of the columns.
void CTableDefinition::ClearColumns() {
  columns_.clear();
  xrefs_.clear();
}

// The range is checked before narrowing, since 65536 would otherwise wrap to 0 and find the wrong
// column. The pointer leads into the map and dies with its column.
const CColumn* CTableDefinition::Column(int32_t key) const {
  if (key < 0 || key > 0xFFFF) return nullptr;
  auto it = columns_.find(static_cast<uint16_t>(key));
  return it == columns_.end() ? nullptr : &it->second;
}

// Keys are kept in the order they were added, so a field's first key need not be its lowest.
void CTableDefinition::AddXref(int32_t field, uint16_t key) {
  CFieldXref& x = xrefs_[field];
  x.field = field;
  x.keys.push_back(key);
}

// A field left without keys loses its entry altogether, so that FieldColumnCount answers -1 for it
// and the field walk passes it by.
void CTableDefinition::RemoveXrefKey(uint16_t key) {
  for (auto it = xrefs_.begin(); it != xrefs_.end();) {
    auto& keys = it->second.keys;
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    it = keys.empty() ? xrefs_.erase(it) : std::next(it);
  }
}

int32_t CTableDefinition::AddColumn(uint16_t key, const CColumn& column) {
  // A replaced column may belong to another field, which would go on listing this key if it were
  // not removed first.
  if (columns_.count(key) != 0) RemoveXrefKey(key);
  columns_[key] = column;
  AddXref(column.field, key);
  return 1;
}

void CTableDefinition::RemoveColumn(uint16_t key) {
  RemoveXrefKey(key);
  columns_.erase(key);
}

// Moves one column without shifting its neighbours: a column already at the target is overwritten,
// and the source key is left vacant. A missing source gives 0 and leaves the target untouched.
int32_t CTableDefinition::MoveColumn(uint16_t from, uint16_t to) {
  if (to > ColumnCount()) return 0;
  auto it = columns_.find(from);
  if (it == columns_.end()) return 0;
  // The copy is taken before the erase, which destroys the original.
  CColumn column = it->second;
  RemoveXrefKey(from);
  columns_.erase(it);
  return AddColumn(to, column);
}

int32_t CTableDefinition::GetColumnCopy(uint16_t key, CColumn* column) const {
  const CColumn* c = Column(key);
  if (c == nullptr) return 0;
  *column = *c;
  return 1;
}

int32_t CTableDefinition::GetMaxColumnWidth() const {
  // Starting at 0 keeps the -1 of columns with default width out of the result; with no columns it
  // is 0.
  int32_t widest = 0;
  for (const auto& entry : columns_) widest = std::max(widest, entry.second.width);
  return widest;
}

int32_t CTableDefinition::FieldColumnCount(int32_t field) const {
  auto it = xrefs_.find(field);
  return it == xrefs_.end() ? -1 : static_cast<int32_t>(it->second.keys.size());
}

int32_t CTableDefinition::FieldColumnKey(int32_t field, int32_t position) const {
  auto it = xrefs_.find(field);
  if (it == xrefs_.end() || position < 0 ||
      position >= static_cast<int32_t>(it->second.keys.size()))
    return -1;
  return it->second.keys[static_cast<size_t>(position)];
}

int32_t CTableDefinition::FirstXrefField() const {
  return xrefs_.empty() ? -1 : xrefs_.begin()->first;
}

// Continues the walk begun by FirstXrefField, in ascending field order until -1. Since it searches
// for the next greater number, it works even if the given field's entry has gone in the meantime.
int32_t CTableDefinition::NextXrefField(int32_t field) const {
  auto it = xrefs_.upper_bound(field);
  return it == xrefs_.end() ? -1 : it->first;
}

// Looks each column up again by its path name, as field numbers may differ from those stored.
// Columns whose field is gone are dropped and the rest closed up, except in quiet mode, where the
// first such column ends the check with 0.
int32_t CTableDefinition::ValidateColumns(CFieldTree& tree, HWND) {
  app_.lastCategory = 1;
  // Cleared so that an earlier message is not mistaken for one from this check.
  app_.lastMessageId = 0;
  bool dropped = false;
  for (int32_t key = 0; key < ColumnCount();) {
    const CColumn* column = Column(key);
    if (column == nullptr) {
      ++key;
      continue;
    }
    int32_t field = tree.FindFieldByPath(column->name.c_str());
    if (field == -1) {
      if (app_.quiet != 0) {
        app_.ReportError(kCategoryDefinition, 8112, false, 2);
        return 0;
      }
      // The count is taken before the removal so that the shift still reaches the last column. If
      // key 1 of 0 to 3 is dropped, 2 moves to 1 and 3 to 2; key is not advanced, so the column
      // now at 1 is checked next.
      int32_t count = ColumnCount();
      RemoveColumn(static_cast<uint16_t>(key));
      for (int32_t j = key + 1; j < count; ++j)
        MoveColumn(static_cast<uint16_t>(j), static_cast<uint16_t>(j - 1));
      dropped = true;
      continue;
    }
    if (field != column->field) {
      // RemoveColumn destroys what column points to, hence the copy. Removing and adding again
      // also moves the cross-reference from the old field number to the new one.
      CColumn copy = *column;
      copy.field = field;
      RemoveColumn(static_cast<uint16_t>(key));
      AddColumn(static_cast<uint16_t>(key), copy);
    }
    ++key;
  }
  // One message covers all dropped columns, and the profile can switch it off; the quiet refusal
  // above is reported regardless of that setting.
  if (dropped &&
      ProfileInt(app_.ProfileName(), kSection2, "ColsDeletedPrompt", 1) != 0)
    app_.ReportError(kCategoryDefinition, 8112, false, 2);
  return 1;
}

}  // namespace quadrel
