// The add-in's R-group state and the field tree's view of it; see the
// header.
#include "addins/quadrel/rgroup_link.h"

#include "addins/quadrel/cell_picture.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup/rgroup_columns.h"
#include "addins/quadrel/structure/structure_utilities.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/substituent_questions.h"
#include "addins/quadrel/substituents/substituent_cells.h"
#include "addins/quadrel/substituents/value_prompt_rules.h"
#include "addins/quadrel/substituents/substituent_database.h"
#include "addins/quadrel/table_definition.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace quadrel {

namespace {

// The field tree as the R-group columns ask for it.
class TreeView : public RgroupFieldTree {
 public:
  // Keeps a reference, not a copy, so the tree must outlive the view. DiscardRgroupState drops the
  // view, and BuildRgroupFields replaces it when it is given another tree.
  explicit TreeView(CFieldTree& tree) : tree_(tree) {}
  int32_t GetFieldLevel(int32_t f) const override { return tree_.GetFieldLevel(f); }
  int32_t GetFieldType(int32_t f) const override { return tree_.GetFieldType(f); }
  std::string GetFieldName(int32_t f) const override { return tree_.GetFieldName(f); }
  std::string GetFieldLabelPath(int32_t f) const override { return tree_.GetFieldLabelPath(f); }
  uint16_t GetFieldExtraWord(int32_t f) const override { return tree_.GetFieldExtraWord(f); }
  int32_t AddParentFieldAfter(int32_t f, int32_t source, const char* program,
                              const char* name) override {
    return tree_.AddParentFieldAfter(f, source, program, name);
  }
  int32_t AddChildField(int32_t parent, int32_t source, const char* program, const char* name,
                        int32_t type, int32_t width, int32_t height, const char* label) override {
    return tree_.AddChildField(parent, source, program, name, type, width, height, label);
  }
  int32_t AddFieldAfter(int32_t f, int32_t source, const char* program, const char* name,
                        int32_t type, int32_t width, int32_t height, const char* label) override {
    return tree_.AddFieldAfter(f, source, program, name, type, width, height, label);
  }
  void SetFieldExtraWord(int32_t f, uint16_t word) override { tree_.SetFieldExtraWord(f, word); }
  void SetFieldExtra(int32_t f, int32_t extra) override { tree_.SetFieldExtra(f, extra); }
  void RemoveFieldsOfImplementation(int32_t source) override {
    tree_.RemoveFieldsOfImplementation(source);
  }
  int32_t GetFieldIndex(int32_t f) const override { return tree_.GetFieldIndex(f); }
  int32_t GetFieldMolValue(int32_t f, int32_t* mol, const char* face, int32_t size, int32_t style,
                           double bondLength, int32_t hydrogenLabels, bool removeChiral) override {
    return tree_.GetFieldMolValue(f, mol, face, size, style, bondLength, hydrogenLabels,
                                  removeChiral);
  }
  // The address tells which tree is wrapped; BuildRgroupFields compares it to decide whether the
  // view can be kept.
  const CFieldTree* Tree() const { return &tree_; }

 private:
  CFieldTree& tree_;
};

// The view is null until BuildRgroupFields has run and again after DiscardRgroupState, while
// columns stays for good, so code that needs the tree has to test view first.
struct RgroupState {
  CRgroupColumns columns;
  std::unique_ptr<TreeView> view;
};

// Made on first use and never deleted, so no destructor of the columns or the view runs while the
// process shuts down.
RgroupState& State() {
  static RgroupState* state = new RgroupState();
  return *state;
}

// Packs the loose display arguments of the readers into one value. A null face becomes the empty
// string, because a std::string must not be assigned from a null pointer.
StructureDisplay Display(const char* face, int32_t size, int32_t style, double bondLength,
                         int32_t hydrogenLabels, bool removeChiral) {
  StructureDisplay d;
  d.face = face != nullptr ? face : "";
  d.size = size;
  d.style = style;
  d.bondLength = bondLength;
  d.hydrogenLabels = hydrogenLabels;
  d.removeChiral = removeChiral;
  return d;
}

}  // namespace

