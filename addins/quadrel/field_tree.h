// The add-in's copy of the database's field hierarchy: one node per usable
// host field, the derived chiral-flag and composition fields of each
// structure field, and the virtual fields that the R-group table and the
// substituent database insert. The dialogs list fields from it, table
// columns name its fields by number and path, and the export engine walks
// it in tree order and reads values through it (field_values.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace quadrel {

class CQuadrelApp;

// Field type codes.
enum FieldType : int32_t {
  kFieldText = 1,
  kFieldWrappedText = 2,
  kFieldInteger = 3,
  kFieldReal = 4,
  kFieldRange = 5,
  kFieldDate = 6,
  kFieldParent = 8,
  kFieldStructure = 9,
  kFieldReaction = 10,
  kFieldLongText = 11,
  kFieldSketch = 15,
  kFieldChiral = 98,
  kFieldDecomposition = 99,
  kFieldDecompositionReal = 100,
  kFieldComposition = 101,
};

// Who supplies a field's values.
enum FieldImplementation : int32_t {
  kImplHost = 0,
  kImplDerived = 1,
  kImplRgroupTable = 2,
  kImplSubstituents = 3,
  kImplCustom = 5,
};

struct CFieldNode {
  int32_t number = 0;
  int32_t type = 0;
  int32_t parent = -1;
  int32_t sibling = -1;
  int32_t child = -1;
  int32_t width = 0;
  int32_t height = 0;
  std::string name;
  std::string label;
  int32_t index = -1;
  int32_t mark = 0;
  int32_t extra = 0;
  uint16_t extraWord = 0;
  int32_t implementation = kImplHost;
  std::string program;
};

// Readers of other libraries for the virtual fields: the R-group table
// (implementation 2) and the substituent columns (implementation 3). Each
// answers like the tree's reader of the same name; null members fail.
struct VirtualFieldReaders {
  bool (*integerValue)(int32_t field, int32_t* value) = nullptr;
  bool (*realValue)(int32_t field, double* value) = nullptr;
  bool (*rangeValue)(int32_t field, double* low, double* high) = nullptr;
  bool (*molValue)(int32_t field, int32_t* mol, const char* face, int32_t size, int32_t style,
                   double bondLength, int32_t hydrogenLabels, bool removeChiral) = nullptr;
  bool (*rxnValue)(int32_t field, int32_t* rxn, const char* face, int32_t size, int32_t style,
                   double bondLength) = nullptr;
  bool (*sketchValue)(int32_t field, int32_t* sketch) = nullptr;
  bool (*textValue)(int32_t field, std::string* text) = nullptr;
  // The mapping selection of the R-group table (SetContextIndex).
  bool (*selectIndex)(int32_t index) = nullptr;
  // Whether the field's R-group cell holds several substituents (type 2).
  bool (*severalSubstituents)(int32_t field) = nullptr;
  // A decomposition cell (type 99) with a column's display settings: a new
  // sketch, or a text when the cell shows one.
  bool (*decompositionValue)(int32_t field, const char* face, int32_t size, int32_t style,
                             double bondLength, int32_t hydrogenLabels, bool noChiral,
                             int32_t* sketch, std::string* text) = nullptr;
};
// The readers installed for an implementation (2 or 3), null for others.
const VirtualFieldReaders* VirtualReadersOf(int32_t implementation);
void SetRgroupTableReaders(const VirtualFieldReaders& readers);
void SetSubstituentReaders(const VirtualFieldReaders& readers);

class CFieldTree {
 public:
  // Takes the host's cursor context and index of the active database.
  explicit CFieldTree(CQuadrelApp& app);
  ~CFieldTree();
  CFieldTree(const CFieldTree&) = delete;
  CFieldTree& operator=(const CFieldTree&) = delete;

  // Rebuilds the tree from the host's current database. 0 when memory ran
  // out (8103 reported, tree empty), else 1.
  int32_t BuildFieldTree();

