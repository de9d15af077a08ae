#include "draw/read_failures.h"

#include "core/dialogs/message_boxes.h"
#include "core/files/file_ops.h"
#include "core/files/resource_strings.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "sketch/molfile/molfile_io_state.h"

#include <cstdio>
#include <cstring>

namespace {

enum : int32_t {
  kReasonMissing = 1040,
  kReasonHeader = 1041,
  kReasonCounts = 1042,
  kReasonAtoms = 1043,
  kReasonBonds = 1044,
  kReasonLater = 1045,
  kReasonSketch = 1046,
  kReasonText = 1047,
  kReasonV3000 = 1039,
  kReasonLineCut = 1036,
  kReasonLine = 1037,
};

// Where a connection-table read stopped.
int32_t StageReason(int32_t stage) {
  switch (stage) {
    case kStageHeader: return kReasonHeader;
    case kStageCounts:
    case kStageCountsTaken: return kReasonCounts;
    case kStageAtoms: return kReasonAtoms;
    case kStageBonds: return kReasonBonds;
    default: return kReasonLater;
  }
}

// A line of a file as a message quotes it: without its line end and cut
// short.
std::string QuotedLine(const char* line) {
  std::string text = line != nullptr ? std::string(line, strnlen(line, kMolfileLineSize)) : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  // A damaged file's line may hold control or stray high bytes, which cut
  // the message short on the screen: they are shown as '?'.
  for (char& c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f) c = '?';
  }
  return text;
}

// The line the reader stopped at.
std::string LastLine() { return QuotedLine(GetMolfileReadState(nullptr)); }

std::string Formatted(int32_t id, const char* a, const char* b, const char* c) {
  char format[160] = {};
  QELLoadString(id, format, sizeof format);
  char text[512] = {};
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

std::string DescribeMissingFeatures(const char* name) {
  const char* shown = name != nullptr ? name : "";
  const MolfileMissingLine& at = GetMolfileMissingLine();
  if (at.number <= 0) return shown;
  std::string number = std::to_string(at.number);
  return Formatted(at.cut ? kReasonLineCut : kReasonLine, shown, number.c_str(), QuotedLine(at.text).c_str());
}

std::string DescribeReadFailure(const char* name, int32_t type) {
  const char* shown = name != nullptr ? name : "";
  int32_t reason = kReasonText;
  std::string line;
  if (!QELFileExists(shown, kDocumentDirCode)) {
    reason = kReasonMissing;
  } else if (type == kFileTypeMolfile || type == kFileTypeRxnfile) {
    reason = StageReason(GetMolfileStage());
    // A V3000 body that fails leaves the read at its sound counts line.
    if (reason == kReasonCounts && GetMolfileStage() == kStageCounts && GetMolfileV3000Error() != 0)
      reason = kReasonV3000;
    if (reason != kReasonHeader && reason != kReasonCounts) line = LastLine();
  } else if (type == kFileTypeSketch) {
    reason = kReasonSketch;
  }
  char format[160] = {};
  QELLoadString(reason, format, sizeof format);
  char text[512] = {};
  std::snprintf(text, sizeof text, format, shown, line.c_str());
  return text;
}

void ReportUnreadableFile(QELWindowRecord* owner, const char* name, int32_t type) {
  std::string said = DescribeReadFailure(name, type);
  QELErrorWindow(owner, kMsgCannotRead, said.c_str(), nullptr);
}
