// The add-in's field tree: building it from the host, paths and labels,
// tree order and the insertion of virtual fields.
#include "addins/quadrel/field_tree.h"

#include "addins/quadrel/quadrel_app.h"

#include <cctype>
#include <new>
#include <vector>

namespace quadrel {

namespace {

// Walks the host's fields from number 0 and keeps a node for each one whose path leads back to it,
// then answers lookups by number or path from that map. Nodes refer to each other by number
// through parent, sibling and child links, with -1 for no link, so an insertion or removal has to
// repair the neighbour's link. Building comes first, since it discards earlier nodes and makes
// labels once the names are known; virtual fields are inserted afterwards. Their numbers come from
// this one counter, which all trees share.
int32_t g_nextVirtual = 3000;

// Type defaults of host fields: width and height (0 keeps the host's).
void ApplyTypeDefaults(CFieldNode& node) {
  // Height is overwritten in every case, while a type that sets no width keeps the host's. An
  // integer field of host width 12 ends as 8 by 128; a plain text field of width 12 stays 12 wide.
  switch (node.type) {
    case kFieldText: node.height = 128; break;
    case kFieldWrappedText: node.width = 20; node.height = 128; break;
    case kFieldInteger: case kFieldReal: case kFieldRange: case kFieldDate:
      node.width = 8; node.height = 128; break;
    case kFieldStructure: node.width = 25; node.height = 720; break;
    case kFieldReaction: case kFieldSketch: node.width = 50; node.height = 1080; break;
    case kFieldLongText: node.width = 15; node.height = 128; break;
    default: node.height = 0; break;
  }
}

// A label made from a name or path: no leading '*', blanks for '_' and '.'.
std::string LabelOf(const std::string& text) {
  // Only the first asterisk goes: "*MOL_NAME" becomes "MOL NAME". The '>' between path names
  // stays, so a label can still show its parents.
  std::string label = !text.empty() && text[0] == '*' ? text.substr(1) : text;
  for (char& c : label)
    if (c == '_' || c == '.') c = ' ';
  return label;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::toupper is undefined for negative values, so characters above 127 must pass through
    // unsigned char first.
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::toupper(x) != std::toupper(y)) return false;
  }
  return true;
}

// The result has at least one entry, even for an empty path, and MatchesPath relies on that when
// it takes the last name. "A>B" gives "A" and "B".
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    size_t at = path.find('>', start);
    names.push_back(path.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return names;
}

}  // namespace

int32_t CFieldTree::NextVirtualNumber() { return g_nextVirtual; }
// The next insertion into any tree starts from this number, not only insertions into one
// particular tree.
void CFieldTree::SetNextVirtualNumber(int32_t number) { g_nextVirtual = number; }

// Only the cursor position is taken over here. The map stays empty, and lookups fail, until
// BuildFieldTree has run.
CFieldTree::CFieldTree(CQuadrelApp& app) : app_(app) {
  contextField_ = app.GetCursorContext(app.homeDb);
  contextIndex_ = app.GetCursorIndex(app.homeDb);
}

CFieldTree::~CFieldTree() = default;

// Null for -1 as well as for an unknown number, so callers can pass a parent link without testing
// it. The pointer holds only until the field is removed or the tree rebuilt.
const CFieldNode* CFieldTree::Node(int32_t field) const {
  auto it = nodes_.find(field);
  return it == nodes_.end() ? nullptr : it->second.get();
}

