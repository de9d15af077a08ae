// Calls of the chemistry intrinsics into work that other helpers are
// building now; each is the smallest stand-in until its owner lands.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// Attaches a template sketch to the target atom (sprouting a bond with
// sprout, fusing the atoms otherwise) or bond; the template's attachment
// object carries item flag 0x20. 1 on success. Stand-in until template
// attaching lands: attaches nothing and answers 0.
int AttachTemplateSketch(Sketch* target, Sketch* templateRoot, int32_t targetItem, int32_t reserved, int atom,
                         int sprout);

// Over the sketch tree: mode 1 shows every atom's number, 2 shows it where
// the atom's own choice says so, other values hide it. Stand-in until the
// drawing program's display commands land: modes 1 and 0 only, 2 leaves
// the atoms as they are.
void SetAtomNumberDisplay(Sketch* sketch, int32_t reserved, int32_t mode);
// The hydrogen display mode (low two bits) of every atom of the tree.
// Stand-in until the drawing program's display commands land: the mode
// only, hydrogen label positions are left alone.
void SetHydrogenDisplay(Sketch* sketch, int32_t reserved, int32_t mode);

// The residue commands and sequence operations the intrinsics call.
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"

// Metafile pictures of the drawing program's shell (stand-ins until the
// metafile services land: no picture is ever made, so every caller takes
// its failure path). A picture is a movable block holding the
// metafile-picture record.
// Starts recording a metafile of the rectangle (sketch units); nonzero
// when it could; ends it with the picture.
int QELOpenMetafile(const SkRect* rect);
QELGlobalHandle QELCloseMetafile();
// Writes the bytes into the recording as comments of the data format.
void QELPutMetafileComment(int32_t format, const void* bytes, int32_t length);
// A picture of the sketch (in the rectangle, or its bounds) whose
// comments carry the packed sketch block when one is given.
QELGlobalHandle MakeSketchMetafile(Sketch* sketch, const SkRect* rect, QELGlobalHandle packed, int32_t length);
// The concatenated comment data of a format, in a new block; 0 when none.
QELGlobalHandle QELGetMetafileCommentData(QELGlobalHandle picture, int32_t format, int32_t* length);
void QELCopyMetafileToClipboard(QELGlobalHandle picture, int32_t format, QELGlobalHandle data);
void QELDeleteMetafile(QELGlobalHandle picture);
// A picture from a metafile-picture record of this process; 0 otherwise.
QELGlobalHandle QELMetafilePictToHandle(const void* record);
// The two buffer forms: sizes (0 for no picture) and writers.
int32_t QELGetMetafileBufSize(QELGlobalHandle picture);
void QELMetafileToBuf(QELGlobalHandle picture, void* buffer);
int32_t QELOleGetMetafileBufSize(QELGlobalHandle picture);
void QELOleMetafileToBuf(QELGlobalHandle picture, void* buffer);
// A picture rebuilt from bytes with either header; 0 when none.
QELGlobalHandle QELBufToMetafile(const void* buffer, int32_t size);
// The placeable metafile file of the picture, to an open binary file.
void WritePlaceableMetafile(int32_t file, QELGlobalHandle picture);
// The picture as the body of an RTF picture group.
void QELMetafileToRTF(FILE* stream, QELGlobalHandle picture);
