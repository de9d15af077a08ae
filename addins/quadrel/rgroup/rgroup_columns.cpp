// The R-group table's virtual fields and their values. A record is
// decomposed by the first value asked of it; its mappings stay until the
// record changes, and the export engine moves between them through the
// RGROUP_TABLE field.
#include "addins/quadrel/rgroup/rgroup_columns.h"

#include "addins/quadrel/rgroup/rgroup_seam.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/structure_utilities.h"

#include <algorithm>
#include <sstream>

namespace quadrel {
namespace {

// Builds the columns of an R-group table and computes their values from one decomposition object.
// BuildRgroupFields prepares the core, keeps the tree and notes which field marks a record;
// BeginRgroupExport then sets the options for the getters. Getters that take a field go through
// EnsureDecomposed, which compares the remembered record with the current one, and they read the
// mapping that SelectMapping left in currentMapping_. The field number, or the R-group number in
// the field's extra word, decides which value is given. EndRgroupExport drops mappings and core,
// while the core query and the fields stay.
constexpr const char* kSettingsSection = "VOKA SAR Table 2.0";
// Field names of the string table (3504 to 3524).
constexpr const char* kTableName = "RGROUP_TABLE";
constexpr const char* kMapNumberName = "map_number";
constexpr const char* kTotalCompleteName = "total_complete_maps";
constexpr const char* kCoreStructureName = "core_structure";
constexpr const char* kMapSuffix = "_map";
constexpr const char* kUnmappedName = "unmapped_groups";

constexpr int32_t kTypeText = 1, kTypeWrappedText = 2, kTypeInteger = 3, kTypeStructure = 9, kTypeFormula = 11,
                  kTypeWeight = 100, kTypeComposition = 101;

// RName(3, "_fmla") gives "R3_fmla"; an empty suffix gives the bare "R3" used as a column label.
std::string RName(uint16_t n, const char* suffix) { return "R" + std::to_string(n) + suffix; }

// Without display settings the structure keeps its coordinates, which is how GetSketchValue and
// the formula and weight getters ask for it. An empty face is passed on as null.
void Layout(int32_t structure, const StructureDisplay* d) {
  if (!d || structure == 0) return;
  LayoutMolecule(structure, d->face.empty() ? nullptr : d->face.c_str(), d->size, d->style, d->bondLength,
                 d->hydrogenLabels, d->removeChiral, false);
}

}  // namespace

CRgroupColumns::~CRgroupColumns() {
  if (coreQuery_ != 0) DeleteSketch(coreQuery_);
}

void CRgroupColumns::SetCoreQuery(int32_t sketch) {
  if (coreQuery_ != 0) DeleteSketch(coreQuery_);
  coreQuery_ = CopyWholeSketch(sketch);
}

// The caller owns the returned copy and must delete it; the held query stays with this object.
int32_t CRgroupColumns::GetCoreQuery() const { return CopyWholeSketch(coreQuery_); }

// Results below -1 are folded into -1, the one value BuildRgroupFields tests for "no linked
// field".
int32_t CRgroupColumns::SetLinkedStructureField(int32_t field, const char* path) {
  if (field == -1 && path) field = GetFieldFromPathName(path);
  if (field < -1) field = -1;
  if (field == linkedField_) return 0;
  linkedField_ = field;
  return 1;
}

// Fields are inserted one behind the other, starting at the linked field. With no core query or no
// linked field nothing is built and the answer is still 1, so a 1 does not prove that fields
// exist; the public field numbers do.
int32_t CRgroupColumns::BuildRgroupFields(RgroupFieldTree& tree, int32_t mappingMode, std::string* substituentPath,
                                          HWND parent) {
  if (!decomposition_) decomposition_ = std::make_unique<CRgroupDecomposition>();
  CRgroupCore& core = decomposition_->core();
  if (coreQuery_ != 0) {
    if (!core.Prepare(coreQuery_, parent)) {
      // A core that cannot be prepared is dropped, so HasCoreQuery turns false and the build ends
      // below without fields.
      DeleteSketch(coreQuery_);
      coreQuery_ = 0;
    } else {
      // The prepared core replaces the query because Prepare may have renumbered R-groups, named
      // variable atoms or added positions. The copy is made before the old sketch is deleted, so a
      // failed copy leaves the query in place.
      int32_t prepared = CopyWholeSketch(core.workingCore);
      if (prepared != 0) {
        DeleteSketch(coreQuery_);
        coreQuery_ = prepared;
      }
    }
  }
  if (coreQuery_ == 0 || linkedField_ == -1) return 1;
  tree_ = &tree;
  // A linked field at level 1 is its own record key. For a deeper one field 0, the root, is the
  // key, and CurrentRecord adds the entry's index.
  recordKeyField_ = tree.GetFieldLevel(linkedField_) == 1 ? linkedField_ : 0;

  bool ok = true;
  // One failure clears ok for good; add then returns -1 without touching the tree, and the cleanup
  // at the end removes what was made.
  auto check = [&](int32_t field) {
    if (field < 0) ok = false;
    return field;
  };
  int32_t after = linkedField_;
  if (mappingMode != 0) {
    tableField = check(tree.AddParentFieldAfter(linkedField_, kRgroupFieldSource, "", kTableName));
    if (ok)
      mapNumberField = check(tree.AddChildField(tableField, kRgroupFieldSource, "", kMapNumberName, kTypeInteger, 8,
                                                128, nullptr));
    // The columns after this point follow the map number inside the new parent field; in mode 0
    // they follow the linked field directly.
    after = mapNumberField;
  }
  auto add = [&](const std::string& name, int32_t type, int32_t width, int32_t height, const std::string& label) {
    if (!ok) return -1;
    // Without a label of its own a field is labelled from its name.
    int32_t field = check(tree.AddFieldAfter(after, kRgroupFieldSource, "", name.c_str(), type, width, height,
                                             label.empty() ? nullptr : label.c_str()));
    if (ok) after = field;
    return field;
  };
  // A core without R-groups and variable atoms has nothing to count or leave unmapped, so those
  // two columns are left out.
  const bool anyGroup = !core.rgroups.empty() || !core.variableAtoms.empty();
  if (anyGroup) totalCompleteField = add(kTotalCompleteName, kTypeInteger, 8, 128, "");
  if (core.hasQueryBonds) coreStructureField = add(kCoreStructureName, kTypeStructure, 25, 720, "");
  mapField = add(tree.GetFieldLabelPath(linkedField_) + kMapSuffix, kTypeStructure, 25, 720, "");
  if (anyGroup) unmappedField = add(kUnmappedName, kTypeText, 20, 128, "");
  // The atom's alias serves as the field name; GetTextValue finds the atom again by that name.
  for (const std::string& label : core.variableAtoms) add(label, kTypeWrappedText, 20, 128, "");
  if (substituentPath && !substituentPath->empty() && !IsSubstituentDbOpen()) {
    ReportErrorText(7, 8144, FormatStringId(8144, substituentPath->c_str()).c_str(), false, 1);
    substituentPath->clear();
  }
  for (auto& [number, info] : core.rgroups) {
    const struct {
      const char* suffix;
      int32_t type, width, height;
    } fields[] = {{"_substituent", kTypeStructure, 15, 720},
                  {"_fmla", kTypeFormula, 15, 128},
                  {"_mol.weight", kTypeWeight, 8, 128},
                  {"_composition", kTypeComposition, 20, 128}};
    for (const auto& f : fields) {
      // Only the structure column gets the short label, such as "R3" for the field
      // "R3_substituent".
      std::string label = f.type == kTypeStructure ? RName(number, "") : "";
      int32_t field = add(RName(number, f.suffix), f.type, f.width, f.height, label);
      // This word is how RgroupOf later tells which R-group a field belongs to; without it the
      // value getters would see 0 and give nothing.
      if (field >= 0) tree.SetFieldExtraWord(field, number);
    }
    // The substituent database's own columns follow the R-group's fields;
    // their values come from the substituent records (implementation 3).
    for (const SubstituentColumn& c : SubstituentColumnsOf(number)) {
      if (!ok) break;
      int32_t field = check(tree.AddFieldAfter(after, kSubstituentFieldSource, "", c.name.c_str(), c.type, c.width,
                                               c.height, c.label.c_str()));
      if (!ok) break;
      after = field;
      tree.SetFieldExtra(field, c.dbField);
      tree.SetFieldExtraWord(field, number);
    }
  }
  if (!ok) {
    // A partial set of columns is not left behind: fields of both sources go, including those made
    // before the failure.
    RemoveRgroupFields();
    return 0;
  }
  return 1;
}

void CRgroupColumns::RemoveRgroupFields() {
  if (tree_) {
    tree_->RemoveFieldsOfImplementation(kRgroupFieldSource);
    tree_->RemoveFieldsOfImplementation(kSubstituentFieldSource);
  }
  // Resetting the numbers matters beyond tidiness, since EnsureDecomposed takes tableField == -1
  // to mean that no one selects mappings.
  tableField = mapNumberField = totalCompleteField = coreStructureField = mapField = unmappedField = -1;
}

void CRgroupColumns::DiscardRgroupState(bool) {
  // The fields must go before tree_ is cleared, because RemoveRgroupFields reaches them through
  // it. The core query and the linked field are kept, so the columns can be built again.
  RemoveRgroupFields();
  tree_ = nullptr;
  decomposition_.reset();
}

bool CRgroupColumns::BeginRgroupExport(int32_t mappingMode, bool countsCompleteMappings) {
  currentMapping_ = 0;
  ClearSubstituentLookupCache();
  // Forgetting the record forces a new decomposition at the first value, even when the export
  // starts on the record used last.
  rememberedIndex_ = -1;
  ResetGeneratedAbbreviationNumber();
  if (decomposition_) {
    // Mode 0 is raised to 1 when the total_complete_maps column is present; other modes pass
    // unchanged.
    decomposition_->mappingMode = static_cast<uint16_t>(mappingMode == 0 && countsCompleteMappings ? 1 : mappingMode);
    std::istringstream colour(GetProfileText(kSettingsSection, "MapHighlightColor", "0 0 255"));
    int32_t r = 0, g = 0, b = 255;
    // A failed read can leave some components already set, as with "10 20", so all three go back
    // to blue together.
    if (!(colour >> r >> g >> b)) r = 0, g = 0, b = 255;
    // Out-of-range components are limited one by one: "300 -5 20" becomes 255, 0, 20.
    decomposition_->highlightRed = std::clamp(r, 0, 255);
    decomposition_->highlightGreen = std::clamp(g, 0, 255);
    decomposition_->highlightBlue = std::clamp(b, 0, 255);
    decomposition_->penWidth = GetProfileNumber(kSettingsSection, "MapHighlightPenWidth", 8);
  }
  if (!BeginSubstituentExport()) return false;
  CreateFootnoteLists();
  return true;
}

void CRgroupColumns::EndRgroupExport() {
  EndSubstituentExport();
  currentMapping_ = 0;
  ClearSubstituentLookupCache();
  rememberedIndex_ = -1;
  ResetGeneratedAbbreviationNumber();
  if (decomposition_) {
    decomposition_->RemoveAllMappings();
    // Preparing query 0 just empties the core and returns 1. BuildRgroupFields fills it again from
    // coreQuery_.
    decomposition_->core().Prepare(0, 0);
  }
  DeleteFootnoteLists();
}

// The pair identifies what was decomposed. For a linked field below the top level, entries 1 and 2
// of record 7 give (7, 1) and (7, 2); for a top-level one, record 7 gives (7, 7).
std::pair<int32_t, int32_t> CRgroupColumns::CurrentRecord() const {
  if (!tree_ || recordKeyField_ < 0) return {-1, -1};
  int32_t index = tree_->GetFieldIndex(recordKeyField_);
  return {index, recordKeyField_ > 0 ? index : tree_->GetFieldIndex(linkedField_)};
}

// The number of mappings is known only once the current record is decomposed, so before that n is
// accepted as it comes and the getters check it later. With 3 mappings, n = 4 returns 0 and keeps
// the old selection.
int32_t CRgroupColumns::SelectMapping(int32_t n) {
  bool decomposed = recordKeyField_ != -1 && rememberedIndex_ != -1 &&
                    CurrentRecord() == std::make_pair(rememberedIndex_, rememberedEntry_);
  if (decomposed && decomposition_ && decomposition_->GetMappingCount(false) < n) return 0;
  currentMapping_ = n;
  return 1;
}

// Cheap to call before each value: it returns at once while the record is unchanged. A return of 1
// does not mean that there are mappings, so callers still check the count.
int32_t CRgroupColumns::EnsureDecomposed() {
  if (!tree_) return 1;
  const std::pair<int32_t, int32_t> record = CurrentRecord();
  if (recordKeyField_ != -1 && rememberedIndex_ != -1 && record == std::make_pair(rememberedIndex_, rememberedEntry_))
    return 1;
  // A new record never shows the previous record's mappings, with or
  // without a structure of its own.
  if (decomposition_) decomposition_->RemoveAllMappings();
  int32_t hit = 0;
  tree_->GetFieldMolValue(linkedField_, &hit, nullptr, 0, 0, 0.0, -1, false);
  if (hit != 0) {
    if (!decomposition_) {
      // The record is not remembered on this path, so the next value asked for tries again.
      ReportError(1, 8103, false, 1);
      DeleteSketch(hit);
      return 0;
    }
    ResetLastError();
    decomposition_->Decompose(hit);
    DeleteSketch(hit);
    // Cached lookups belong to the previous record's substituents and must not answer for the new
    // one.
    ClearSubstituentLookupCache();
  }
  // Without the table field there is no row per mapping, so the first one is shown. With it, the
  // mapping chosen through SelectMapping stays.
  if (tableField == -1) currentMapping_ = 1;
  // The record is remembered even when it has no structure, which saves fetching the empty value
  // again for each column.
  rememberedIndex_ = record.first;
  rememberedEntry_ = record.second;
  return 1;
}

// 0 means that the field is not tied to an R-group, or that there is no tree; callers treat it as
// "no value".
uint16_t CRgroupColumns::RgroupOf(int32_t field) const { return tree_ ? tree_->GetFieldExtraWord(field) : 0; }

int32_t CRgroupColumns::HasSeveralSubstituents(int32_t field) {
  EnsureDecomposed();
  uint16_t r = RgroupOf(field);
  return decomposition_ && r != 0 && decomposition_->GetSubstituentCount(currentMapping_, r) > 1 ? 1 : 0;
}

int32_t CRgroupColumns::GetIntegerValue(int32_t field, int32_t* value) {
  EnsureDecomposed();
  // Mappings count from 1. A record with none fails this test, so even the total of complete
  // mappings gives no value rather than 0.
  if (!decomposition_ || currentMapping_ < 1 || currentMapping_ > decomposition_->GetMappingCount(false)) return 0;
  if (field == mapNumberField) *value = currentMapping_;
  else if (field == totalCompleteField) *value = decomposition_->GetMappingCount(true);
  else return 0;
  return 1;
}

// Returns a new sketch that the caller must delete, or 0. The map and core columns are recognised
// by field number, the substituent columns by their extra word and type.
int32_t CRgroupColumns::StructureOf(int32_t field, const StructureDisplay* display) {
  EnsureDecomposed();
  if (!decomposition_ || currentMapping_ < 1 || currentMapping_ > decomposition_->GetMappingCount(false)) return 0;
  if (field == mapField) {
    int32_t s = decomposition_->GetHighlightedStructure(currentMapping_);
    Layout(s, display);
    return s;
  }
  if (field == coreStructureField) return GetCoreStructureValue(currentMapping_, display);
  uint16_t r = RgroupOf(field);
  if (r != 0 && tree_ && tree_->GetFieldType(field) == kTypeStructure)
    return GetSubstituentsStructure(currentMapping_, r, display);
  return 0;
}

int32_t CRgroupColumns::GetStructureValue(int32_t field, int32_t* structure, const StructureDisplay* display) {
  *structure = StructureOf(field, display);
  return *structure != 0 ? 1 : 0;
}

int32_t CRgroupColumns::GetSketchValue(int32_t field, int32_t* sketch) {
  *sketch = StructureOf(field, nullptr);
  return *sketch != 0 ? 1 : 0;
}

int32_t CRgroupColumns::GetTextValue(int32_t field, std::string* text) {
  EnsureDecomposed();
  if (!decomposition_ || !tree_ || currentMapping_ < 1 ||
      currentMapping_ > decomposition_->GetMappingCount(false))
    return 0;
  if (field == unmappedField) {
    *text = decomposition_->IsMappingComplete(currentMapping_) ? "No" : "Yes";
    return 1;
  }
  const std::string name = tree_->GetFieldName(field);
  // Variable atoms come before the R-group test, as their fields are made without an R-group
  // number and would be turned away there.
  if (decomposition_->core().HasVariableAtom(name)) {
    char value[256] = "";
    if (!decomposition_->GetVariableAtomText(currentMapping_, name.c_str(), value, sizeof value)) return 0;
    *text = value;
    return 1;
  }
  uint16_t r = RgroupOf(field);
  int32_t type = tree_->GetFieldType(field);
  if (r == 0 || (type != kTypeFormula && type != kTypeComposition)) return 0;
  // Hydrogen substituents are answered from fixed text, so no sketch is built for them.
  if (AllHydrogen(currentMapping_, r)) {
    *text = type == kTypeComposition ? "H 100.00" : HydrogenSubstituentFormula();
    return 1;
  }
  int32_t combined = GetSubstituentsStructure(currentMapping_, r, nullptr);
  if (combined == 0) return 0;
  if (type == kTypeFormula) {
    *text = SubstituentFormula(combined);
  } else {
    FormatComposition(combined, text);
  }
  // The combined sketch was made just for this value and is owned here, so it is deleted once the
  // text is taken.
  DeleteSketch(combined);
  return 1;
}

int32_t CRgroupColumns::GetRealValue(int32_t field, double* value) {
  EnsureDecomposed();
  if (!decomposition_ || !tree_ || currentMapping_ < 1 ||
      currentMapping_ > decomposition_->GetMappingCount(false))
    return 0;
  uint16_t r = RgroupOf(field);
  if (r == 0 || tree_->GetFieldType(field) != kTypeWeight) return 0;
  if (AllHydrogen(currentMapping_, r)) {
    *value = 1.008;
    return 1;
  }
  int32_t combined = GetSubstituentsStructure(currentMapping_, r, nullptr);
  if (combined == 0) return 0;
  *value = GetMolWeight(combined);
  DeleteSketch(combined);
  return 1;
}

// One substituent is returned as it is; several are pasted into a new sketch, so formula, weight
// and composition then cover them together. No substituent gives 0. The caller owns the result.
int32_t CRgroupColumns::GetSubstituentsStructure(int32_t mapping, int32_t rgroup, const StructureDisplay* display) {
  if (!decomposition_) return 0;
  int32_t count = decomposition_->GetSubstituentCount(mapping, rgroup);
  if (count == 0) return 0;
  if (count == 1) {
    int32_t s = decomposition_->GetSubstituentStructure(mapping, rgroup, 1);
    Layout(s, display);
    return s;
  }
  // Several substituents share one sketch.
  int32_t combined = CreateSketch();
  if (combined == 0) return 0;
  for (int32_t k = 1; k <= count; ++k) {
    int32_t s = decomposition_->GetSubstituentStructure(mapping, rgroup, k);
    // A substituent without a structure is left out and the others are still combined.
    if (s == 0) continue;
    PasteMolInSketch(s, combined);
    // Each substituent sketch is owned here and is no longer needed after pasting.
    DeleteSketch(s);
  }
  Layout(combined, display);
  return combined;
}

int32_t CRgroupColumns::GetSubstituentStructureValue(int32_t mapping, int32_t rgroup, int32_t k,
                                                     const StructureDisplay* display) {
  if (!decomposition_) return 0;
  int32_t s = decomposition_->GetSubstituentStructure(mapping, rgroup, k);
  Layout(s, display);
  return s;
}

bool CRgroupColumns::AllHydrogen(int32_t mapping, int32_t rgroup) {
  if (!decomposition_) return false;
  int32_t count = decomposition_->GetSubstituentCount(mapping, rgroup);
  // No substituents is not the same as hydrogen: the getters must then give no value instead of "H
  // 100.00".
  if (count == 0) return false;
  for (int32_t k = 1; k <= count; ++k)
    if (!decomposition_->IsHydrogenSubstituent(mapping, rgroup, k)) return false;
  return true;
}

// Mapping 0 stands for the core query itself and needs no record; other numbers refer to the
// current record, which is decomposed first if needed.
int32_t CRgroupColumns::GetCoreStructureValue(int32_t mapping, const StructureDisplay* display) {
  int32_t s = 0;
  if (mapping == 0) {
    s = CopyWholeSketch(coreQuery_);
  } else {
    EnsureDecomposed();
    if (decomposition_) s = decomposition_->GetCoreStructure(mapping);
  }
  Layout(s, display);
  return s;
}

}  // namespace quadrel
