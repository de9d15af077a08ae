/*
 * Translates the sequence section of the drawing settings to and from the sequence code's
 * SequenceFormat. The program's own record is served through the FillFromRecord and
 * StoreIntoRecord pair, the Settings dialog's working copy through the page functions.
 * InitSequencePage loads g_page from the working copy, and StoreSequencePage reads the page into
 * g_page and writes it back.
 */
#include "draw/sequence_settings.h"

#include "draw/settings_dialog.h"
#include "sketch/residues/sequence_pages.h"
#include "sketch/seams/sequence_settings_seam.h"

namespace {

// The format the page edits while the dialog is open.
SequenceFormat g_page{};
// Set while the page's fields are being filled: the changes that filling
// reports are not the user's.
bool g_filling = false;

SequenceLength LengthOf(const UnitLength& length) { return {length.value, length.unit}; }
UnitLength UnitLengthOf(const SequenceLength& length) { return {length.value, length.unit}; }

void FillFromRecord(SequenceFormat* out) { *out = SequenceFormatOf(GetDrawProgramSettings()->sequence); }
void StoreIntoRecord(const SequenceFormat& format) {
  StoreSequenceFormat(format, &GetDrawProgramSettings()->sequence);
}

}  // namespace

// The mirror of StoreSequenceFormat: a field added to one must be added to the other, or its value
// is lost on the way through the page.
SequenceFormat SequenceFormatOf(const DrawSequenceSection& s) {
  SequenceFormat f{};
  f.showSequenceBonds = s.showSeqBonds;
  f.showCrosslinkBonds = s.showCrossBonds;
  f.showResidueBrackets = s.showBrackets;
  f.showLeavingGroups = s.showLeaving;
  f.wrap = s.lineLength;
  f.blockSize = s.blockSize;
  f.delimiter = s.delimiter;
  f.residueSpacing = LengthOf(s.residueSpace);
  f.blockSpacing = LengthOf(s.blockSpace);
  f.lineSpacing = LengthOf(s.lineSpace);
  f.residuePlusLabel = s.residuePlus;
  f.linePlusTwoLines = s.linePlus;
  f.blockPlusChar = s.blockPlus;
  return f;
}

void StoreSequenceFormat(const SequenceFormat& f, DrawSequenceSection* s) {
  if (s == nullptr) return;
  s->showSeqBonds = f.showSequenceBonds;
  s->showCrossBonds = f.showCrosslinkBonds;
  s->showBrackets = f.showResidueBrackets;
  s->showLeaving = f.showLeavingGroups;
  s->lineLength = f.wrap;
  s->blockSize = f.blockSize;
  s->delimiter = f.delimiter;
  s->residueSpace = UnitLengthOf(f.residueSpacing);
  s->blockSpace = UnitLengthOf(f.blockSpacing);
  s->lineSpace = UnitLengthOf(f.lineSpacing);
  s->residuePlus = f.residuePlusLabel;
  s->linePlus = f.linePlusTwoLines;
  s->blockPlus = f.blockPlusChar;
}

void InstallSequenceFormatProvider() { SetDrawSequenceFormatProvider(FillFromRecord, StoreIntoRecord); }

void InitSequencePage(QELWindowRecord* dialog) {
  g_page = SequenceFormatOf(GetSettingsWorkingCopy()->sequence);
  // The flag is up only during this call, so SequencePageEvent answers 0 to changes raised by the
  // filling and passes on later ones.
  g_filling = true;
  ShowSequenceSettingsPage(dialog, &g_page);
  g_filling = false;
}

int32_t SequencePageEvent(QELEvent* event) { return g_filling ? 0 : SequenceSettingsPageProc(event); }

void StoreSequencePage(QELWindowRecord* dialog) {
  // The controls are read first, so that the section gets what the page shows now, not what it was
  // filled with.
  ReadSequenceSettingsPage(dialog, &g_page);
  StoreSequenceFormat(g_page, &GetSettingsWorkingCopy()->sequence);
}

SequenceFormat WorkingSequenceFormat() { return SequenceFormatOf(GetSettingsWorkingCopy()->sequence); }
