// The V2000 molfile reader. Every count and number that comes from the
// file is checked before it is used: a file that names an atom it does not
// have fails to read, as a bond to an atom beyond the atom count does.
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/molfile/molfile_reader.h"

#include "core/files/text_files.h"
#include "platform/byte_order.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/connected.h"
#include "sketch/model/grouping.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_fields.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/rgfile.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/molfile/sgroup_lines.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/model/no_structure_items.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/query3d/molfile3d.h"
#include "sketch/model/item_texts.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_output.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/geometry/scaling.h"
#include "sketch/view/display_units.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kExtMolfile = 33;
// Shared by the chiral flags and the R-logic object, whose data in the file give no position.
constexpr SkPoint kFlagPoint = {100, 500};

// Set when a caller has already taken the name line and stored it; ReadMolfileHeader then skips
// that line and clears the flag.
int g_firstLineRead = 0;
// While set, Finish adds the chiral flag without making a molecule group around it and the atoms.
int g_nestedRead = 0;

// The current line: at most 109 characters, room to fill it out to 80.
struct Line {
  char text[128];
};

// The union of the bounds of the sketch's items; false when it has none.
bool SketchBounds(Sketch* s, SkRect* out) {
  // The first item's bounds replace the output instead of joining it, so the output need not be
  // initialised; it stays untouched when the answer is false.
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    SkRect r;
    GetObjBounds(s, i, &r);
    *out = any ? SkUnionRect(*out, r) : r;
    any = true;
  }
  return any;
}

bool NextLine(FILE* f, Line* line) {
  char* state = GetMolfileReadState(nullptr);
  if (!ReadTextLine(f, line->text, kMolfileLineSize)) return false;
  // Copied before the cut check, since the missing-feature record takes its text from this shared
  // buffer. Callers pad their own copy later, so the shared one keeps the line as it was read.
  std::memcpy(state, line->text, std::strlen(line->text) + 1);
  // A title may be cut to the name buffer; a data line that lost its end
  // lost part of the structure, which the caller reports as features the
  // reader could not carry.
  if (LastTextLineWasCut() && GetMolfileStage() != kStageHeader)
    AddMolfileMissingFeatures(kMissingPropertyLine, kMissingLineCut);
  return true;
}

// Codes run downwards through zero: 1 is +3, 3 is +1, 5 is -1 and 7 is -3. Code 4 would give 0;
// ReadAtoms takes it as a radical instead.
int8_t ChargeOfCode(int32_t code) { return static_cast<int8_t>(4 - code); }

// Places atom a from molfile coordinates, or keeps the raw values of an
// atom out of range.
void PlaceAtom(Sketch* s, int32_t a, const double m[3], bool raw) {
  double v[3];
  // Raw values are a stopgap: the scale that brings them into range is known once all atoms have
  // been read, and ReadAtoms then places them again.
  if (raw) {
    v[0] = m[0];
    v[1] = m[1];
    v[2] = m[2];
  } else {
    ModelToSketchCoords(v, m);
  }
  SkSetAtomXYZ(s, a, v);
}

// The state of one read, whose steps ReadConnectionTable runs in the order of the blocks in the
// file. ReadCounts creates the sketch and the counts that bound the later loops, ReadAtoms fills
// the table that AtomIndex looks numbers up in, and Finish turns what the property lines staged
// into objects. A step that answers false leaves the sketch half built, for Fail to dispose of.
struct Reader {
  Reader(FILE* f, int fields, int threeD) : file(f), reactionFields(fields), is3D(threeD) {}
  FILE* file;
  int reactionFields;
  int is3D;
  Sketch* s = nullptr;
  // In order: atoms, bonds, atom-list lines, the chiral flag, text entries, reaction component
  // lines and property lines.
  int32_t aaa = 0, bbb = 0, lll = 0, ccc = 0, sss = 0, xxx = 0, mmm = 0;
  // True when the counts line has a version field; the property block then runs to "M  END" rather
  // than for mmm lines.
  bool versioned = false;
  std::vector<int32_t> atoms;  // atom number - 1 -> item
  // Entries of kRLogicEntrySize bytes laid end to end, which Finish copies into one table.
  std::vector<uint8_t> rlogic;  // staged R-logic entries
  int32_t rlogicCount = 0;
  bool sgroupLines = false;
  bool seen3D = false;

  // The Sgroup staging lives outside this object, so it is reset here too; otherwise lines staged
  // by a failed read would still be there for the next one.
  Sketch* Fail() {
    ResetSgroupStaging();
    if (s) DisposeSketch(s);
    s = nullptr;
    return nullptr;
  }

  // File numbers start at 1, so 0 (also what a blank field reads as) and numbers above aaa are
  // refused, and item is then left alone. Usable once ReadAtoms has filled the table.
  bool AtomIndex(int32_t number, int32_t* item) const {
    if (number < 1 || number > aaa) return false;
    *item = atoms[static_cast<size_t>(number - 1)];
    return true;
  }