int32_t CFieldTree::BuildFieldTree() {
  // Virtual fields, marks and extras go too, so whoever inserted fields must insert them again
  // after a rebuild. The number counter is not reset.
  nodes_.clear();
  const int32_t db = app_.homeDb;
  int32_t f = 0;
  // A host whose sibling links loop would keep the walk going: no database
  // has more fields than this.
  for (int guard = 0; f != -1 && guard < 100000; ++guard) {
    std::string path = app_.GetFieldPathName(db, f);
    // The path must lead back to the same number. A field whose path is empty or resolves to
    // another field gets no node, because it could not be addressed by path.
    bool usable = !path.empty() && app_.GetFieldFromPathName(db, path.c_str()) == f;
    int32_t type, child, sibling;
    if (usable) {
      std::unique_ptr<CFieldNode> node(new (std::nothrow) CFieldNode());
      if (!node) {
        nodes_.clear();
        app_.ReportError(kCategoryGeneral, 8103, false, 1);
        return 0;
      }
      node->number = f;
      int32_t width = 0, parent = -1;
      if (!app_.GetFieldInfo(db, f, &node->name, &node->type, &width, &parent)) {
        // A host without the one-call description answers field by field.
        node->name = app_.GetFieldName(db, f);
        node->type = app_.GetFieldType(db, f);
        parent = app_.GetFieldParent(db, f);
        // The failed call may have written some of its outputs, so each of them is set again here;
        // the width falls back to 0.
        width = 0;
      }
      node->width = width;
      node->parent = parent;
      node->sibling = app_.GetFieldSibling(db, f);
      node->child = app_.GetFirstChild(db, f);
      node->implementation = kImplHost;
      ApplyTypeDefaults(*node);
      if (node->type == kFieldText) node->width = width;
      type = node->type;
      child = node->child;
      // The host's sibling is saved before the derived fields are inserted. They change the node's
      // sibling link to a virtual number, which the host walk must not follow.
      sibling = node->sibling;
      std::string name = node->name;
      // The node has to be in the map before AddFieldAfter runs, since that looks up f and returns
      // -1 when it is missing.
      nodes_[f] = std::move(node);
      if (type == kFieldStructure) {
        // Inserted right after the field, the composition first, so the
        // chiral flag comes before the composition in tree order.
        std::string composition = name + app_.LoadText(3505);
        std::string chiral = name + app_.LoadText(3502);
        int32_t c = AddFieldAfter(f, kImplDerived, "", composition.c_str(), kFieldComposition, 15,
                                  128, nullptr);
        // The extra value of a derived field is the number of its structure field;
        // GetFieldTextValue reads the molecule through it.
        if (c != -1) SetFieldExtra(c, f);
        int32_t k = AddFieldAfter(f, kImplDerived, "", chiral.c_str(), kFieldChiral, 6, 128,
                                  nullptr);
        if (k != -1) SetFieldExtra(k, f);
      }
    } else {
      if (path.size() == 80) {
        std::string name = app_.GetFieldName(db, f);
        app_.ReportErrorText(kCategoryDatabase, 8138, app_.FormatStringId(8138, name.c_str()).c_str(),
                             true, 2);
      }
      // A field without a node still supplies its links, so the walk reaches its children and
      // siblings.
      type = app_.GetFieldType(db, f);
      child = app_.GetFirstChild(db, f);
      sibling = app_.GetFieldSibling(db, f);
    }
    // Parents come before their children. Only a field of the parent type is descended into; any
    // other goes straight to its sibling.
    int32_t next = type == kFieldParent && child != -1 ? child : sibling;
    int32_t up = f;
    while (next == -1) {
      // The climb asks the host and not the map, because an ancestor may have no node. With parent
      // 2 holding 3 and 4, and 5 beside 2, field 4 has no sibling, so the walk climbs to 2 and
      // goes on with 5.
      up = app_.GetFieldParent(db, up);
      if (up == -1) break;
      next = app_.GetFieldSibling(db, up);
    }
    f = next;
  }
  // Labels wait until the walk is over, since whether a name is unique depends on all the fields,
  // the derived ones included.
  MakeLabels();
  return 1;
}

void CFieldTree::MakeLabels() {
  if (!HasField(1)) return;
  for (int32_t f = 1; f != -1; f = GetNextField(f)) {
    // GetNextField returns only numbers that have a node, so this indexing cannot create an empty
    // entry.
    CFieldNode* node = nodes_[f].get();
    node->label = LabelOf(GetFieldLabelPath(f));
  }
}

// Starts with the bare name and puts parent names in front until the path matches one field. Two
// fields "NAME" under "A" and "B" become "A>NAME" and "B>NAME". When the ancestors run out or the
// length limit is met, the path returned may still be ambiguous.
std::string CFieldTree::GetFieldLabelPath(int32_t field) const {
  const CFieldNode* node = Node(field);
  if (node == nullptr) return std::string();
  std::string path = node->name;
  int32_t up = node->parent;
  while (!IsPathUnique(path.c_str())) {
    const CFieldNode* parent = Node(up);
    if (parent == nullptr) break;
    std::string longer = parent->name + ">" + path;
    // The path stays at 254 characters or fewer; a parent name that would exceed this is left off
    // whole.
    if (longer.size() >= 255) break;
    path = longer;
    up = parent->parent;
  }
  return path;
}

// Compares from the last name upwards, so a path need not start at the top: "B>C" matches any C
// directly below a B, however deep. Case is ignored.
bool CFieldTree::MatchesPath(const CFieldNode& node, const std::string& path) const {
  std::vector<std::string> names = SplitPath(path);
  if (!SameName(node.name, names.back())) return false;
  const CFieldNode* at = &node;
  // The last name is already compared, so three names leave indexes 1 and 0, and a single name
  // skips the loop.
  for (size_t i = names.size() - 1; i-- > 0;) {
    at = Node(at->parent);
    if (at == nullptr || !SameName(at->name, names[i])) return false;
  }
  return true;
}

// An ambiguous path gives the lowest matching number, because the map is walked in ascending
// order.
int32_t CFieldTree::FindFieldByPath(const char* path) const {
  if (path == nullptr || path[0] == '\0') return -1;
  std::string p = path;
  for (const auto& [number, node] : nodes_)
    if (MatchesPath(*node, p)) return number;
  return -1;
}

