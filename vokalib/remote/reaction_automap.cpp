// Mapping a reaction through the classification library's reader and the
// mapping library, one product record at a time.
#include "vokalib/remote/reaction_automap.h"

#include "reaction/rxmap32/rxmap32.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/work_areas.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_components.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

constexpr size_t kMapColumn = 60;  // the atom-atom map field of a V2000 atom line
constexpr size_t kMapWidth = 3;
constexpr int kMaxMapNumber = 999;

// The rxnfile text of a reaction sketch, empty when it holds no reaction
// or a component does not fit a V2000 table. The molfile name and comment
// the last read left are kept for whoever asks for them next.
std::string RxnfileText(Sketch* reaction) {
  std::string name = GetMolfileName(), comment = GetMolfileComment();
  std::string text;
  Sketch* copy = DuplicateSketch(reaction);
  Sketch* level = nullptr;
  int32_t arrow = copy ? FindObjInTree(copy, kObjRxnArrow, 0, &level) : -1;
  if (arrow >= 0 && level && NumberReactionComponents(level, arrow)) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    if (f) {
      SetMolfileName("");
      SetMolfileComment("");
      int ok = WriteRxnfileComponents(f, level, level->reactantCount, level->productCount);
      ok = std::fclose(f) == 0 && ok;
      if (ok && buffer) text.assign(buffer, size);
    }
    std::free(buffer);
  }
  if (copy) DisposeSketch(copy);
  SetMolfileName(name.c_str());
  SetMolfileComment(comment.c_str());
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Line numbers of each component's atom lines, in file order (reactants
// first); empty when the text is not an rxnfile of V2000 components.
std::vector<std::vector<size_t>> AtomLines(const std::vector<std::string>& lines, int* reactants) {
  std::vector<std::vector<size_t>> components;
  if (lines.size() < 5 || lines[0].rfind("$RXN", 0) != 0) return {};
  *reactants = std::atoi(lines[4].substr(0, 3).c_str());
  for (size_t k = 5; k < lines.size(); ++k) {
    if (lines[k].rfind("$MOL", 0) != 0) continue;
    size_t counts = k + 4;
    if (counts >= lines.size() || lines[counts].find("V2000") == std::string::npos) return {};
    int atoms = std::atoi(lines[counts].substr(0, 3).c_str());
    if (atoms < 0 || counts + static_cast<size_t>(atoms) >= lines.size()) return {};
    std::vector<size_t> component;
    for (int a = 1; a <= atoms; ++a) component.push_back(counts + static_cast<size_t>(a));
    components.push_back(component);
    k = counts + static_cast<size_t>(atoms);
  }
  return components;
}