  // A true answer has two forms: with v3000 set the whole structure has been read and no further
  // step may run; otherwise the sketch is ready for the atom block.
  bool ReadCounts(Line* line, Sketch** v3000) {
    SetMolfileStage(kStageCounts);
    SetMolfileV3000Error(0);
    if (!NextLine(file, line)) return false;
    FillLineOut(line->text, 39);
    // The two count fields must be made of digits and blanks, with at least two digits between
    // them. "  6  6" passes, "  6   " has one digit and fails, and " 12   " passes as 12 atoms and
    // no bonds.
    int digits = 0;
    for (int k = 0; k < 6; ++k) {
      char c = line->text[k];
      if (c >= '0' && c <= '9') ++digits;
      else if (c != ' ') return false;
    }
    if (digits < 2) return false;
    aaa = ReadIntField(line->text, 3);
    bbb = ReadIntField(line->text + 3, 3);
    if (aaa < 0 || bbb < 0) return false;
    // The version field decides how the property block ends.
    const char* version = line->text + 33;
    versioned = std::strspn(version, " ") < std::strlen(version);
    if (versioned && aaa == 0 && bbb == 0) {
      // The version field is six columns wide and "V3000" takes five, so one leading blank is
      // stepped over.
      const char* v = version[0] == ' ' ? version + 1 : version;
      if (StartsWithNoCase(v, "V3000")) {
        uint32_t missing = 0;
        int32_t error = 0;
        *v3000 = ReadSketchV3000(file, &missing, &error);
        // The V3000 body's lines are its engine's: the line is not known.
        AddMolfileMissingFeatures(missing, kMissingLineUnknown);
        if (*v3000) SetMolfileStage(kStageDone);
        else SetMolfileV3000Error(error != 0 ? error : -1);
        return *v3000 != nullptr;
      }
    }
    lll = ReadIntField(line->text + 6, 3);
    ccc = ReadIntField(line->text + 12, 3);
    sss = ReadIntField(line->text + 15, 3);
    xxx = ReadIntField(line->text + 18, 3);
    mmm = ReadIntField(line->text + 30, 3);
    // Set ahead of the checks below, so a rejection there is told apart from a line that was no
    // counts line at all.
    SetMolfileStage(kStageCountsTaken);
    if (lll < 0 || sss < 0 || xxx < 0) return false;
    if (ReadIntField(line->text + 27, 3) > 0) return false;  // intermediates
    // One item per atom and bond; a table can never hold more than the
    // sketch's item limit, so a huge count fails here, not in allocation.
    if (static_cast<int64_t>(aaa) + bbb > 0x7FFF0) return false;
    // The capacity is at least one, which leaves room for the placeholder item of an empty table.
    s = NewSketch(aaa + bbb > 0 ? aaa + bbb : 1);
    if (!s) return false;
    // An empty table gets a no-structure item that shows the registry number from the header, or a
    // fixed text when that is 0. It becomes item 0, where ReadProperties looks for it on an "M
    // REG" line.
    if (aaa == 0 && bbb == 0) {
      uint32_t reg = GetMolfileRegistryNumber();
      if (AddNoStructureObj(s, reg ? nullptr : "No-Structure", reg, {0, 0}) < 0) return false;
    }
    if (is3D) s->flags |= kSketch3DSource;
    // ReadComponents makes one group for each of these, so the limits below also bound how many
    // groups a file can ask for.
    s->reactantCount = ReadIntField(line->text + 21, 3);
    s->productCount = ReadIntField(line->text + 24, 3);
    if (s->reactantCount < 0 || s->productCount < 0 || s->reactantCount > 999 || s->productCount > 999)
      return false;
    return true;
  }

  bool ReadAtoms(Line* line) {
    SetMolfileStage(kStageAtoms);
    atoms.reserve(static_cast<size_t>(aaa));
    // The largest absolute coordinate on each axis among the out-of-range atoms, from which the
    // common scale is computed.
    double extent[3] = {0, 0, 0};
    bool outOfRange = false;
    for (int32_t i = 0; i < aaa; ++i) {
      if (!NextLine(file, line)) return false;
      // The last field read starts at column 66 and is three wide, so 70 columns cover them all.
      FillLineOut(line->text, 70);
      double m[3] = {ReadCoordField(line->text), ReadCoordField(line->text + 10), ReadCoordField(line->text + 20)};
      int32_t a = AddAtomObjXY(s, {0, 0});
      if (a < 0) return false;
      atoms.push_back(a);
      auto* rec = SkRec<SkAtom>(s, a);
      for (int k = 0; k < 3; ++k) rec->origCoords[k] = m[k];
      // An out-of-range atom is stored with its raw values and marked with a scratch flag, by
      // which the second pass below tells raw coordinates from converted ones.
      bool raw = IsOutsideModelRange(m[0], m[1], m[2]) != 0;
      if (raw) {
        s->items[a].flags |= kItemScratch800;
        for (int k = 0; k < 3; ++k) extent[k] = std::fmax(extent[k], std::fabs(m[k]));
        outOfRange = true;
      }
      PlaceAtom(s, a, m, raw);
      rec = SkRec<SkAtom>(s, a);
      const char* t = line->text;
      rec->msdif = static_cast<int8_t>(ReadIntField(t + 34, 2));
      int32_t chg = ReadIntField(t + 36, 3);
      // Code 4 marks a radical, not a charge. Code 0 and codes outside 1 to 7 leave both fields as
      // they were created.
      if (chg == 4) rec->rad = 2;
      else if (chg >= 1 && chg <= 7) rec->chg = ChargeOfCode(chg);
      int32_t h = ReadIntField(t + 42, 3);
      if (ReadIntField(t + 45, 3) & 1) rec->flags |= kAtomStereoCare;
      int32_t valence = ReadIntField(t + 48, 3);
      // A valence outside 0 to 15 is ignored and does not fail the read.
      if (valence >= 0 && valence <= 15) rec->valence = static_cast<uint8_t>(valence);
      // The H field holds the wanted count plus one, so 1 means explicitly no hydrogens, while 0
      // means nothing was asked.
      if (ReadIntField(t + 51, 3) == 1 || h == 1) rec->flags |= kAtomH0;
      if (reactionFields) {
        // The file counts components from 0; the atom's field from 1 (0 is
        // no component), as the writer takes it back.
        int32_t number = ReadIntField(t + 57, 3);
        if (number >= 0 && number < 255) SkAtomSetComponentNumber(rec, number + 1);
      }
      int32_t map = ReadIntField(t + 60, 3);
      if (map > 0) rec->aamapNum = map;
      int32_t invret = ReadIntField(t + 63, 3);
      SkAtomSetField(&rec->flags, kAtomShiftRxnStereo, 3, static_cast<uint32_t>(invret) & 3);
      if (ReadIntField(t + 66, 3) & 1) rec->flags |= kAtomExactChange;
      char symbol[4];
      ReadSymbolField(t + 31, symbol);
      int32_t element = SymbolToAtomicNumber(symbol);
      // An unknown symbol does not fail the read: the atom becomes X, or carbon when the element
      // table has no X, and the loss is recorded. A star gets its own bit so it can be reported
      // apart from other symbols.
      if (element <= 0) {
        int32_t x = SymbolToAtomicNumber("X");
        element = x > 0 ? x : kElemCarbon;
        AddMolfileMissingFeatures(symbol[0] == '*' ? kMissingStarSymbol : kMissingSymbol);
      }
      rec->element = element;
      // One entry for each atom, in step with the atoms table. A field of 3 stores 2 hydrogens; 0
      // and 1 store -1 and 0, which AddHydrogens skips.
      hydrogens.push_back(h - 1);
    }
    MarkSketchAsModel(s);
    // One atom out of range makes the whole structure scale, because shrinking the outliers alone
    // would shift them against the rest. Atoms already placed are converted back to model
    // coordinates first, so the scale is applied in the same space for all.
    if (outOfRange) {
      double scale[3];
      ComputeModelScale(extent[0], extent[1], extent[2], scale);
      for (int32_t a : atoms) {
        double m[3];
        if (s->items[a].flags & kItemScratch800) {
          // Cleared as soon as it has been used, so the scratch bit does not stay on the finished
          // item.
          s->items[a].flags &= ~kItemScratch800;
          for (int k = 0; k < 3; ++k) m[k] = SkRec<SkAtom>(s, a)->origCoords[k];
        } else {
          double v[3];
          SkGetAtomXYZ(s, a, v);
          SketchToModelCoords(m, v);
        }
        for (int k = 0; k < 3; ++k) m[k] *= scale[k];
        PlaceAtom(s, a, m, false);
      }
      // Tells ReadConnectionTable that the structure may need moving into view.
      movedIntoRange = true;
    }
    return true;
  }