// The answer is read back after the set, so it tells whether the columns now hold a core, not
// merely that a sketch was passed.
bool SetCoreQueryFromSketch(CQuadrelApp&, int32_t sketch) {
  State().columns.SetCoreQuery(sketch);
  return State().columns.HasCoreQuery();
}

int32_t CopyOfCoreQuery(CQuadrelApp&) { return State().columns.GetCoreQuery(); }

bool HasCoreQuery() { return State().columns.HasCoreQuery(); }

int32_t GetCoreQuery(CQuadrelApp&, const char* face, int32_t size, int32_t style,
                     double bondLength, int32_t hydrogenLabels, bool keepChiral) {
  int32_t core = State().columns.GetCoreQuery();
  // LayoutMolecule takes a remove-chiral flag where this function takes keep-chiral, hence the
  // negation: keepChiral true passes false. Without a core no layout is run and 0 goes back.
  if (core != 0)
    LayoutMolecule(core, face, size, style, bondLength, hydrogenLabels, !keepChiral, false);
  return core;
}

// Field -1 stands for no field, as it does for the absent fields in BeginRgroupExport, so the path
// alone says what to link.
void SelectStructureFieldByPath(CQuadrelApp&, const char* path) {
  State().columns.SetLinkedStructureField(-1, path);
}

int32_t CurrentStructureField(CQuadrelApp&) { return State().columns.GetLinkedStructureField(); }

int32_t SetLinkedStructureField(CQuadrelApp&, int32_t field, const char* path) {
  return State().columns.SetLinkedStructureField(field, path);
}

int32_t BuildRgroupFields(CQuadrelApp&, CFieldTree& tree, CTableDefinition& definition,
                          HWND window) {
  RgroupState& s = State();
  // The view is reused while the tree is the same object. For another tree the old fields are
  // removed first: the last build handed the columns the old view by reference, and the assignment
  // below destroys it. On the very first build there is no view yet and the removal still runs.
  if (!s.view || s.view->Tree() != &tree) {
    s.columns.RemoveRgroupFields();
    s.view = std::make_unique<TreeView>(tree);
  }
  // The database name goes in by address, and BeginRgroupExport later reads the same member to set
  // namesDatabase.
  return s.columns.BuildRgroupFields(*s.view, definition.includeMappings,
                                     &definition.substituentDatabase, window);
}

void DiscardRgroupState(CQuadrelApp&, bool closeSubstituentDatabase) {
  RgroupState& s = State();
  // The columns let go of their state before the view they were built on is destroyed. After the
  // reset CellOf answers false, so the substituent columns read as having no value until the next
  // BuildRgroupFields.
  s.columns.DiscardRgroupState(closeSubstituentDatabase);
  s.view.reset();
  if (closeSubstituentDatabase) SubstituentDatabase().Close();
}

bool BeginRgroupExport(CQuadrelApp&, CTableDefinition& definition) {
  int32_t complete = State().columns.totalCompleteField;
  // The test for -1 comes first so that FieldColumnCount is not asked about an absent field. With
  // the field present but in no column of the table, counts is false as well.
  bool counts = complete != -1 && definition.FieldColumnCount(complete) > 0;
  SubstituentExportOptions options;
  options.ifNoAbbreviation = definition.ifNoAbbreviation;
  options.promptForValues = definition.promptMissingValues;
  options.addNewSubstituents = definition.addNewSubstituents;
  options.namesDatabase = !definition.substituentDatabase.empty();
  // The R-group fields exist only for a prepared core linked to a field.
  options.hasCore = State().columns.mapField != -1;
  // The options go in before the columns begin the export, so that lookups made from then on
  // follow this definition and not the one exported before.
  SubstituentDatabase().SetExportOptions(options);
  return State().columns.BeginRgroupExport(definition.includeMappings, counts);
}

void EndRgroupExport(CQuadrelApp&) { State().columns.EndRgroupExport(); }

