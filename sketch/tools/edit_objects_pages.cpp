// Page choice and the edit command's text of the Edit Objects dialog.
#include "sketch/tools/edit_objects_pages.h"

#include "sketch/chem/dialogs/atom_page.h"
#include "sketch/chem/dialogs/bond_page.h"
#include "sketch/chem/dialogs/bracket_page.h"
#include "sketch/chem/dialogs/data_page.h"
#include "sketch/chem/dialogs/rgroup_dialogs.h"
#include "sketch/chem/dialogs/rlogic_page.h"
#include "sketch/query3d/page3d.h"
#include "sketch/residues/sequence_pages.h"
#include "sketch/tools/group_selection.h"
#include "sketch/tools/nostruct_page.h"
#include "sketch/tools/style_page.h"
#include "sketch/view/arrow_page.h"

namespace {

// The Query Bond page is never shown; its slot answers only the page
// change, with 1.
int32_t QueryBondPageProc(QELEvent* event, int32_t) { return event && event->message == 1196 ? 1 : 0; }

// The adapters give procedures that take just the event the two-argument signature the table
// needs, and drop the variant. RGroupPage, RLogicPage and NoStructurePage instead turn it into a
// flag that is set when the run creates that page's own kind of object.
int32_t AtomPage(QELEvent* event, int32_t) { return AtomPageProc(event); }
int32_t QueryAtomPage(QELEvent* event, int32_t) { return QueryAtomPageProc(event); }
int32_t BondPage(QELEvent* event, int32_t) { return BondPageProc(event); }
// The creation commands show the R-group pages alone: they make a new
// definition or R-logic item instead of editing the selected one.
int32_t RGroupPage(QELEvent* event, int32_t variant) { return RGroupPageProc(event, variant == kCreateRGroup); }
int32_t RLogicPage(QELEvent* event, int32_t variant) { return RLogicPageProc(event, variant == kCreateRLogic); }
int32_t StylePage(QELEvent* event, int32_t) { return StylePageEvent(event); }
int32_t Page3D(QELEvent* event, int32_t) { return Edit3DPageProc(event); }
int32_t NoStructurePage(QELEvent* event, int32_t variant) {
  return NoStructPageEvent(event, variant == kCreateNoStructure ? 1 : 0);
}
int32_t BracketPage(QELEvent* event, int32_t) { return BracketPageProc(event); }
int32_t DataPage(QELEvent* event, int32_t) { return DataPageProc(event); }
int32_t ArrowPage(QELEvent* event, int32_t) { return ArrowPageProc(event); }

// Indexed by EditObjectsPage, so the order here must follow the enum. The table is not const
// because SetEditObjectsPageProcForTest writes to it.
EditObjectsPageProc g_pages[kEditObjectsPageCount] = {
    AtomPage, QueryAtomPage, BondPage,   QueryBondPageProc, FontPageEvent,          ArrowPage,   StylePage,
    Page3D,   RGroupPage,    RLogicPage, NoStructurePage,   SequenceObjectPageProc, BracketPage, DataPage};

// Parallel to g_pages. The ids run from 2052 to 2063 and then jump to 2082 for the bracket page,
// so an id cannot be computed as 2052 plus the page number.
constexpr int32_t kTemplates[kEditObjectsPageCount] = {2052, 2053, 2054, 2055, 2056, 2057, 2058,
                                                       2059, 2060, 2061, 2062, 2063, 2082, 2083};

// The page must be 0 to 31: shifting by a negative count is undefined, which is why `usable` tests
// p >= 0 before calling this.
constexpr uint32_t Bit(int32_t page) { return 1u << page; }

}  // namespace

// A null procedure empties the slot, and later choices then leave the page out. A page outside the
// table, or the Query Bond page, is ignored without a report.
void SetEditObjectsPageProcForTest(int32_t page, EditObjectsPageProc proc) {
  if (page >= 0 && page < kEditObjectsPageCount && page != kPageQueryBond) g_pages[page] = proc;
}

EditObjectsPageProc GetEditObjectsPageProc(int32_t page) {
  return page >= 0 && page < kEditObjectsPageCount ? g_pages[page] : nullptr;
}

int32_t EditObjectsPageTemplate(int32_t page) {
  return page >= 0 && page < kEditObjectsPageCount ? kTemplates[page] : 0;
}