void SetMapField(std::string* line, int number) {
  if (line->size() < kMapColumn + kMapWidth) line->resize(kMapColumn + kMapWidth, ' ');
  char field[8];
  std::snprintf(field, sizeof field, "%3d", number);
  line->replace(kMapColumn, kMapWidth, field);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The maps per component (file order) of every product record the
// library maps; components it cannot match to the text stay unmapped.
class MapCollector {
 public:
  MapCollector(const std::vector<std::vector<size_t>>& components, int reactants)
      : reactants_(reactants), maps_(components.size()) {
    for (size_t c = 0; c < components.size(); ++c) maps_[c].assign(components[c].size(), 0);
  }

  void Take(const rxtype::CurrentReaction& cur, int product) {
    size_t productIndex = static_cast<size_t>(reactants_ + product - 1);
    int neduct = cur.rxn->neduct;
    if (neduct != reactants_ || productIndex >= maps_.size()) return;
    if (static_cast<size_t>(cur.mols[0].natoms) != maps_[productIndex].size()) return;
    for (int c = 1; c <= neduct; ++c)
      if (static_cast<size_t>(cur.mols[c].natoms) != maps_[static_cast<size_t>(c - 1)].size()) return;
    auto reactantMap = [&](int c, size_t a) {
      return static_cast<int>(cur.maps[static_cast<size_t>(c) * RX_MAP_SLICE + a + 1]);
    };
    if (!first_) {
      // The first product keeps the library's numbers, reactant atoms too.
      first_ = true;
      for (int c = 1; c <= neduct; ++c)
        for (size_t a = 0; a < maps_[static_cast<size_t>(c - 1)].size(); ++a) Use(c - 1, a, reactantMap(c, a));
      for (size_t a = 0; a < maps_[productIndex].size(); ++a)
        Use(static_cast<int>(productIndex), a, static_cast<int>(cur.maps[a + 1]));
      return;
    }
    for (size_t a = 0; a < maps_[productIndex].size(); ++a) {
      int m = cur.maps[a + 1];
      if (m <= 0) continue;
      int number = 0;
      int partnerComponent = -1;
      size_t partnerAtom = 0;
      for (int c = 1; c <= neduct && partnerComponent < 0; ++c)
        for (size_t b = 0; b < maps_[static_cast<size_t>(c - 1)].size(); ++b)
          if (reactantMap(c, b) == m) {
            partnerComponent = c - 1;
            partnerAtom = b;
            break;
          }
      // A reactant atom maps onto one product atom: the first product
      // that took it keeps it.
      if (partnerComponent >= 0 && maps_[static_cast<size_t>(partnerComponent)][partnerAtom] > 0) continue;
      number = used_.count(m) ? Fresh() : m;
      if (number == 0) continue;  // no number left in the field's three digits
      Use(static_cast<int>(productIndex), a, number);
      if (partnerComponent >= 0) Use(partnerComponent, partnerAtom, number);
    }
  }

  const std::vector<std::vector<int>>& maps() const { return maps_; }

 private:
  void Use(int component, size_t atom, int number) {
    if (number <= 0 || number > kMaxMapNumber) return;
    maps_[static_cast<size_t>(component)][atom] = number;
    used_.insert(number);
  }
  int Fresh() {
    for (int n = 1; n <= kMaxMapNumber; ++n)
      if (!used_.count(n)) return n;
    return 0;
  }

  int reactants_;
  bool first_ = false;
  std::vector<std::vector<int>> maps_;
  std::set<int> used_;
};

// Runs the reader and the mapping over the text; the library's current
// reaction is put back afterwards, so a classification in progress keeps
// its records.
bool MapRecords(const std::string& text, MapCollector* collector, std::string* error) {
  FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!in) {
    *error = "The reaction cannot be handed to the mapping.";
    return false;
  }
  rxtype::CurrentReaction saved = rxtype::current();
  bool ok = rxtype::setupWorkAreas() == 0;
  int delivered = 0;
  if (ok) {
    rxtype::useWorkAreas();
    rxtype::resetRdfReader();
    int32_t counter = 0;
    while (rxtype::readRdf(in, counter, 0)) {
      ++delivered;
      rxtype::CurrentReaction& cur = rxtype::current();
      setOptionCenter("PELVAREN_CENTER");
      if (autoMap(1, cur.mols, cur.rxn, cur.maps, cur.flags) == 0) collector->Take(cur, rxtype::deliveredProduct());
    }
    rxtype::resetRdfReader();
  }
  std::fclose(in);
  rxtype::current() = saved;
  if (!ok || delivered == 0) *error = "The mapping could not read the reaction.";
  return ok && delivered > 0;
}

}  // namespace

Sketch* MapReactionCopy(Sketch* reaction, std::string* error) {
  std::string text = reaction ? RxnfileText(reaction) : std::string();
  if (text.empty()) {
    *error = "The data hold no reaction that can be written as an rxnfile.";
    return nullptr;
  }
  std::vector<std::string> lines = SplitLines(text);
  int reactants = 0;
  std::vector<std::vector<size_t>> components = AtomLines(lines, &reactants);
  if (components.empty() || reactants < 1 || static_cast<size_t>(reactants) >= components.size()) {
    *error = "The reaction needs reactants and products to be mapped.";
    return nullptr;
  }
  // The maps held before go, so that the mapping starts from none.
  for (const std::vector<size_t>& component : components)
    for (size_t line : component) SetMapField(&lines[line], 0);
  MapCollector collector(components, reactants);
  if (!MapRecords(JoinLines(lines), &collector, error)) return nullptr;
  for (size_t c = 0; c < components.size(); ++c)
    for (size_t a = 0; a < components[c].size(); ++a) SetMapField(&lines[components[c][a]], collector.maps()[c][a]);
  std::string mapped = JoinLines(lines);
  std::string name = GetMolfileName(), comment = GetMolfileComment();
  FILE* in = fmemopen(mapped.data(), mapped.size(), "r");
  Sketch* result = in ? ReadRxnfileStream(in, 1) : nullptr;
  if (in) std::fclose(in);
  SetMolfileName(name.c_str());
  SetMolfileComment(comment.c_str());
  if (!result) {
    *error = "The mapped reaction cannot be read back.";
    return nullptr;
  }
  SketchTreeObjOp(result, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1);
  return result;
}
