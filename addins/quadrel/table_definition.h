// A structure-activity table definition: the table settings, the columns
// by key (0 to count-1, no gaps) and, per field, the keys of the columns
// that show it. Defaults come from the add-in's profile file; definitions
// are saved as the text form of ".sar" files (version 3, CR LF) and read
// from the text forms 1 to 3 and the old archive form.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace quadrel {

class CFieldTree;
class CQuadrelApp;

struct CColumn {
  int32_t field = -1;
  std::string name;
  std::string label;
  int32_t width = -1;
  int32_t height = -1;
  uint16_t numberFormat = 0;
  uint16_t hydrogenLabels = 2;
  uint16_t horizontalAlign = 0;
  uint16_t verticalAlign = 0;
  bool wrap = false;
  bool noChiral = false;
  bool repeat = true;
  uint16_t rangeFormat = 3;
  double stdBondLength = 0.25;  // inches
  int32_t fontSize = 100;       // tenths of a point
  uint16_t fontStyle = 0;
  std::string fontFace = "Arial";
};

// A new column with the profile's defaults.
CColumn NewColumn(const char* profile);
// A column made from a field of the tree.
CColumn ColumnFromField(int32_t field, const CFieldTree& tree, const char* profile);

// For one field, the keys of the columns that show it, in the order added.
struct CFieldXref {
  int32_t field = -1;
  std::vector<uint16_t> keys;
};

class CTableDefinition {
 public:
  explicit CTableDefinition(CQuadrelApp& app);
  ~CTableDefinition();
  CTableDefinition(const CTableDefinition&) = delete;
  CTableDefinition& operator=(const CTableDefinition&) = delete;

  // ---- Settings
  uint16_t orientation = 0;
  bool writeLabels = true;
  std::string labelFontFace = "Arial";
  int32_t labelFontSize = 100;
  uint16_t labelFontStyle = 0;
  bool displayHierarchy = false;
  bool displayColumnsByLabel = false;
  uint16_t rowFormat = 0;
  bool writeQuery = true;
  uint16_t startColumn = 0;
  uint16_t startRow = 0;
  int32_t rowHeight = 500;
  int32_t columnWidth = 25;
  std::string excelLanguage = "English";
  int32_t rgroupLinkField = -1;
  std::string rgroupLinkPath;
  bool promptMissingValues = true;
  bool addNewSubstituents = true;
  bool writeFootnotes = true;
  uint16_t ifNoAbbreviation = 0;
  std::string substituentDatabase;
  uint16_t includeMappings = 0;
  std::string coreFontFace = "Arial";
  int32_t coreFontSize = 80;
  uint16_t coreFontStyle = 0;
  double coreBondLength = 0.25;
  uint16_t coreHydrogenLabels = 2;
  std::string footnoteFontFace = "Arial";
  int32_t footnoteFontSize = 80;
  uint16_t footnoteFontStyle = 0;
  double footnoteBondLength = 0.25;
  uint16_t footnoteHydrogenLabels = 2;
  // Keys of the two columns the export engine appends while it writes
  // (footnote column, label column); 0 = none. Not saved.
  uint16_t appendedKeys[2] = {0, 0};

  // ---- Settings from the profile file (a non-empty path reads that file)
  void ResetToDefaults(const char* profilePath);
  void ResetDefinition();
  void ClearColumns();

  // ---- Columns
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  const CColumn* Column(int32_t key) const;
  int32_t AddColumn(uint16_t key, const CColumn& column);
  void RemoveColumn(uint16_t key);
  int32_t MoveColumn(uint16_t from, uint16_t to);
  int32_t GetColumnCopy(uint16_t key, CColumn* column) const;
  int32_t GetMaxColumnWidth() const;
  const std::map<uint16_t, CColumn>& Columns() const { return columns_; }

  // ---- Cross-references (ascending field order)
  // Number of columns that show the field, -1 when none.
  int32_t FieldColumnCount(int32_t field) const;
  // The key at a position of the field's list, -1 beyond the end.
  int32_t FieldColumnKey(int32_t field, int32_t position) const;
  int32_t FirstXrefField() const;
  int32_t NextXrefField(int32_t field) const;
  const std::map<int32_t, CFieldXref>& Xrefs() const { return xrefs_; }

  // ---- Files and the database
  // 1 when the file was read and fits the field tree, else 0 (reported).
  int32_t LoadDefinition(const char* path, CFieldTree& tree, HWND window);
  // Writes the text form, version 3; 0 when the file cannot be made.
  int32_t SaveDefinition(const char* path) const;
  // The text form as bytes (what SaveDefinition writes).
  std::string TextForm() const;
  // Drops or renumbers columns whose fields changed; 0 in quiet mode when
  // a column's field is gone (8112).
  int32_t ValidateColumns(CFieldTree& tree, HWND window);

  // Readers of the two file forms: 1 on success; on failure the category
  // and message are reported and 0 is returned. `what` names the file in
  // messages.
  int32_t ReadTextDefinition(const std::string& bytes);
  int32_t ReadArchiveDefinition(const std::string& bytes, const char* what);

  CQuadrelApp& App() const { return app_; }

 private:
  void AddXref(int32_t field, uint16_t key);
  void RemoveXrefKey(uint16_t key);

  CQuadrelApp& app_;
  std::map<uint16_t, CColumn> columns_;
  std::map<int32_t, CFieldXref> xrefs_;
};

}  // namespace quadrel
