// R-group decomposition: an R-group query made into a core that is mapped
// onto each hit, and each mapping's substituents filed under the R-groups
// of the core. All chemistry is done by the host; these objects keep the
// bookkeeping and own the sketches the host made for them.
#pragma once

#include "addins/common/file_utilities.h"

#include "platform/win_types.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quadrel {

struct CRgroupInfo {
  uint16_t number = 0;
  std::array<std::string, 8> labels;  // aliases of the attachment atoms
  bool primary = true;
  bool chained = false;
  int32_t attachments = 0;
  uint16_t next = 0;  // next R-group of the chain, 0 none
  bool unattached = false;
  int32_t bondOrderSum = 0;
};

class CRgroupCore {
 public:
  CRgroupCore() = default;
  ~CRgroupCore();
  CRgroupCore(const CRgroupCore&) = delete;
  CRgroupCore& operator=(const CRgroupCore&) = delete;

  // Builds the core from an R-group query; 1 on success, 0 after an error
  // was reported. With no query it only clears the core.
  int32_t Prepare(int32_t query, HWND parent);
  void Clear();

  std::map<uint16_t, CRgroupInfo> rgroups;    // ascending number order
  std::vector<std::string> variableAtoms;      // labels, in the order given out
  int32_t workingCore = 0;
  int32_t queryCopy = 0;
  int32_t finalCore = 0;
  bool hasQueryBonds = false;

  bool HasVariableAtom(const std::string& label) const;
  // The last R-group of the chain that starts at `number`.
  uint16_t ChainEnd(uint16_t number) const;
  CRgroupInfo* Find(uint16_t number);
  const CRgroupInfo* Find(uint16_t number) const;

 private:
  int32_t Fail(int32_t messageId);
};

struct CSubstituent {
  int32_t sketch = 0;  // none for a hydrogen
  bool hydrogen = false;
};

struct CRgroupCell {
  std::vector<CSubstituent> substituents;
};

struct CRgroupMapping {
  CRgroupMapping() = default;
  ~CRgroupMapping();
  CRgroupMapping(const CRgroupMapping&) = delete;
  CRgroupMapping& operator=(const CRgroupMapping&) = delete;

  bool complete = false;
  // A substituent runs back into the core: a core atom lies in one of its
  // rings (the core was mapped onto a ring fused to the substituent).
  bool fused = false;
  int32_t highlighted = 0;
  int32_t core = 0;  // only when the core has query bonds
  int32_t substituentCount = 0;
  // The hit's atoms the mapping's substituents hold (X atoms not counted).
  int32_t atomsInColumns = 0;
  std::array<std::unique_ptr<CRgroupCell>, 32> cells;
  std::map<std::string, std::string> variableValues;
};

class CRgroupDecomposition {
 public:
  // On a database that is not local, a scratch database is asked of the
  // host's PL routine; its file is deleted only when it lies in the
  // add-in's private temporary folder.
  CRgroupDecomposition();
  ~CRgroupDecomposition();
  CRgroupDecomposition(const CRgroupDecomposition&) = delete;
  CRgroupDecomposition& operator=(const CRgroupDecomposition&) = delete;

  CRgroupCore& core() { return core_; }
  const CRgroupCore& core() const { return core_; }

  // The number of mappings kept, or 8102, 8118 or 8103.
  int32_t Decompose(int32_t hit);
  void RemoveAllMappings();
  int32_t GetMappingCount(bool completeOnly) const;
  // New copies, owned by the caller; 0 when there is none. Mappings,
  // R-groups and substituents count from 1.
  int32_t GetHighlightedStructure(int32_t mapping) const;
  int32_t GetCoreStructure(int32_t mapping) const;
  int32_t GetSubstituentCount(int32_t mapping, int32_t rgroup) const;
  bool IsHydrogenSubstituent(int32_t mapping, int32_t rgroup, int32_t k) const;
  int32_t GetSubstituentStructure(int32_t mapping, int32_t rgroup, int32_t k) const;
  bool IsMappingComplete(int32_t mapping) const;
  // Copies at most size - 1 characters; 1 when the label has a value.
  int32_t GetVariableAtomText(int32_t mapping, const char* label, char* buffer, int32_t size) const;
  const CRgroupMapping* Mapping(int32_t mapping) const;

  // 0 first complete mapping only, 1 all complete mappings, 2 all.
  uint16_t mappingMode = 0;
  int32_t highlightRed = 0, highlightGreen = 0, highlightBlue = 255;
  int32_t penWidth = 10;
  int32_t scratchDbForTest() const { return scratchDb_; }
  const std::string& scratchPathForTest() const { return scratchPath_; }

 private:
  void Prune();
  bool MapOne(int32_t hit, bool* stop);

  CRgroupCore core_;
  std::vector<std::unique_ptr<CRgroupMapping>> mappings_;
  std::string scratchPath_;
  int32_t scratchDb_ = 0;
};

// The atom of the molecule whose alias is the text; 0 when none.
int32_t FindAtomByAlias(int32_t mol, const std::string& alias);
// The atom of the molecule whose alias equals attachment label k (1 to 8)
// of the R-group; 0 for an empty label or k outside 1 to 8.
int32_t FindAtomByLabel(const CRgroupInfo& rgroup, int32_t mol, int32_t k);
// The value text of a hit atom matched to a variable atom: "NH+", "CH3", "O2-".
std::string VariableAtomText(int32_t atom);

}  // namespace quadrel