// Collects the pages as bits from the summary, strikes out those without a procedure, and then
// picks the first page among what is left. The order matters: the first page is tested against the
// reduced mask, so it can never be an absent one.
uint32_t ChooseEditObjectsPages(const SelectionSummary& s, uint32_t present, int32_t variant, int32_t lastPage,
                                int32_t* firstPage) {
  uint32_t shown = 0;
  int32_t first = -1;
  // A creation run takes nothing from the selection. Variant 8, for example, gives bits 4 and 8, a
  // mask of 0x110, with page 8 in front.
  if (variant == kCreateRGroup || variant == kCreateRLogic || variant == kCreateNoStructure) {
    int32_t own = variant == kCreateRGroup ? kPageRGroup : (variant == kCreateRLogic ? kPageRLogic : kPageNoStructure);
    shown = Bit(kPageFont) | Bit(own);
    first = own;
  } else {
    if (present & (0x4 | 0x20 | 0x40)) shown |= Bit(kPageStyle);
    if (s.hasMolecule) {
      shown |= Bit(kPageAtom) | Bit(kPageQueryAtom) | Bit(kPageFont);
      // A molecule brings the Bond page only when no loose bond or residue is selected with it.
      // Loose bonds have their own test below, which does not look at residues.
      if (!s.looseBondCount && !s.hasResidue && s.hasBonds) shown |= Bit(kPageBond);
    }
    if (s.looseAtomCount) shown |= Bit(kPageAtom) | Bit(kPageQueryAtom) | Bit(kPageFont);
    if (s.looseBondCount && s.hasBonds) shown |= Bit(kPageBond) | Bit(kPageFont);
    if (s.hasText || s.hasChiralFlag || s.hasLinkNode) shown |= Bit(kPageFont);
    if (s.arrowheadCount || s.hasArrowCapable) shown |= Bit(kPageArrow);
    if (s.hasReactionPart && !s.arrowheadCount) shown |= Bit(kPageFont);
    if (s.kinds3D & 1) shown |= Bit(kPageFont);
    if (s.kinds3D & 4) shown |= Bit(kPageArrow);
    if (s.kinds3D && s.single3D) shown |= Bit(kPage3D);
    // Font appears for any number of labels, but the R-group page needs a single one to edit.
    // R-logic and no-structures follow the same pattern.
    if (s.hasRgroupLabel) shown |= Bit(kPageFont) | (s.singleRgroupLabel ? Bit(kPageRGroup) : 0);
    if (s.hasRlogic) shown |= Bit(kPageFont) | (s.singleRlogic ? Bit(kPageRLogic) : 0);
    if (s.hasNoStructure) shown |= Bit(kPageFont) | (s.singleNoStructure ? Bit(kPageNoStructure) : 0);
    if (s.hasResidue || s.hasSuperatom) shown |= Bit(kPageFont);
    if (s.residueLinkSelected) shown |= Bit(kPageSequence);
    if (s.hasBracketSgroup) shown |= Bit(kPageBracket) | Bit(kPageFont);
    if (s.hasDataSgroup) shown |= Bit(kPageData) | Bit(kPageFont);
  }
  // Pages without a procedure are absent.
  for (int32_t p = 0; p < kEditObjectsPageCount; ++p)
    if (!g_pages[p] || p == kPageQueryBond) shown &= ~Bit(p);
  auto usable = [&](int32_t p) { return p >= 0 && (shown & Bit(p)) != 0; };
  if (variant != kEditObjectsGeneral) {
    // If the command's own page is absent, the lowest-numbered page left takes its place: with the
    // R-group slot empty, that is Font, page 4.
    if (!usable(first)) first = -1;
    for (int32_t p = 0; first < 0 && p < kEditObjectsPageCount; ++p)
      if (usable(p)) first = p;
  } else if (usable(lastPage)) {
    // The page shown last wins over every rule below as long as this selection shows it, so the
    // rules matter only when it does not.
    first = lastPage;
  } else {
    // The first test that holds and names a page that is shown decides;
    // an arrowhead without an arrow page ends the list.
    struct Rule {
      bool holds;
      int32_t page;
    };
    // Compares query atoms with everything visited: 3 of 3 leads with Query Atom, 2 of 3 with
    // Atom.
    const int32_t atomPage = s.queryAtomCount == s.visitedCount ? kPageQueryAtom : kPageAtom;
    const Rule rules[] = {
        {s.residueLinkSelected != 0, kPageSequence},
        {s.looseAtomCount || s.hasMolecule, atomPage},
        {s.looseBondCount != 0, kPageBond},
        {s.hasText || s.hasChiralFlag || s.hasLinkNode, kPageFont},
        {s.hasArrowheads != 0, (s.arrowheadCount || s.hasArrowCapable) ? kPageArrow : -2},
        {s.hasGraphic != 0, kPageStyle},
        {s.single3D != 0, kPage3D},
        {s.singleRgroupLabel != 0, kPageRGroup},
        {s.singleRlogic != 0, kPageRLogic},
        {s.singleNoStructure != 0, kPageNoStructure},
        {s.residueOnly || s.hasSuperatom, kPageFont},
        {s.hasBracketSgroup != 0, kPageBracket},
        {s.onlyDataSgroups != 0, kPageData},
    };
    // A rule that holds but names a page not shown is passed over, and the search goes on. The
    // value -2 stops it instead, so even a single 3D object further down the list cannot claim the
    // first page; the fallback below decides.
    for (const Rule& r : rules) {
      if (!r.holds) continue;
      if (r.page == -2) break;
      if (usable(r.page)) {
        first = r.page;
        break;
      }
    }
    for (int32_t p : {kPageFont, kPageArrow, kPageStyle})
      if (first < 0 && usable(p)) first = p;
  }
  // Without a first page the mask is returned as 0, even if some bit was still set, so the two
  // results always agree on whether there is anything to show.
  if (firstPage) *firstPage = first;
  return first < 0 ? 0 : shown;
}