// 0 means either no match or several; the search stops at the second one.
int32_t CFieldTree::IsPathUnique(const char* path) const {
  if (path == nullptr || path[0] == '\0') return 0;
  std::string p = path;
  int matches = 0;
  for (const auto& entry : nodes_)
    if (MatchesPath(*entry.second, p) && ++matches > 1) return 0;
  return matches == 1 ? 1 : 0;
}

int32_t CFieldTree::GetNextField(int32_t field) const {
  const CFieldNode* node = Node(field);
  if (node == nullptr) return -1;
  int32_t next = -1;
  if (node->type == kFieldParent && node->child != -1 && HasField(node->child)) {
    next = node->child;
  } else {
    const CFieldNode* at = node;
    // Without a child to enter, the nearest sibling is taken, first the field's own and then that
    // of each ancestor in turn.
    while (at != nullptr) {
      if (at->sibling != -1) {
        next = at->sibling;
        break;
      }
      at = Node(at->parent);
    }
  }
  // Callers index the map with the result, so a number without a node is never returned.
  return HasField(next) ? next : -1;
}

int32_t CFieldTree::GetFirstChildField(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr && HasField(n->child) ? n->child : -1;
}
int32_t CFieldTree::GetNextSiblingField(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr && HasField(n->sibling) ? n->sibling : -1;
}
// Unlike the child and sibling lookups, this returns the stored link unchecked; test it with
// HasField before relying on a node.
int32_t CFieldTree::GetParentField(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr ? n->parent : -1;
}
int32_t CFieldTree::GetFieldLevel(int32_t field) const {
  const CFieldNode* n = Node(field);
  if (n == nullptr) return -1;
  int32_t level = 0;
  // Counts the ancestors that have nodes, so a top field is at level 0. The limit of 1000 ends the
  // count if parent links form a loop.
  for (const CFieldNode* p = Node(n->parent); p != nullptr && level < 1000; p = Node(p->parent))
    ++level;
  return level;
}
int32_t CFieldTree::GetFieldType(int32_t field) const {
  const CFieldNode* n = Node(field);
  if (n == nullptr) return -1;
  // The question goes to the R-group table's readers although the field is a substituent column.
  // The stored type is left alone, and the value readers test that one, so the two can differ.
  if (n->implementation == kImplSubstituents && n->type != kFieldStructure &&
      n->type != kFieldReaction && n->type != kFieldSketch && n->type != kFieldDecomposition) {
    // Several substituents in the field's R-group position make a text.
    const VirtualFieldReaders* r = VirtualReadersOf(kImplRgroupTable);
    if (r != nullptr && r->severalSubstituents != nullptr && r->severalSubstituents(field))
      return kFieldWrappedText;
  }
  return n->type;
}
int32_t CFieldTree::GetFieldWidth(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr ? n->width : -1;
}
int32_t CFieldTree::GetFieldHeight(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr ? n->height : -1;
}
int32_t CFieldTree::GetFieldImplementation(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr ? n->implementation : -1;
}
int32_t CFieldTree::GetFieldExtra(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr ? n->extra : -1;
}
// The type is unsigned, so a missing field gives 0xFFFF in place of -1, the same as a stored
// 0xFFFF.
uint16_t CFieldTree::GetFieldExtraWord(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr ? n->extraWord : 0xFFFF;
}
int32_t CFieldTree::GetFieldMark(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr ? n->mark : 0;
}
void CFieldTree::SetFieldExtra(int32_t field, int32_t extra) {
  // Looked up with find, because indexing the map would create a null entry for an unknown number.
  auto it = nodes_.find(field);
  if (it != nodes_.end()) it->second->extra = extra;
}
void CFieldTree::SetFieldExtraWord(int32_t field, uint16_t word) {
  auto it = nodes_.find(field);
  if (it != nodes_.end()) it->second->extraWord = word;
}
void CFieldTree::SetFieldMark(int32_t field, int32_t mark) {
  auto it = nodes_.find(field);
  if (it != nodes_.end()) it->second->mark = mark;
}
void CFieldTree::ClearAllMarks() {
  for (auto& entry : nodes_) entry.second->mark = 0;
}

std::string CFieldTree::GetFieldName(int32_t field) const {
  const CFieldNode* n = Node(field);
  return n != nullptr ? n->name : std::string();
}

bool CFieldTree::GetFieldLabelOrName(int32_t field, std::string* text) const {
  const CFieldNode* n = Node(field);
  if (n == nullptr) {
    text->clear();
    return false;
  }
  if (!n->label.empty()) {
    *text = n->label;
    return true;
  }
  *text = n->name;
  return false;
}