// The readers capture nothing and fetch State() at each call, so they stay valid when the fields
// are discarded and built again; there is no need to install them anew after a rebuild.
void InstallRgroupReaders() {
  VirtualFieldReaders r;
  r.integerValue = [](int32_t f, int32_t* v) { return State().columns.GetIntegerValue(f, v) != 0; };
  r.realValue = [](int32_t f, double* v) { return State().columns.GetRealValue(f, v) != 0; };
  r.molValue = [](int32_t f, int32_t* mol, const char* face, int32_t size, int32_t style,
                  double bond, int32_t labels, bool removeChiral) {
    StructureDisplay d = Display(face, size, style, bond, labels, removeChiral);
    return State().columns.GetStructureValue(f, mol, &d) != 0;
  };
  r.sketchValue = [](int32_t f, int32_t* sketch) {
    return State().columns.GetSketchValue(f, sketch) != 0;
  };
  r.textValue = [](int32_t f, std::string* text) {
    return State().columns.GetTextValue(f, text) != 0;
  };
  r.selectIndex = [](int32_t index) { return State().columns.SelectMapping(index) != 0; };
  r.severalSubstituents = [](int32_t f) { return State().columns.HasSeveralSubstituents(f) != 0; };
  r.decompositionValue = [](int32_t f, const char* face, int32_t size, int32_t style, double bond,
                            int32_t labels, bool noChiral, int32_t* sketch, std::string* text) {
    StructureDisplay d = Display(face, size, style, bond, labels, noChiral);
    *sketch = 0;
    // A structure wins over text. Success with sketch 0 does not count as a structure, so such a
    // field falls through to its text; text is written only on that path.
    if (State().columns.GetStructureValue(f, sketch, &d) != 0 && *sketch != 0) return true;
    return State().columns.GetTextValue(f, text) != 0;
  };
  SetRgroupTableReaders(r);
  // The substituent readers go in with the R-group readers, so one call from outside is enough for
  // both sets.
  InstallSubstituentReaders();
}

