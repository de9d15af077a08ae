// The drawing settings' sequence section as the sequence code sees it (its
// sequence format), and the Sequence page of the Settings dialog, which
// edits the dialog's working copy through the sequence code's page.
#pragma once

#include "core/framework/window_table.h"
#include "draw/draw_settings.h"
#include "sketch/residues/sequence_format.h"

SequenceFormat SequenceFormatOf(const DrawSequenceSection& section);
void StoreSequenceFormat(const SequenceFormat& format, DrawSequenceSection* section);
// Hands the sequence code the program record's sequence section.
void InstallSequenceFormatProvider();

// The page shows the working copy's section; storing reads the page back
// into it.
void InitSequencePage(QELWindowRecord* dialog);
void StoreSequencePage(QELWindowRecord* dialog);
// The page's commands and painting; nothing while the page is being
// filled.
int32_t SequencePageEvent(QELEvent* event);
// The working copy's format.
SequenceFormat WorkingSequenceFormat();
