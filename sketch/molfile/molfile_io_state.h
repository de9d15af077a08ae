// The process-wide state of the connection-table readers and writers: the
// molfile name and comment of the last header read (or the next one
// written), the registry number, the stage the last read reached, and the
// features it met but could not represent. One read or write at a time.
#pragma once

#include <cstdint>

constexpr int32_t kMolfileLineSize = 110;  // a line: 109 characters and NUL

// Stages of a read; 0 after a complete connection table.
enum MolfileStage : int32_t {
  kStageDone = 0,
  kStageHeader = 1,
  kStageCounts = 2,
  kStageCountsTaken = 3,
  kStageAtoms = 4,
  kStageBonds = 6,
  kStageAtomLists = 7,
  kStageComponents = 8,
  kStageTexts = 9,
  kStageProperties = 10,
};

// Missing-features bits.
constexpr uint32_t kMissingPropertyLine = 1;
constexpr uint32_t kMissingStarSymbol = 2;
constexpr uint32_t kMissingSymbol = 4;

const char* GetMolfileName();
const char* GetMolfileComment();
// Copy at most 110 characters.
void SetMolfileName(const char* text);
void SetMolfileComment(const char* text);
uint32_t GetMolfileRegistryNumber();
void SetMolfileRegistryNumber(uint32_t number);

// The line buffer, and the stage of the last read through stage.
char* GetMolfileReadState(int32_t* stage);
void SetMolfileStage(int32_t stage);
int32_t GetMolfileStage();

// The error of the V3000 body the last counts line handed over (its
// engine's code, -1 when it gave none); 0 when the counts line was not a
// V3000 one or its body was read. A failed V3000 read stays at the counts
// stage, and this tells its caller the counts line itself was sound.
void SetMolfileV3000Error(int32_t error);
int32_t GetMolfileV3000Error();

int SkMolFileHadMissingFeatures(uint32_t mask);
// Clears the features and the line that showed the first of them.
void ClearMolfileMissingFeatures();
// How the line that showed missing features is known.
enum MolfileMissingAt : int {
  kMissingAtLine = 0,      // the line just read (the line buffer)
  kMissingLineCut = 1,     // the line just read, too long for the reader
  kMissingLineUnknown = 2, // read by a reader that keeps no line
};
// Adds features the reader could not carry; the first line that showed
// any is kept for the message that reports them.
void AddMolfileMissingFeatures(uint32_t bits, int at = kMissingAtLine);

// The first line at which the last read met features it could not carry.
struct MolfileMissingLine {
  int32_t number;  // counted from the data's first line; 0 when unknown or none
  int cut;         // 1 when the line was too long for the reader
  char text[kMolfileLineSize + 1];
};
const MolfileMissingLine& GetMolfileMissingLine();