namespace {

// The cell of a substituent column in the current mapping; false when the
// record has no decomposition to show.
bool CellOf(int32_t field, SubstituentCell* cell, int32_t* dbField) {
  RgroupState& s = State();
  // EnsureDecomposed comes before decomposition() and currentMapping() are read, since both
  // describe the current record only once it has been decomposed.
  if (!s.view || s.columns.EnsureDecomposed() == 0) return false;
  CRgroupDecomposition* d = s.columns.decomposition();
  const int32_t mapping = s.columns.currentMapping();
  // Mappings count from 1: with three mappings 1 to 3 pass, while 0 and 4 give no cell.
  if (!d || mapping < 1 || mapping > d->GetMappingCount(false)) return false;
  const CFieldTree* tree = s.view->Tree();
  // Two values stored on the field drive the cell: its extra word is the R-group number, and its
  // extra is the substituent database's field to read.
  cell->rgroup = tree->GetFieldExtraWord(field);
  cell->mapping = mapping;
  cell->count = d->GetSubstituentCount(mapping, cell->rgroup);
  // Captures the numbers by value and not the cell, because the cell is copied into prompts and
  // may outlive this call. The decomposition is fetched again each time and may be gone by then. A
  // hydrogen answers true with sketch 0; for other substituents sketch 0 means failure.
  cell->substituent = [rgroup = cell->rgroup, mapping](int32_t k, int32_t* sketch, bool* hydrogen) {
    CRgroupDecomposition* dec = State().columns.decomposition();
    if (!dec) return false;
    *hydrogen = dec->IsHydrogenSubstituent(mapping, rgroup, k);
    *sketch = *hydrogen ? 0 : State().columns.GetSubstituentStructureValue(mapping, rgroup, k, nullptr);
    return *hydrogen || *sketch != 0;
  };
  *dbField = tree->GetFieldExtra(field);
  return true;
}

// Asks the user for substituent k's missing value of the column (label
// the value's name), its structure shown in the column's display or, for
// the number and text columns, in the prompt's own.
int32_t AskForValue(const SubstituentCell& cell, int32_t k, int32_t dbField, int32_t type, const std::string& label,
                    const StructureDisplay& display, std::string* entered) {
  CQuadrelApp* app = QuestionApp();
  if (app == nullptr) return 2;  // nobody to ask: as if cancelled
  // The sketch may be 0, and the question is still asked, then without a structure. It is deleted
  // only after the answer, since the prompt uses it until then.
  int32_t s = State().columns.GetSubstituentStructureValue(cell.mapping, cell.rgroup, k, &display);
  int32_t code = AskSubstituentValue(*app, label, s, dbField, type, entered,
                                     SubstituentRefinder(SubstituentDatabase(), cell, k));
  if (s != 0) DeleteSketch(s);
  return code;
}

// Copies the cell and the field ids into the returned function, which runs after the parameters
// here are gone. The label is looked up only when a question is really asked, and is empty if the
// view has been dropped meanwhile.
MissingValuePrompt PromptFor(const SubstituentCell& cell, int32_t field, int32_t dbField) {
  return [cell, field, dbField](int32_t k, int32_t type, std::string* entered) {
    std::string label = State().view ? State().view->Tree()->GetFieldName(field) : std::string();
    return AskForValue(cell, k, dbField, type, label, Display("Arial", 80, 0, 0.4, 3, false), entered);
  };
}

// The text of substituent 1's record (no substituent reads as 0); a missing
// value is asked for as the type.
bool FirstValueText(int32_t field, int32_t type, std::string* text, bool* empty) {
  // False means there is no cell at all; true with empty set means there is a cell without a
  // value, which the number readers turn into 0.
  SubstituentCell cell;
  int32_t dbField = 0;
  if (!CellOf(field, &cell, &dbField)) return false;
  return FirstSubstituentValue(SubstituentDatabase(), cell, dbField, type, text, empty,
                               PromptFor(cell, field, dbField));
}

// The pictures of a structure, reaction or sketch column side by side,
// each formatted by format first; false when the cell shows none.
bool PicturesOf(int32_t field, int32_t* sketch, const std::function<void(int32_t)>& format) {
  SubstituentCell cell;
  int32_t dbField = 0;
  *sketch = 0;
  if (!CellOf(field, &cell, &dbField)) return false;
  // The spacing comes from the user's profile, 15 when it is not set, and has to fit into 16 bits.
  CCellPicture combined(QuestionApp(), std::string(), 0, 0,
                        static_cast<int16_t>(GetProfileNumber("VOKA SAR Table 2.0", "SubstituentSpacing", 15)));
  // The format runs before the append, because the combined picture takes the structure as it is
  // laid out at that moment. An empty format, as sketchValue passes, leaves the picture as stored.
  SubstituentCellPictures(SubstituentDatabase(), cell, dbField, [&](int32_t picture) {
    if (format) format(picture);
    combined.AppendStructure(picture);
  });
  *sketch = combined.Take();
  return *sketch != 0;
}

}  // namespace