  bool ReadBonds(Line* line) {
    SetMolfileStage(kStageBonds);
    for (int32_t k = 0; k < bbb; ++k) {
      if (!NextLine(file, line)) return false;
      FillLineOut(line->text, 30);
      const char* t = line->text;
      int32_t a1, a2;
      // Both ends are checked before the bond is made, so no bond ever refers to an atom the table
      // lacks.
      if (!AtomIndex(ReadIntField(t, 3), &a1) || !AtomIndex(ReadIntField(t + 3, 3), &a2)) return false;
      int32_t type = ReadIntField(t + 6, 3);
      if (type < 0 || type > 10) return false;
      int32_t stereo = ReadIntField(t + 9, 3) & 7;
      // The type is at most 10 and fits the low four bits, with the stereo code above it: type 1
      // with stereo 6 is 1 | 96 = 97.
      int32_t b = AddBondObj(s, type | stereo << 4, a1, a2);
      if (b < 0) return false;
      auto* rec = SkRec<SkBond>(s, b);
      uint32_t topology = static_cast<uint32_t>(ReadIntField(t + 15, 3)) & 7;
      int32_t centre = ReadIntField(t + 18, 3);
      // The old bits are masked out first, because the word also holds the type and stereo given
      // to AddBondObj.
      rec->typeWord = (rec->typeWord & ~(7u << kBondShiftQueryTopology)) | topology << kBondShiftQueryTopology;
      // The field is four bits wide, so -1 is stored as 15, all bits set; other values keep their
      // low four bits.
      uint32_t c = centre == -1 ? 15u : static_cast<uint32_t>(centre) & 0xF;
      rec->typeWord = (rec->typeWord & ~(0xFu << kBondShiftRxnCenter)) | c << kBondShiftRxnCenter;
    }
    return true;
  }

  bool ReadAtomLists(Line* line) {
    SetMolfileStage(kStageAtomLists);
    for (int32_t k = 0; k < lll; ++k) {
      if (!NextLine(file, line)) return false;
      FillLineOut(line->text, 80);
      const char* t = line->text;
      int32_t a;
      if (!AtomIndex(ReadIntField(t, 3), &a)) return false;
      // A count of 0 or less fails the read, while one larger than the line can hold is cut by the
      // loop below: entry 16 ends at column 78, entry 17 would need 82.
      int32_t n = ReadIntField(t + 6, 4);
      if (n <= 0) return false;
      if (!SkNewAtomList(s, a)) return false;
      SkRec<SkAtom>(s, a)->element = (t[4] == 'T' || t[4] == 't') ? kElemNotList : kElemList;
      // A line holds at most 17 entries of four columns.
      for (int32_t e = 0; e < n && 10 + 4 * e + 4 <= 80; ++e) SkAddAtomListElement(s, a, ReadIntField(t + 10 + 4 * e, 4));
    }
    return true;
  }

