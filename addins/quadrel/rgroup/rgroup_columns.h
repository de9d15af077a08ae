// The R-group table columns: the virtual fields an R-group table adds to
// the field tree (map number, complete mappings, core, the highlighted hit,
// unmapped groups, variable atoms and four fields per R-group), the
// decomposition of the current record and the values those fields give.
#pragma once

#include "addins/quadrel/rgroup/rgroup_decomposition.h"
#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace quadrel {

// Who supplies a virtual field's values in the field tree.
inline constexpr int32_t kRgroupFieldSource = 2;
inline constexpr int32_t kSubstituentFieldSource = 3;

// What the R-group columns need of the field tree; the add-in's field tree
// answers through it.
class RgroupFieldTree {
 public:
  virtual ~RgroupFieldTree() = default;
  virtual int32_t GetFieldLevel(int32_t field) const = 0;
  virtual int32_t GetFieldType(int32_t field) const = 0;
  virtual std::string GetFieldName(int32_t field) const = 0;
  // The hierarchical name of the field ("parent>child").
  virtual std::string GetFieldLabelPath(int32_t field) const = 0;
  virtual uint16_t GetFieldExtraWord(int32_t field) const = 0;
  // Insertions; the new field number, -1 on failure.
  virtual int32_t AddParentFieldAfter(int32_t field, int32_t source, const char* program, const char* name) = 0;
  virtual int32_t AddChildField(int32_t parent, int32_t source, const char* program, const char* name, int32_t type,
                                int32_t width, int32_t height, const char* label) = 0;
  virtual int32_t AddFieldAfter(int32_t field, int32_t source, const char* program, const char* name, int32_t type,
                                int32_t width, int32_t height, const char* label) = 0;
  virtual void SetFieldExtraWord(int32_t field, uint16_t word) = 0;
  virtual void SetFieldExtra(int32_t field, int32_t extra) = 0;
  virtual void RemoveFieldsOfImplementation(int32_t source) = 0;
  virtual int32_t GetFieldIndex(int32_t field) const = 0;
  virtual int32_t GetFieldMolValue(int32_t field, int32_t* mol, const char* face, int32_t size, int32_t style,
                                   double bondLength, int32_t hydrogenLabels, bool removeChiral) = 0;
};

// A column's structure display settings.
struct StructureDisplay {
  std::string face;
  int32_t size = 100;
  int32_t style = 0;
  double bondLength = 0.25;
  int32_t hydrogenLabels = -1;
  bool removeChiral = false;
};

class CRgroupColumns {
 public:
  CRgroupColumns() = default;
  ~CRgroupColumns();
  CRgroupColumns(const CRgroupColumns&) = delete;
  CRgroupColumns& operator=(const CRgroupColumns&) = delete;

  // The core query: a copy of the sketch is kept; 13006, 13011.
  void SetCoreQuery(int32_t sketch);
  int32_t GetCoreQuery() const;
  bool HasCoreQuery() const { return coreQuery_ != 0; }
  // With -1 the field is looked up by its path in the active database.
  // 0 when it equals the current one, else 1.
  int32_t SetLinkedStructureField(int32_t field, const char* path);
  int32_t GetLinkedStructureField() const { return linkedField_; }

  // 1 on success or when there is nothing to build; 0 when a field could
  // not be made (every R-group field removed again). The substituent
  // database path is cleared when it names a database that is not open.
  int32_t BuildRgroupFields(RgroupFieldTree& tree, int32_t mappingMode, std::string* substituentPath, HWND parent);
  void RemoveRgroupFields();
  void DiscardRgroupState(bool closeSubstituentDatabase);
  // The definition's mapping mode, and whether total_complete_maps is one of
  // its columns. False when the substituent database could not be set up.
  bool BeginRgroupExport(int32_t mappingMode, bool countsCompleteMappings);
  void EndRgroupExport();

  int32_t SelectMapping(int32_t n);
  int32_t EnsureDecomposed();
  int32_t HasSeveralSubstituents(int32_t field);

  // Value getters of the fields of source 2; 0 when the field gives no
  // value in the current mapping. Structures and sketches are new, owned by
  // the caller.
  int32_t GetIntegerValue(int32_t field, int32_t* value);
  int32_t GetStructureValue(int32_t field, int32_t* structure, const StructureDisplay* display);
  int32_t GetSketchValue(int32_t field, int32_t* sketch);
  int32_t GetTextValue(int32_t field, std::string* text);
  int32_t GetRealValue(int32_t field, double* value);

  int32_t GetSubstituentsStructure(int32_t mapping, int32_t rgroup, const StructureDisplay* display);
  int32_t GetSubstituentStructureValue(int32_t mapping, int32_t rgroup, int32_t k, const StructureDisplay* display);
  bool AllHydrogen(int32_t mapping, int32_t rgroup);
  int32_t GetCoreStructureValue(int32_t mapping, const StructureDisplay* display);

  CRgroupDecomposition* decomposition() { return decomposition_.get(); }
  int32_t currentMapping() const { return currentMapping_; }
  // The numbers of the fields made; -1 when not made.
  int32_t tableField = -1, mapNumberField = -1, totalCompleteField = -1, coreStructureField = -1, mapField = -1,
          unmappedField = -1;

 private:
  int32_t StructureOf(int32_t field, const StructureDisplay* display);
  uint16_t RgroupOf(int32_t field) const;
  // The record of the linked structure field now: the index of the record
  // key field (the root's for a field below the top level), and the index
  // of the entry holding the linked field, so that the entries of one
  // record are each decomposed.
  std::pair<int32_t, int32_t> CurrentRecord() const;

  int32_t coreQuery_ = 0;
  int32_t linkedField_ = -1;
  int32_t recordKeyField_ = -1;
  int32_t rememberedIndex_ = -1;
  int32_t rememberedEntry_ = -1;
  int32_t currentMapping_ = 0;
  RgroupFieldTree* tree_ = nullptr;
  std::unique_ptr<CRgroupDecomposition> decomposition_;
};

}  // namespace quadrel