int32_t CFieldTree::InsertVirtual(std::unique_ptr<CFieldNode> node) {
  int32_t number = g_nextVirtual;
  // A number still in use (a long-lived tree across a wrap) is skipped.
  for (int tries = 0; HasField(number) && tries < 62001; ++tries)
    number = number >= 65000 ? 3000 : number + 1;
  // 65000 is the last number: using it sends the counter back to 3000, while using 64999 leaves it
  // at 65000. The range holds 62001 numbers, so the loop above tries each once.
  g_nextVirtual = number + 1 > 65000 ? 3000 : number + 1;
  node->number = number;
  nodes_[number] = std::move(node);
  return number;
}

// The new parent starts with no child and no label; AddChildField supplies the first child, and
// its name stands in for the label.
int32_t CFieldTree::AddParentFieldAfter(int32_t field, int32_t implementation, const char* program,
                                        const char* name) {
  auto it = nodes_.find(field);
  if (it == nodes_.end()) return -1;
  auto node = std::make_unique<CFieldNode>();
  node->type = kFieldParent;
  node->parent = it->second->parent;
  node->sibling = it->second->sibling;
  node->implementation = implementation;
  node->program = program != nullptr ? program : "";
  node->name = name != nullptr ? name : "";
  int32_t number = InsertVirtual(std::move(node));
  nodes_[field]->sibling = number;
  return number;
}

// The new field has no sibling and replaces the parent's child link, so use this for a parent that
// has no children yet. Further children go in with AddFieldAfter on the one returned here.
int32_t CFieldTree::AddChildField(int32_t parent, int32_t implementation, const char* program,
                                  const char* name, int32_t type, int32_t width, int32_t height,
                                  const char* label) {
  if (!HasField(parent)) return -1;
  auto node = std::make_unique<CFieldNode>();
  node->type = type;
  node->parent = parent;
  node->width = width;
  node->height = height;
  node->implementation = implementation;
  node->program = program != nullptr ? program : "";
  node->name = name != nullptr ? name : "";
  // A null label is derived from the name, whereas an empty one is kept and makes
  // GetFieldLabelOrName fall back to the name.
  node->label = label != nullptr ? label : LabelOf(node->name);
  int32_t number = InsertVirtual(std::move(node));
  nodes_[parent]->child = number;
  return number;
}

int32_t CFieldTree::AddFieldAfter(int32_t field, int32_t implementation, const char* program,
                                  const char* name, int32_t type, int32_t width, int32_t height,
                                  const char* label) {
  auto it = nodes_.find(field);
  if (it == nodes_.end()) return -1;
  auto node = std::make_unique<CFieldNode>();
  node->type = type;
  node->parent = it->second->parent;
  node->sibling = it->second->sibling;
  node->width = width;
  node->height = height;
  node->implementation = implementation;
  node->program = program != nullptr ? program : "";
  node->name = name != nullptr ? name : "";
  node->label = label != nullptr ? label : LabelOf(node->name);
  int32_t number = InsertVirtual(std::move(node));
  // Each insertion lands directly behind the field, so repeated ones come out reversed. With 7
  // after f, adding 3000 and then 3001 gives f, 3001, 3000, 7.
  nodes_[field]->sibling = number;
  return number;
}

int32_t CFieldTree::RemoveField(int32_t field) {
  auto it = nodes_.find(field);
  if (it == nodes_.end()) return 0;
  CFieldNode* node = it->second.get();
  if (node->type == kFieldParent) {
    // Removing the first child moves the child link on to the next one, so the loop empties the
    // list. The node pointer stays valid, as erasing other map entries does not move it.
    for (int guard = 0; node->child != -1 && HasField(node->child) && guard < 100000; ++guard)
      RemoveField(node->child);
  }
  bool unlinked = false;
  auto parent = nodes_.find(node->parent);
  if (parent != nodes_.end() && parent->second->child == field) {
    parent->second->child = node->sibling;
    unlinked = true;
  } else {
    // Nodes hold no link to their previous sibling, so the one pointing here has to be searched
    // for.
    for (auto& entry : nodes_) {
      if (entry.second->sibling == field) {
        entry.second->sibling = node->sibling;
        unlinked = true;
        break;
      }
    }
  }
  nodes_.erase(field);
  // A field that no link pointed to is erased as well, but the answer is then 0.
  return unlinked ? 1 : 0;
}

void CFieldTree::RemoveFieldsOfImplementation(int32_t implementation) {
  // Numbers are collected first because RemoveField erases map entries, which would break a
  // running iteration.
  std::vector<int32_t> gone;
  for (const auto& entry : nodes_)
    if (entry.second->implementation == implementation) gone.push_back(entry.first);
  // Removing a parent may already have taken some of the collected children, hence the check for
  // each. Children of another implementation go with their parent too.
  for (int32_t f : gone)
    if (HasField(f)) RemoveField(f);
}

}  // namespace quadrel