  // Builds the reaction's layout: one group for each component, reactants first, then the pluses
  // and arrows between them, then the atoms moved into their groups.
  bool ReadComponents(Line* line) {
    SetMolfileStage(kStageComponents);
    // Without component lines no groups are made, and Finish deals with the chiral flag instead.
    if (xxx <= 0) return true;
    int32_t n = s->reactantCount + s->productCount;
    std::vector<int32_t> groups;
    // All groups exist before the first line is read, because a plus or an arrow is linked to the
    // groups on both its sides.
    for (int32_t k = 0; k < n; ++k) {
      int32_t g = AddChildSketchObj(s, nullptr);
      if (g < 0) return false;
      SetMolType(s, g, kMolTypeNesting);
      groups.push_back(g);
    }
    for (int32_t k = 0; k < xxx; ++k) {
      if (!NextLine(file, line)) return false;
      FillLineOut(line->text, 43);
      const char* t = line->text;
      int32_t kind = ReadIntField(t, 3);
      SkPoint p[2] = {{ReadHundredthsField(t + 3), ReadHundredthsField(t + 13)},
                      {ReadHundredthsField(t + 23), ReadHundredthsField(t + 33)}};
      SegmentFromMolfileHundredths(p);
      int32_t before = k >= 1 && k - 1 < n ? groups[static_cast<size_t>(k - 1)] : -1;
      int32_t after = k < n ? groups[static_cast<size_t>(k)] : -1;
      if (kind == 1) {
        // A plus takes its corner from the first point alone and gets a fixed box of 100 by 100;
        // an arrow uses both points. Lines of another kind are read and make no object.
        SkRect r = {p[0].x, p[0].y, p[0].x + 100, p[0].y + 100};
        if (AddRxnPlusObj(s, before, after, &r) < 0) return false;
      } else if (kind == 2) {
        SkRect r = {p[0].x, p[0].y, p[1].x, p[1].y};
        if (AddRxnArrowObj(s, before, after, &r) < 0) return false;
      }
    }
    // Atoms join the component their number names; one naming none stays
    // where it is.
    for (int32_t a : atoms) {
      // Stored component numbers count from 1, so an atom without one comes out as -1 and fails
      // the test below.
      int32_t c = SkAtomComponentNumber(SkRec<SkAtom>(s, a)) - 1;
      if (c >= 0 && c < n) SetObjMolIndex(s, a, groups[static_cast<size_t>(c)]);
    }
    // Each component gets a flag of its own here; Finish adds none when there are component lines.
    if (ccc) {
      for (int32_t g : groups) {
        int32_t f = AddChiralObj(s, kFlagPoint.x, kFlagPoint.y);
        if (f < 0) return false;
        SetObjMolIndex(s, f, g);
      }
      s->flags |= kSketchChiral;
    }
    return true;
  }

  // Each entry takes two lines, the position and then the text.
  bool ReadTexts(Line* line) {
    SetMolfileStage(kStageTexts);
    for (int32_t k = 0; k < sss; ++k) {
      if (!NextLine(file, line)) return false;
      FillLineOut(line->text, 20);
      double m[3] = {ReadCoordField(line->text), ReadCoordField(line->text + 10), 0}, v[3];
      ModelToSketchCoords(v, m);
      if (!NextLine(file, line)) return false;
      // Cuts the text to 80 characters; in a shorter line this byte lies beyond the end and
      // changes nothing.
      line->text[80] = 0;
      // Both lines have been consumed by now, so skipping an empty text keeps the following
      // entries aligned.
      if (!line->text[0]) continue;
      EditTextHandle text = EditTextFromStr(line->text);
      if (!text) return false;
      int32_t x = static_cast<int32_t>(v[0]), y = static_cast<int32_t>(v[1]);
      // The box is estimated at 60 units a character and 120 high, so ten characters give a width
      // of 600.
      SkRect r = {x, y, x + 60 * static_cast<int32_t>(std::strlen(line->text)), y + 120};
      if (AddTextObj(s, r, text) < 0) {
        // The handle still belongs to this method when no object took it.
        EditTextDelete(text);
        return false;
      }
    }
    return true;
  }

  // An atom-value list; false fails the read.
  // "M  LIN": one to four link nodes (atom, repeat count, the two
  // neighbours); a line with a bad count or atom number is ignored, and a
  // link node whose neighbours are not bonded to its atom is not made.
  void ReadLinkNodes(const char* t) {
    // An entry is 16 columns wide: the atom at 9, the repeat count at 13 and the neighbours at 17
    // and 21, so the second entry starts at 25. Four entries end at column 73, within the padded
    // line.
    int32_t n = ReadIntField(t + 6, 3);
    if (n < 1 || n > 4) return;
    struct Entry {
      int32_t atom, repeat, first, second;
    };
    // Entries are gathered first and made afterwards, so a bad number late in the line leaves no
    // link node from its start.
    std::vector<Entry> entries;
    for (int32_t k = 0; k < n; ++k) {
      Entry e{};
      e.repeat = ReadIntField(t + 13 + 16 * k, 4);
      if (!AtomIndex(ReadIntField(t + 9 + 16 * k, 4), &e.atom) ||
          !AtomIndex(ReadIntField(t + 17 + 16 * k, 4), &e.first) ||
          !AtomIndex(ReadIntField(t + 21 + 16 * k, 4), &e.second))
        return;
      entries.push_back(e);
    }
    for (const Entry& e : entries) MakeLinkNode(s, e.atom, e.first, e.second, e.repeat);
  }

