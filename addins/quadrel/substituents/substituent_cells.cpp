/*
 * Turns the substituents of one table cell into joined text, pictures or a mixture of both. The
 * cell loops count k from 1, have the database locate substituent k, and then read a field of the
 * record that this lookup made current. The database object carries that state between the steps:
 * NoSubstituent and FoundDb speak of the latest lookup, so a value has to be read before the next
 * one starts. Column fields are numbered as in the open substituent database and are mapped to the
 * database that holds the record.
 */
#include "addins/quadrel/substituents/substituent_cells.h"

#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/structure_utilities.h"
#include "addins/quadrel/substituents/substituent_columns.h"

namespace quadrel {
namespace {

// One more than the longest separator: with 20 here, a longer setting is cut to 19 characters.
constexpr int32_t kSeparatorSize = 20;

// Looks up substituent k of the cell; 0 after a failure.
int32_t Locate(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t k) {
  return database.LocateSubstituent(cell.rgroup, k, cell.mapping, [&](int32_t* sketch, bool* hydrogen) {
    return cell.substituent && cell.substituent(k, sketch, hydrogen);
  });
}

// The text of the substituent database's field in the found record.
bool FoundText(CSubstituentDatabase& database, int32_t dbField, std::string* text) {
  CSubstituentHost* host = database.Host();
  int32_t found = database.FoundDb();
  if (!host || found <= 0) return false;
  // With no substituent database open, the field number is taken to be the found database's own
  // and passes through unchanged. A field that the found database lacks comes back as -1 and
  // counts as no text.
  int32_t field = MapFieldToDb(*host, database.Db() != 0 ? database.Db() : found, dbField, found);
  return field >= 0 && host->GetFieldText(found, field, text);
}

// Whether substituent k is a hydrogen.
bool IsHydrogen(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t k) {
  int32_t sketch = 0;
  bool hydrogen = false;
  if (!cell.substituent || !cell.substituent(k, &sketch, &hydrogen)) return false;
  // Only the flag is wanted, but the cell's function hands out a sketch copy with it, which has to
  // be deleted here.
  if (sketch != 0 && database.Host()) database.Host()->DeleteSketch(sketch);
  return hydrogen;
}

// The type of the substituent database's field dbField (-1 unknown).
int32_t ColumnType(CSubstituentDatabase& database, int32_t dbField) {
  CSubstituentHost* host = database.Host();
  if (host == nullptr) return -1;
  int32_t db = database.Db() != 0 ? database.Db() : database.FoundDb();
  return db > 0 ? host->FieldType(db, dbField) : -1;
}

}  // namespace

bool FirstSubstituentValue(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t dbField, int32_t type,
                           std::string* text, bool* empty, const MissingValuePrompt& prompt) {
  // A cell without substituents fails inside the callback, so a count of 0 gives false and not an
  // empty position.
  if (!database.LocateSubstituent(cell.rgroup, 1, cell.mapping, [&](int32_t* sketch, bool* hydrogen) {
        return cell.count >= 1 && cell.substituent && cell.substituent(1, sketch, hydrogen);
      }))
    return false;
  *empty = database.NoSubstituent();
  // An empty position is a success that leaves the text untouched, so callers have to look at
  // *empty before they use the text.
  if (*empty) return true;
  if (FoundText(database, dbField, text) && !text->empty()) return true;
  if (!prompt || !database.ExportOptions().promptForValues) return false;
  std::string entered;
  // The typed text itself becomes the value here, while SubstituentCellText reads the stored value
  // back after its prompt.
  if (prompt(1, type, &entered) != 1) return false;
  *text = entered;
  return true;
}

std::function<int32_t()> SubstituentRefinder(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t k) {
  return [&database, &cell, k]() -> int32_t {
    int32_t sketch = 0;
    bool hydrogen = false;
    if (!cell.substituent || !cell.substituent(k, &sketch, &hydrogen)) return 0;
    int32_t db = 0;
    // The working database is asked first, so its copy of a record wins over the one in the
    // substituent database when both hold the substituent.
    if (database.FindSubstituent(database.WorkingDb(), sketch, hydrogen)) db = database.WorkingDb();
    else if (database.FindSubstituent(database.Db(), sketch, hydrogen)) db = database.Db();
    // The second search needs the same sketch, so it is deleted only after both are done.
    if (sketch != 0 && database.Host()) database.Host()->DeleteSketch(sketch);
    return db;
  };
}

std::string SubstituentSeparator() {
  std::string separator = GetProfileText("VOKA SAR Table 2.0", "SubstituentSeparator", ";");
  if (separator.size() > kSeparatorSize - 1) separator.resize(kSeparatorSize - 1);
  return separator;
}

bool SubstituentCellText(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t dbField,
                         std::string* text, const MissingValuePrompt& prompt) {
  const std::string separator = SubstituentSeparator();
  std::string joined;
  for (int32_t k = 1; k <= cell.count; ++k) {
    // A failed lookup skips just this substituent; the later ones still add their text.
    if (!Locate(database, cell, k) || database.NoSubstituent()) continue;
    std::string value;
    bool found = FoundText(database, dbField, &value);
    if ((!found || value.empty()) && prompt && database.ExportOptions().promptForValues) {
      std::string entered;
      int32_t code = prompt(k, ColumnType(database, dbField), &entered);
      // The stored value is read back as the database keeps it.
      found = code == 1 && FoundText(database, dbField, &value);
      if (!found) value.clear();
      found = true;  // an unanswered question still adds the separator
    }
    if (!found) continue;
    // The separator depends on k, not on whether any text came before. "Me", an empty position and
    // "Cl" give "Me;Cl", but a first record without a value followed by "Cl" gives ";Cl".
    if (k >= 2) joined += separator;
    joined += value;
  }
  // Without any text the caller's string keeps its former content.
  if (joined.empty()) return false;
  *text = joined;
  return true;
}

int32_t SubstituentCellPictures(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t dbField,
                                const std::function<void(int32_t picture)>& place) {
  CSubstituentHost* host = database.Host();
  if (host == nullptr) return 0;
  int32_t placed = 0;
  for (int32_t k = 1; k <= cell.count; ++k) {
    if (!Locate(database, cell, k)) break;
    if (database.NoSubstituent()) continue;
    const int32_t found = database.FoundDb();
    const int32_t field = MapFieldToDb(*host, database.Db() != 0 ? database.Db() : found, dbField, found);
    int32_t picture = 0;
    // A record without this picture leaves its place empty; the later
    // substituents of the cell still show theirs.
    if (field < 0 || !host->GetFieldSketch(found, field, &picture) || picture == 0) continue;
    if (place) place(picture);
    host->DeleteSketch(picture);
    ++placed;
  }
  return placed;
}

std::vector<AbbreviationPiece> AbbreviationCellPieces(CSubstituentDatabase& database, const SubstituentCell& cell,
                                                      int32_t dbField, const AbbreviationCellHooks& hooks) {
  const std::string separator = SubstituentSeparator();
  std::vector<AbbreviationPiece> pieces;
  auto addText = [&](const std::string& text) { pieces.push_back({false, text, 0}); };
  auto addPicture = [&](const std::string& sep, int32_t k) { pieces.push_back({true, sep, k}); };
  for (int32_t k = 1; k <= cell.count; ++k) {
    const std::string sep = k >= 2 ? separator : "";
    if (!Locate(database, cell, k)) continue;
    if (database.NoSubstituent()) {
      // Unlike in the text column, an empty position keeps its separator here: "Me", empty, "Cl"
      // becomes "Me;;Cl".
      if (k >= 2) addText(separator);
      continue;
    }
    std::string abbreviation;
    if (FoundText(database, dbField, &abbreviation) && !abbreviation.empty()) {
      addText(sep + abbreviation);
      continue;
    }
    // Read again for each substituent, because the prompt for an earlier one may have changed the
    // option.
    uint16_t option = database.ExportOptions().ifNoAbbreviation;
    if (option == 0) {
      std::string entered;
      // Without a prompt hook the answer counts as 2, which shows the picture.
      int32_t code = hooks.prompt ? hooks.prompt(k, &entered) : 2;
      if (code == 1) {
        // Not forced: the footnote is registered only if the record's own Footnote field asks for
        // it.
        database.RegisterFootnote(database.FoundDb(), false);
        addText(sep + entered);
        continue;
      }
      if (code == 2 || code == 3) {
        addPicture(sep, k);
        continue;
      }
      // The prompt may have changed the option; it now decides.
      option = database.ExportOptions().ifNoAbbreviation;
    }
    // An option that is still 0 after the prompt matches no branch, and the substituent adds
    // nothing to the cell.
    if (option == 2) {
      addPicture(sep, k);
    } else if (option == 3) {
      // A hydrogen is shown as its stored form X-H.
      if (IsHydrogen(database, cell, k)) addText(sep + HydrogenSubstituentFormula());
      else addText(sep + (hooks.formula ? hooks.formula(k) : std::string()));
    } else if (option == 1) {
      std::string generated;
      // Generating runs queries that move the cursor and may store the value in another database,
      // so the generator is given a way to make this record current again.
      auto refind = SubstituentRefinder(database, cell, k);
      if (database.GenerateAbbreviation(&generated, refind)) {
        // FoundDb is read after generating, since the record may by then be in the working
        // database. Forced, because a generated abbreviation is listed whatever the record's
        // Footnote field says.
        database.RegisterFootnote(database.FoundDb(), true);
        addText(sep + generated);
      }
    }
  }
  return pieces;
}

std::string LeadingText(const std::vector<AbbreviationPiece>& pieces, bool* hasPicture) {
  std::string text;
  *hasPicture = false;
  // Text behind the first picture is left out: "Me", a picture led by ";" and then ";Cl" give
  // "Me;" with *hasPicture set.
  for (const AbbreviationPiece& p : pieces) {
    text += p.text;  // a picture's separator is appended before it
    if (p.picture) {
      *hasPicture = true;
      break;
    }
  }
  return text;
}

}  // namespace quadrel