// Each test offers a text id. `text` keeps the candidate, `kinds` counts the kinds met, and
// `mixed` records that one text cannot cover them. The tests depend on their order, since several
// look at the text chosen so far.
int32_t EditObjectsMenuText(const SelectionSummary* s) {
  constexpr int32_t kEditObjects = 1270;
  if (!s || s->visitedCount == 0) return kEditObjects;
  int32_t text = 0;
  bool mixed = false;
  int32_t kinds = 0;
  auto take = [&](int32_t id) {
    ++kinds;
    if (text == 0)
      text = id;
    else
      mixed = true;
  };
  // Atoms, bonds and molecules count together as one kind. Loose atoms alone give 1280 and loose
  // bonds alone 1281; with a molecule beside them either becomes 1271.
  const bool lb = s->looseBondCount != 0, la = s->looseAtomCount != 0;
  if ((lb && (la || s->hasResidue)) || (!lb && !la && s->hasMolecule))
    text = 1271;
  else if (la && !lb)
    text = s->hasMolecule ? 1271 : 1280;
  else if (lb && !la)
    text = s->hasMolecule ? 1271 : 1281;
  if (text) ++kinds;
  if (s->hasText) take(1272);
  if (s->hasChiralFlag) take(1295);
  if (s->hasLinkNode) take(1296);
  if (s->kinds3D) take(1273);
  if (s->hasRgroupLabel) take(1274);
  if (s->hasRlogic) take(1275);
  if (s->hasNoStructure) take(1276);
  // A residue link replaces the loose-bond text 1281 without making the choice mixed, although
  // `kinds` is then 2. Against another text, such as 1271, it does make it mixed.
  if (s->residueLinkSelected) {
    ++kinds;
    if (text == 0 || text == 1281)
      text = 1294;
    else if (text != 1294)
      mixed = true;
  } else if (text == 0 && (s->hasResidue || s->hasSuperatom)) {
    text = 1279;
  }
  // Brackets name the command only when nothing before them did and the selection holds no other
  // items; otherwise the choice is mixed. Data S-groups below work the same way.
  if (s->hasBracketSgroup) {
    ++kinds;
    if (text == 0 && s->onlyBracketSgroups)
      text = 1299;
    else
      mixed = true;
  }
  if (s->hasDataSgroup) {
    ++kinds;
    if (text == 0 && s->onlyDataSgroups)
      text = 1269;
    else
      mixed = true;
  }
  if (s->allPlus) take(1277);
  if (s->hasArrowheads) take(1278);
  // Lines that all carry arrowheads are the arrow already chosen; one
  // without a head among them is a line of its own kind.
  const bool lines = s->hasArrowCapable && !(text == 1278 && !SelectionHasHeadlessLine());
  // Counts kinds of shape, not objects: three boxes add 1, a box and an ellipse add 2.
  const int32_t shapes = (s->hasPolygon ? 1 : 0) + (s->hasBox ? 1 : 0) + (s->hasEllipse ? 1 : 0) +
                         (s->hasBracketRect ? 1 : 0) + (lines ? 1 : 0);
  kinds += shapes;
  if (shapes == 1) {
    if (text != 0) {
      mixed = true;
    } else if (s->hasPolygon) {
      text = 1282;
    } else if (s->hasBox) {
      text = 1284;
    } else if (s->hasBracketRect) {
      text = 1286;
    } else if (s->hasEllipse) {
      text = 1285;
    } else if (s->hasLine && !s->hasArc) {
      text = 1283;
    } else if (s->hasArc && !s->hasLine) {
      text = 1298;
    } else {
      mixed = true;
    }
  } else if (shapes > 1) {
    mixed = true;
  }
  // A mixed choice needs two counted kinds to get the general text. A line and an arc together are
  // one shape kind with no text of its own, so they end here with kinds at 1 and return -1.
  if (mixed) return kinds > 1 ? kEditObjects : -1;
  return text ? text : -1;
}