  int32_t FindFieldByPath(const char* path) const;
  int32_t IsPathUnique(const char* path) const;
  int32_t GetNextField(int32_t field) const;
  int32_t GetFirstChildField(int32_t field) const;
  int32_t GetNextSiblingField(int32_t field) const;
  int32_t GetParentField(int32_t field) const;
  int32_t GetFieldLevel(int32_t field) const;
  int32_t GetFieldType(int32_t field) const;
  int32_t GetFieldWidth(int32_t field) const;
  int32_t GetFieldHeight(int32_t field) const;
  int32_t GetFieldImplementation(int32_t field) const;
  int32_t GetFieldExtra(int32_t field) const;
  uint16_t GetFieldExtraWord(int32_t field) const;
  int32_t GetFieldMark(int32_t field) const;
  void SetFieldExtra(int32_t field, int32_t extra);
  void SetFieldExtraWord(int32_t field, uint16_t word);
  void SetFieldMark(int32_t field, int32_t mark);
  void ClearAllMarks();
  // Empty when missing.
  std::string GetFieldName(int32_t field) const;
  // The label, or the name when the label is empty; true only when the
  // label was given.
  bool GetFieldLabelOrName(int32_t field, std::string* text) const;
  // The path that identifies the field, before the label's asterisk and
  // blank substitutions (what a column keeps as its name).
  std::string GetFieldLabelPath(int32_t field) const;
  bool HasField(int32_t field) const { return nodes_.count(field) != 0; }
  const CFieldNode* Node(int32_t field) const;

  // Insertions of virtual fields; the new field number, -1 when the given
  // field is missing.
  int32_t AddParentFieldAfter(int32_t field, int32_t implementation, const char* program,
                              const char* name);
  int32_t AddChildField(int32_t parent, int32_t implementation, const char* program,
                        const char* name, int32_t type, int32_t width, int32_t height,
                        const char* label);
  int32_t AddFieldAfter(int32_t field, int32_t implementation, const char* program,
                        const char* name, int32_t type, int32_t width, int32_t height,
                        const char* label);
  // Removes a field (a parent with all its children); 1 when it was found.
  int32_t RemoveField(int32_t field);
  // Removes every field of that implementation.
  void RemoveFieldsOfImplementation(int32_t implementation);

  // ---- The record cursor and the value readers (field_values.cpp)
  int32_t SetContextField(int32_t field);
  int32_t SetContextIndex(int32_t index);
  int32_t GetFieldIndex(int32_t field) const;
  int32_t ContextField() const { return contextField_; }
  int32_t ContextIndex() const { return contextIndex_; }
  int32_t GetFieldIntegerValue(int32_t field, int32_t* value);
  int32_t GetFieldRealValue(int32_t field, double* value);
  int32_t GetFieldRangeValue(int32_t field, double* low, double* high);
  int32_t GetFieldMolValue(int32_t field, int32_t* mol, const char* face, int32_t size,
                           int32_t style, double bondLength, int32_t hydrogenLabels,
                           bool removeChiral);
  int32_t GetFieldRxnValue(int32_t field, int32_t* rxn, const char* face, int32_t size,
                           int32_t style, double bondLength);
  int32_t GetFieldSketchValue(int32_t field, int32_t* sketch);
  int32_t GetFieldTextValue(int32_t field, std::string* text);

  // The number the next virtual field takes (3000 to 65000, then 3000).
  static int32_t NextVirtualNumber();
  static void SetNextVirtualNumber(int32_t number);

  // Fields in ascending number order (the map's iteration order).
  const std::map<int32_t, std::unique_ptr<CFieldNode>>& Nodes() const { return nodes_; }
  CQuadrelApp& App() const { return app_; }

 private:
  bool MatchesPath(const CFieldNode& node, const std::string& path) const;
  int32_t InsertVirtual(std::unique_ptr<CFieldNode> node);
  void MakeLabels();

  CQuadrelApp& app_;
  std::map<int32_t, std::unique_ptr<CFieldNode>> nodes_;
  int32_t contextField_ = 0;
  int32_t contextIndex_ = 0;
};

// The serial day number of a date text read with the short-date pattern
// ("M/d/yy", "d.M.yyyy"): the worksheet's 1900 date system (1 January 1900
// is 1, 1 March 1900 is 61). Two-digit years 00-29 are 2000-2029, 30-99
// 1930-1999. False for a month outside 1-12, a day outside 1-31 or a
// negative year.
bool DateTextToSerial(const char* text, const char* pattern, int32_t* serial);

}  // namespace quadrel