  // Reads the property lines that pair atoms with values, eight columns a pair from column 10. The
  // name must be in upper case, as it is compared exactly. A bad count, atom number or value fails
  // the read; pairs already stored go with the disposed sketch.
  bool ReadValueList(const char* t, const char* name, bool* cleared) {
    int32_t n = ReadIntField(t + 6, 3);
    if (n < 1 || n > 8) return false;
    // The first CHG, RAD or ISO line replaces what the atom block said about that property for all
    // atoms, and later lines of the same kind add to it. If the block charges atom 2 and the line
    // names atom 5 alone, atom 2 ends up neutral. The other kinds pass null and clear nothing.
    if (cleared && !*cleared) {
      *cleared = true;
      for (int32_t a : atoms) {
        auto* r = SkRec<SkAtom>(s, a);
        if (name[0] == 'C') r->chg = 0;
        else if (name[0] == 'R') r->rad = 0;
        else r->msdif = 0;
      }
    }
    for (int32_t k = 0; k < n; ++k) {
      int32_t a;
      if (!AtomIndex(ReadIntField(t + 10 + 8 * k, 4), &a)) return false;
      int32_t v = ReadIntField(t + 14 + 8 * k, 4);
      auto* r = SkRec<SkAtom>(s, a);
      if (!std::strcmp(name, "CHG")) {
        if (v < -15 || v > 15) return false;
        r->chg = static_cast<int8_t>(v);
      } else if (!std::strcmp(name, "RAD")) {
        if (v < 0 || v > 3) return false;
        r->rad = static_cast<uint8_t>(v);
      } else if (!std::strcmp(name, "ISO")) {
        // The line gives an absolute mass and the record keeps the difference from the nominal
        // one: carbon 13 is stored as 1.
        int32_t d = v - GetElementNominalMass(r->element);
        if (d < -19 || d > 12) return false;
        // A mass equal to the nominal one is stored as -19, because 0 is the cleared state and the
        // explicit label would be lost.
        r->msdif = static_cast<int8_t>(d == 0 ? -19 : d);
      } else if (!std::strcmp(name, "RBC")) {
        if (v < -2 || v > 4) return false;
        r->rbcount = static_cast<int8_t>(v);
      } else if (!std::strcmp(name, "SUB")) {
        if (v < -2 || v > 6) return false;
        r->substcount = static_cast<int8_t>(v);
      } else if (!std::strcmp(name, "UNS")) {
        if (v < -2 || v > 6) return false;
        if (v & 1) r->flags |= kAtomUnsat;
        else r->flags &= ~kAtomUnsat;
      } else if (!std::strcmp(name, "RGP")) {
        if (v < 1 || v > 32) return false;
        // The pair is ignored on an atom that is not an R-group. The list is made on first use and
        // then extended, so an atom named twice collects both numbers.
        if (r->element == kElemRGroup) {
          if (!r->list && !SkNewAtomList(s, a)) return false;
          SkAddAtomListElement(s, a, v);
        }
      } else if (!std::strcmp(name, "APO")) {
        if (v < 1 || v > 3) return false;
        // Values 1 to 3 fit the two-bit field as they are.
        SkAtomSetField(&r->flags, kAtomShiftRGroupAtch, 3, static_cast<uint32_t>(v));
        SetDefaultArrowheads(s, a);
      }
    }
    return true;
  }

  // The line takes as many members as its columns hold, not only the five
  // of the atom-list block: an rxnfile component is always written in the
  // short form, and a list of six or more travels in this line alone.
  void ReadAtomListLine(const char* t) {
    int32_t a;
    int32_t n = ReadIntField(t + 10, 3);
    // A malformed line is ignored here, unlike in the atom-list block, where it fails the read.
    if (!AtomIndex(ReadIntField(t + 7, 3), &a) || n < 1 || n > kAtomListLineMembers) return;
    SkRec<SkAtom>(s, a)->element = t[14] == 'T' ? kElemNotList : kElemList;
    // The atom may already have a list from the atom-list block; this line replaces it, where
    // adding to it would repeat the members.
    SkFreeAtomList(SkRec<SkAtom>(s, a));
    if (!SkNewAtomList(s, a)) return;
    for (int32_t k = 0; k < n; ++k) {
      char symbol[4];
      // Member 15, the last one allowed, starts at column 76 and ends with the padded line.
      // Symbols the element table does not know are left out.
      ReadSymbolField(t + 16 + 4 * k, symbol);
      int32_t e = SymbolToAtomicNumber(symbol);
      if (e > 0) SkAddAtomListElement(s, a, e);
    }
  }

  void ReadAttachOrder(const char* t) {
    int32_t a;
    if (!AtomIndex(ReadIntField(t + 7, 3), &a)) return;
    int32_t n1 = ReadIntField(t + 14, 3), o1 = ReadIntField(t + 18, 3);
    int32_t n2 = ReadIntField(t + 22, 3), o2 = ReadIntField(t + 26, 3);
    // The neighbours are sorted by their order values, and the flag is set when that order runs
    // against the atom numbers. With neighbour 5 first and neighbour 3 second, 3 < 5 sets it; 3
    // then 5 does not.
    int32_t first = o1 <= o2 ? n1 : n2, second = o1 <= o2 ? n2 : n1;
    if (second < first) SkRec<SkAtom>(s, a)->flags |= kAtomAtchOrder;
  }