void InstallSubstituentReaders() {
  VirtualFieldReaders r;
  r.molValue = [](int32_t f, int32_t* mol, const char* face, int32_t size, int32_t style, double bond,
                  int32_t labels, bool removeChiral) {
    return PicturesOf(f, mol, [&](int32_t picture) {
      // Both a null and an empty face reach the layout as null, so it has just one form of "no
      // font given" to deal with.
      LayoutMolecule(picture, face != nullptr && face[0] != '\0' ? face : nullptr, size, style, bond, labels,
                     removeChiral, false);
    });
  };
  r.rxnValue = [](int32_t f, int32_t* rxn, const char* face, int32_t size, int32_t style, double bond) {
    return PicturesOf(f, rxn, [&](int32_t picture) {
      LayoutReaction(picture, face != nullptr && face[0] != '\0' ? face : nullptr, size, style, bond, 20, 2);
    });
  };
  r.sketchValue = [](int32_t f, int32_t* sketch) { return PicturesOf(f, sketch, nullptr); };
  r.textValue = [](int32_t f, std::string* text) {
    SubstituentCell cell;
    int32_t dbField = 0;
    // The order of the two calls matters: the cell and dbField are filled by CellOf, and the text
    // is looked up only when that succeeded.
    return CellOf(f, &cell, &dbField) &&
           SubstituentCellText(SubstituentDatabase(), cell, dbField, text, PromptFor(cell, f, dbField));
  };
  // Reads the leading number in base 10: "12 mg" gives 12, and text that does not start with a
  // number gives 0, the same as an empty cell.
  r.integerValue = [](int32_t f, int32_t* v) {
    std::string text;
    bool empty = false;
    if (!FirstValueText(f, kValueInteger, &text, &empty)) return false;
    *v = empty ? 0 : static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    return true;
  };
  r.realValue = [](int32_t f, double* v) {
    std::string text;
    bool empty = false;
    if (!FirstValueText(f, kValueReal, &text, &empty)) return false;
    *v = empty ? 0.0 : std::strtod(text.c_str(), nullptr);
    return true;
  };
  // Both ends are set to 0 before parsing, so an empty cell reads as the range 0 to 0.
  r.rangeValue = [](int32_t f, double* low, double* high) {
    std::string text;
    bool empty = false;
    if (!FirstValueText(f, kValueRange, &text, &empty)) return false;
    *low = *high = 0.0;
    if (!empty) ParseRange(text.c_str(), low, high);
    return true;
  };
  // Needs only the decomposition; the substituent database is not consulted.
  r.severalSubstituents = [](int32_t f) {
    SubstituentCell cell;
    int32_t dbField = 0;
    return CellOf(f, &cell, &dbField) && cell.count > 1;
  };
  r.decompositionValue = [](int32_t f, const char* face, int32_t size, int32_t style, double bond,
                            int32_t labels, bool noChiral, int32_t* sketch, std::string* text) {
    SubstituentCell cell;
    int32_t dbField = 0;
    *sketch = 0;
    if (!CellOf(f, &cell, &dbField)) return false;
    StructureDisplay display = Display(face, size, style, bond, labels, noChiral);
    AbbreviationCellHooks hooks;
    // The hooks capture locals of this reader by reference, so they may be called only until it
    // returns. Without an application the label stays empty and AskForValue answers 2.
    hooks.prompt = [&](int32_t k, std::string* entered) {
      CQuadrelApp* app = QuestionApp();
      std::string label = app != nullptr ? app->LoadText(5004) : std::string();
      return AskForValue(cell, k, dbField, kValueAbbreviation, label, display, entered);
    };
    // A substituent without a structure gives an empty formula. The sketch is made just for this
    // and deleted at once.
    hooks.formula = [&](int32_t k) {
      std::string formula;
      int32_t s = State().columns.GetSubstituentStructureValue(cell.mapping, cell.rgroup, k, nullptr);
      if (s == 0) return formula;
      formula = SubstituentFormula(s);
      DeleteSketch(s);
      return formula;
    };
    std::vector<AbbreviationPiece> pieces = AbbreviationCellPieces(SubstituentDatabase(), cell, dbField, hooks);
    bool picture = false;
    *text = LeadingText(pieces, &picture);
    // A cell of text only is finished here, with sketch left at 0; that is how the caller tells
    // text from a picture.
    if (!picture) return true;
    // From the first structure on the cell is one picture: the text so far
    // (with the separator before the structure), the structure to its
    // right, and every later piece beside them.
    CCellPicture combined(QuestionApp(), display.face, display.size, display.style,
                          static_cast<int16_t>(GetProfileNumber("VOKA SAR Table 2.0", "SubstituentSpacing", 15)));
    bool started = false;
    for (const AbbreviationPiece& p : pieces) {
      // For the pieces text A, structure B, text C: A is skipped here, B first puts down the
      // leading text that already holds A and then its structure, and C is appended as text.
      if (!started && !p.picture) continue;  // in the leading text
      if (!p.picture) {
        combined.AppendText(p.text);
        continue;
      }
      if (!started) combined.AppendText(*text);
      // Set before the structure is fetched, so that a structure that cannot be made does not
      // cause the leading text to be added twice or the later text pieces to be skipped.
      started = true;
      int32_t s = State().columns.GetSubstituentStructureValue(cell.mapping, cell.rgroup, p.k, &display);
      if (s == 0) continue;
      combined.AppendStructure(s);
      // The sketch was made by the call above and belongs to this loop, so it is deleted once the
      // combined picture has taken it in.
      DeleteSketch(s);
    }
    *sketch = combined.Take();
    return true;
  };
  SetSubstituentReaders(r);
}

}  // namespace quadrel
