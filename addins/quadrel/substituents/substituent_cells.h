// What the substituent columns of an R-group cell show: the texts of the
// substituents' records joined by the separator, and the abbreviation cell
// made of abbreviations, generated ones, formulas and pictures.
#pragma once

#include "addins/quadrel/substituents/substituent_database.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quadrel {

// "SubstituentSeparator" (";" unless set; at most 19 characters).
std::string SubstituentSeparator();

// The substituents of one cell: their count, and substituent k (from 1) as
// a sketch copy and hydrogen flag for the lookup.
struct SubstituentCell {
  uint16_t rgroup = 0;
  int32_t count = 0;
  int32_t mapping = 0;
  std::function<bool(int32_t k, int32_t* sketch, bool* hydrogen)> substituent;
};

// Makes substituent k's record current again (working database first) and
// answers its database, 0 when it is in neither; cell and database must
// outlive it.
std::function<int32_t()> SubstituentRefinder(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t k);

// Asks for substituent k's missing value of the value type (the found
// record is current); the result code of PromptForSubstituentValue.
using MissingValuePrompt = std::function<int32_t(int32_t k, int32_t type, std::string* text)>;

// The text column of the substituent database's field dbField (its own
// field number): each found record's text, joined by the separator; an
// empty position or a failed lookup adds nothing. A record without the
// value is asked for it while the export prompts for new values (by the
// field's type); an unanswered one adds only the separator. False when the
// cell has no text.
bool SubstituentCellText(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t dbField,
                         std::string* text, const MissingValuePrompt& prompt = nullptr);

// The value of substituent 1 as text for the number columns; with the
// number type to ask by when the record has none. False when there is no
// value; *empty for an empty position.
bool FirstSubstituentValue(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t dbField, int32_t type,
                           std::string* text, bool* empty, const MissingValuePrompt& prompt = nullptr);

// The pictures of the structure, reaction or sketch column dbField: each
// found record's picture in substituent order, handed to place (which
// formats and copies it; the picture is deleted afterwards). A failed
// lookup ends the cell; an empty position and a record without a picture
// add nothing. The number of pictures placed.
int32_t SubstituentCellPictures(CSubstituentDatabase& database, const SubstituentCell& cell, int32_t dbField,
                                const std::function<void(int32_t picture)>& place);

// One piece of an abbreviation cell: a text (already led by its separator)
// or the picture of substituent k (sep is appended to the text before it).
struct AbbreviationPiece {
  bool picture = false;
  std::string text;
  int32_t k = 0;
};

// The questions an abbreviation cell may need answered. prompt: the
// result code of the value prompt (1 with the entered text, 2 or 3 a
// picture, 4 the option changed) and may change the options; formula: the
// formula text of substituent k.
struct AbbreviationCellHooks {
  std::function<int32_t(int32_t k, std::string* text)> prompt;
  std::function<std::string(int32_t k)> formula;
};

// The pieces of the abbreviation column dbField for the cell, by the
// export's if-no-abbreviation option.
std::vector<AbbreviationPiece> AbbreviationCellPieces(CSubstituentDatabase& database, const SubstituentCell& cell,
                                                      int32_t dbField, const AbbreviationCellHooks& hooks);

// The cell's text while it has no picture: the text pieces up to the first
// picture, and whether a picture follows.
std::string LeadingText(const std::vector<AbbreviationPiece>& pieces, bool* hasPicture);

}  // namespace quadrel