  // Stages one entry for Finish. Blank if-then and rest-H fields read as 0, and a line without a
  // positive group number is dropped.
  void ReadRLogic(const char* t) {
    int32_t group = ReadIntField(t + 10, 3);
    if (group <= 0) return;
    uint8_t e[kRLogicEntrySize] = {};
    voka::PutLE32(e + kRLogicNumber, static_cast<uint32_t>(group));
    voka::PutLE32(e + kRLogicIfThen, static_cast<uint32_t>(ReadIntField(t + 14, 3)));
    voka::PutLE32(e + kRLogicRestH, static_cast<uint32_t>(ReadIntField(t + 18, 3)));
    char occurrence[64] = {};
    // At most 59 characters go into a zeroed buffer of 64, so the copy stays terminated.
    if (std::strlen(t) > 22) std::strncpy(occurrence, t + 22, 59);
    TrimSpaces(occurrence);
    // A blank occurrence stands for "> 0", meaning at least one.
    if (!occurrence[0]) std::strcpy(occurrence, "> 0");
    std::memcpy(e + kRLogicOccurrence, occurrence, std::strlen(occurrence) + 1);
    rlogic.insert(rlogic.end(), e, e + kRLogicEntrySize);
    ++rlogicCount;
  }

  bool ReadProperties(Line* line) {
    SetMolfileStage(kStageProperties);
    bool clearedChg = false, clearedRad = false, clearedIso = false;
    // A versioned file must reach "M  END", and running out of lines first fails the read.
    // Otherwise exactly mmm lines are taken, which is why branches that read a further line also
    // raise the count.
    for (int32_t count = 0; versioned || count < mmm; ++count) {
      if (!NextLine(file, line)) return false;
      char* t = line->text;
      if (StartsWithNoCase(t, "M  END")) {
        if (versioned) break;
        continue;
      }
      // Measured before padding, because ReadSgroupLine is handed the line's real length and it
      // can no longer be seen afterwards.
      size_t given = std::strlen(t);
      FillLineOut(t, 80);
      if (StartsWithNoCase(t, "A  ") || StartsWithNoCase(t, "V  ")) {
        bool alias = t[0] == 'A' || t[0] == 'a';
        int32_t a;
        if (!AtomIndex(ReadIntField(t + 3, 3), &a)) return false;
        char text[kMolfileLineSize + 8];
        // An alias has its text on the next line, while a value has it on the same line from
        // column 7. Reading the next line overwrites the buffer behind t, so the atom number is
        // taken first.
        if (alias) {
          if (!NextLine(file, line)) return false;
          ++count;
          std::strcpy(text, line->text);
        } else {
          std::strcpy(text, t + 7);
        }
        TrimSpaces(text);
        if (alias) SkSetAtomAlias(s, a, text);
        else SkSetAtomValueText(s, a, text);
      } else if (StartsWithNoCase(t, "G  ")) {
        // The text line after a "G" line is consumed and dropped; left in place, it would be
        // parsed as a property line.
        if (!NextLine(file, line)) return false;
        ++count;
      } else if (StartsWithNoCase(t, "M  CHG")) {
        if (!ReadValueList(t, "CHG", &clearedChg)) return false;
      } else if (StartsWithNoCase(t, "M  RAD")) {
        if (!ReadValueList(t, "RAD", &clearedRad)) return false;
      } else if (StartsWithNoCase(t, "M  ISO")) {
        if (!ReadValueList(t, "ISO", &clearedIso)) return false;
      } else if (StartsWithNoCase(t, "M  RBC") || StartsWithNoCase(t, "M  SUB") || StartsWithNoCase(t, "M  UNS") ||
                 StartsWithNoCase(t, "M  RGP") || StartsWithNoCase(t, "M  APO")) {
        // The line was matched without regard to case, but ReadValueList compares names exactly.
        char name[4] = {static_cast<char>(std::toupper(t[3])), static_cast<char>(std::toupper(t[4])),
                        static_cast<char>(std::toupper(t[5])), 0};
        if (!ReadValueList(t, name, nullptr)) return false;
      } else if (StartsWithNoCase(t, "M  LOG")) {
        ReadRLogic(t);
      } else if (StartsWithNoCase(t, "M  LIN")) {
        ReadLinkNodes(t);
      } else if (StartsWithNoCase(t, "M  $3D")) {
        // A second 3D block fails the read.
        if (seen3D) return false;
        seen3D = true;
        // The count goes in by address so that the lines taken there can be counted against mmm.
        if (!Read3DMolfileLines(s, file, ReadIntField(t + 6, 3), &count)) return false;
      } else if (StartsWithNoCase(t, "M  ALS")) {
        ReadAtomListLine(t);
      } else if (StartsWithNoCase(t, "M  REG")) {
        uint32_t reg = static_cast<uint32_t>(std::strtoul(t + 7, nullptr, 10));
        SetMolfileRegistryNumber(reg);
        // The placeholder was made with the number from the header, so a number given here has to
        // be passed on to it.
        if (reg && s->itemCount > 0 && s->items[0].type == kObjNoStruct) SetNoStructureRegistryNumber(s, 0, reg);
      } else if (StartsWithNoCase(t, "M  AAL")) {
        ReadAttachOrder(t);
      } else {
        int unknown = 0;
        // The catch-all for lines no branch above knows. A refused line, or an accepted one with a
        // part that was not understood, is recorded as a missing feature and the read goes on.
        if (ReadSgroupLine(s, t, aaa, bbb, &unknown, given)) sgroupLines = true;
        else AddMolfileMissingFeatures(kMissingPropertyLine);
        if (unknown) AddMolfileMissingFeatures(kMissingPropertyLine);
      }
    }
    return true;
  }

  // The hydrogens the atom block's H field asks for, placed as the editing
  // geometry sprouts new bonds.
  bool AddHydrogens() {
    // Runs over the file's atoms by position. The new atoms are not entered in the atoms table, so
    // the numbers used by later property lines still find the file's own atoms.
    for (size_t k = 0; k < hydrogens.size(); ++k) {
      if (hydrogens[k] < 1) continue;
      int32_t before = s->itemCount;
      AddExplicitHydrogens(s, atoms[k], hydrogens[k]);
      // A hydrogen is two items, an atom and its bond: asking for 3 must add at least 6, and fewer
      // means the sketch could not take them.
      if (s->itemCount - before < 2 * hydrogens[k]) return false;
    }
    return true;
  }

  // Turns what the property lines staged into objects once they have all been read, then contracts
  // superatoms and multiple groups, selects the items and marks the read as complete.
  bool Finish() {
    if (sgroupLines) BuildStagedSgroups(s);
    // Component lines have already given each group its flag. Here the atoms and the flag go into
    // one new group, unless the read is nested.
    if (ccc && xxx <= 0) {
      int32_t flag = AddChiralObj(s, kFlagPoint.x, kFlagPoint.y);
      if (flag >= 0 && !g_nestedRead) {
        int32_t g = AddChildSketchObj(s, nullptr);
        if (g >= 0) {
          for (int32_t a : atoms) SetObjMolIndex(s, a, g);
          SetObjMolIndex(s, flag, g);
          s->flags |= kSketchChiral;
        }
      }
    }
    if (rlogicCount > 0) {
      QELGlobalHandle table = qelGlobalAlloc(static_cast<int32_t>(rlogic.size()));
      if (table) {
        std::memcpy(QELGlobalLock(table), rlogic.data(), rlogic.size());
        QELGlobalUnlock(table);
        // The table is freed here only when the object could not be made; after success it belongs
        // to the object.
        if (AddRLogicObj(s, kFlagPoint.x, kFlagPoint.y, rlogicCount, table) < 0) qelGlobalFree(table);
      }
    }
    if (SkMolFileHadMissingFeatures(kMissingStarSymbol | kMissingSymbol)) CompactSketch(s, 1);
    ContractUnexpandedSuperatoms(s);
    ContractMulSgroups(s, 0);
    SketchObjOp(s, kOpOrFlags, 0, kItemSelected, 1, 0);
    SetMolfileStage(kStageDone);
    // Empties the shared line buffer, so that after a complete read no line is left in it.
    GetMolfileReadState(nullptr)[0] = 0;
    return true;
  }

  std::vector<int32_t> hydrogens;
  bool movedIntoRange = false;
};

}  // namespace

void SetMolfileNestedRead(int on) { g_nestedRead = on ? 1 : 0; }
void SetMolfileFirstLineRead(int on) { g_firstLineRead = on ? 1 : 0; }

// Runs the reader's steps and answers a sketch the caller owns, or null. Features are cleared
// first, so what is recorded afterwards belongs to this read. Hydrogens are sprouted before the
// sketch is finalised and its rings perceived; the components, texts and properties follow on that
// structure.
Sketch* ReadConnectionTable(FILE* file, int reactionFields, int is3D) {
  ClearMolfileMissingFeatures();
  Reader r(file, reactionFields, is3D);
  Line line;
  Sketch* v3000 = nullptr;
  if (!r.ReadCounts(&line, &v3000)) return r.Fail();
  // The V3000 reader built this sketch itself, so none of the V2000 steps apply and the reader
  // object holds nothing to dispose of.
  if (v3000) return v3000;
  if (!r.ReadAtoms(&line) || !r.ReadBonds(&line) || !r.ReadAtomLists(&line) || !r.AddHydrogens()) return r.Fail();
  FinalizeReadSketch(r.s);
  PerceiveRings(r.s, 0);
  if (!r.ReadComponents(&line) || !r.ReadTexts(&line) || !r.ReadProperties(&line) || !r.Finish()) return r.Fail();
  // Without a window (a procedure-language reader) the sketch stays where
  // it was read.
  if (r.movedIntoRange && GetSketchWindow()) {
    // Shrunk into range, the structure sits at the range's edge: it is
    // brought where the window shows it, and fitted when still too large.
    PlaceImportedSketch(r.s);
    // The structure has just been moved, so its bounds are brought up to date before they are
    // compared with the visible area.
    RecalcChangedBounds(r.s);
    SkRect visible, bounds;
    GetVisibleSketchRect(&visible);
    if (SketchBounds(r.s, &bounds) &&
        (bounds.left < visible.left || bounds.top < visible.top || bounds.right > visible.right ||
         bounds.bottom > visible.bottom))
      FitSketchToWindow(r.s);
  }
  return r.s;
}

// Reads the name, program and comment lines, and answers 0 when the file ends before the third.
// The registry number must be set before the counts line, because an empty table uses it at once.
int ReadMolfileHeader(FILE* file, int* is3D) {
  Line line;
  if (is3D) *is3D = 0;
  if (!g_firstLineRead) {
    if (!NextLine(file, &line)) return 0;
    SetMolfileName(line.text);
  }
  // Good for one header only; the next one reads its own name line.
  g_firstLineRead = 0;
  if (!NextLine(file, &line)) return 0;
  if (is3D && ContainsNoCase(line.text, "3D")) *is3D = 1;
  uint32_t reg = 0;
  // The registry number sits in columns 46 to 51, so a line under 47 characters has none and the
  // number becomes 0. The zeroed seventh byte ends the digits.
  if (std::strlen(line.text) >= 47) {
    char field[7] = {};
    std::memcpy(field, line.text + 46, strnlen(line.text + 46, 6));
    reg = static_cast<uint32_t>(std::strtoul(field, nullptr, 10));
  }
  SetMolfileRegistryNumber(reg);
  char comment[kMolfileLineSize + 8];
  if (!NextLine(file, &line)) return 0;
  std::strcpy(comment, line.text);
  TrimSpaces(comment);
  SetMolfileComment(comment);
  // Trimmed through a local copy, because the getter answers the stored buffer as constant text.
  // Done for a name the caller supplied as well.
  char name[kMolfileLineSize + 8];
  std::strcpy(name, GetMolfileName());
  TrimSpaces(name);
  SetMolfileName(name);
  return 1;
}

Sketch* ReadMolfileRecord(FILE* file, int reactionFields) {
  SetMolfileStage(kStageHeader);
  int is3D = 0;
  Sketch* s = ReadMolfileHeader(file, &is3D) ? ReadConnectionTable(file, reactionFields, is3D) : nullptr;
  // A failed read leaves no name or comment behind; the stage is kept, so the caller can tell how
  // far it came.
  if (!s) {
    SetMolfileName("");
    SetMolfileComment("");
  }
  return s;
}

// Gives a freshly read sketch the molecule groups of a drawing. It takes ownership of s: the
// answer is s itself or a new sketch holding it, and on null s has been disposed of.
Sketch* WrapReadSketch(Sketch* s) {
  if (!s) return nullptr;
  // Undoes, through all levels, the selection Finish made.
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1);
  bool sgroups = FindNextObjOfType(s, kObjSgroup, 0) >= 0 || FindNextObjOfType(s, kObjDataSgroup, 0) >= 0;
  bool groups = FindNextObjOfType(s, kObjMolGroup, 0) >= 0;
  Sketch* result = s;
  // A single connected structure without groups or Sgroups becomes the one child of a new sketch.
  // Otherwise the fragments are grouped within s, unless it already has groups.
  if (!sgroups && !groups && !HasUnconnectedItems(s)) {
    result = NewSketch(1);
    // When the child could not be added, both sketches still belong to this function and both are
    // disposed of.
    if (!result || AddChildSketchObj(result, s) < 0) {
      if (result) DisposeSketch(result);
      DisposeSketch(s);
      return nullptr;
    }
  } else if (!groups && !GroupSketchFragments(s)) {
    DisposeSketch(s);
    return nullptr;
  } else {
    // The fragments of one 3D model stay one model.
    GatherMoleculeGroups(s);
  }
  RelayoutReadResidues(result, 0);
  return result;
}

// The first line decides the kind of file: "$QEL" anywhere in it means an RG-file, otherwise it is
// already the molfile's name line. An empty file also clears the name and comment left by an
// earlier read.
Sketch* ReadMolfileStream(FILE* file, int wrap) {
  Line line;
  // Set before the first line is read, because NextLine reports a cut line as a lost feature at
  // any other stage, and a long title is not one.
  SetMolfileStage(kStageHeader);
  // Lines are counted from the molfile's first.
  SetTextLinesRead(0);
  if (!NextLine(file, &line)) {
    SetMolfileName("");
    SetMolfileComment("");
    return nullptr;
  }
  SetMolfileName(line.text);
  Sketch* s = nullptr;
  if (ContainsNoCase(line.text, "$QEL")) {
    s = ReadRGfileBody(file);
    return s;  // an RG-file comes back laid out in its own groups
  }
  g_firstLineRead = 1;
  s = ReadMolfileRecord(file, 0);
  g_firstLineRead = 0;
  if (!s) return nullptr;
  return wrap ? WrapReadSketch(s) : s;
}

// For a caller that has consumed the first line itself: that line counts as read, so later line
// numbers still start from the top of the data. The sketch comes back without the molecule groups
// WrapReadSketch would add.
Sketch* ReadCtfileAfterLine(FILE* file, const char* line1) {
  SetMolfileName(line1);
  SetTextLinesRead(1);
  if (ContainsNoCase(line1 ? line1 : "", "$QEL")) return ReadRGfileBody(file);
  g_firstLineRead = 1;
  Sketch* s = ReadMolfileRecord(file, 0);
  g_firstLineRead = 0;
  return s;
}

Sketch* ReadMolFileInDir(const char* name, int32_t directoryCode) {
  if (!name) return nullptr;
  FILE* f = QELOpenAsciiFile(name, "r", kExtMolfile, directoryCode);
  // The extension is tried when the name as given does not open and has no dot anywhere: "a" is
  // retried as "a.mol", "a.b" is not.
  if (!f && !std::strchr(name, '.')) {
    std::string withExtension = std::string(name) + ".mol";
    f = QELOpenAsciiFile(withExtension.c_str(), "r", kExtMolfile, directoryCode);
  }
  if (!f) return nullptr;
  g_firstLineRead = 0;
  Sketch* s = ReadMolfileStream(f, 1);
  QELCloseAsciiFile(f);
  return s;
}

// Looks for a residue atom among the items passing the filter and one level down in their child
// sketches, where the filter is not applied again. One is enough to rebuild the Sgroups of the
// whole sketch; without any, the sketch stays untouched.
void RelayoutReadResidues(Sketch* s, uint32_t filter) {
  if (!s) return;
  bool residue = false;
  for (int32_t i = 0; i < s->itemCount && !residue; ++i) {
    if (!s->items[i].rec || !SkPassesFilter(s->items[i].flags, filter)) continue;
    if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue) residue = true;
    if (Sketch* c = GetObjChildSketch(s, i)) {
      for (int32_t j = 0; j < c->itemCount && !residue; ++j)
        if (c->items[j].type == kObjAtom && c->items[j].rec && SkRec<SkAtom>(c, j)->element == kElemResidue)
          residue = true;
    }
  }
  if (residue) RebuildSgroupsFromBrackets(s, 0);
}
