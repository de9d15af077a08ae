// The host's structure fits and S-group data fields.
#include "vokalib/ds/ds_host.h"

#include "vokalib/ds/session_state.h"
#include "vokalib/remote/reaction_automap.h"
#include "vokalib/remote/remote_link.h"

#include "sketch/chem/perception/structure_match.h"
#include "sketch/model/sketch.h"

#include <memory>
#include <string>

namespace {

// Answers host calls about structures: fitting data to a query, listing S-group data fields and
// mapping a reaction's atoms. The field list and the mapping start from the current session, whose
// file must be a remote database; the fit calls work from the sketches they are given.
constexpr size_t kSgroupLineMax = 32;
constexpr int32_t kSgroupRecordsMax = 100;

std::string Line(std::string text) {
  // A server's text is outside input: one line, cut whole characters.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  if (text.size() > kSgroupLineMax) {
    // text[n] is the first byte to go. If it continues a UTF-8 character, the cut moves back to
    // that character's first byte: a two-byte character at 31 and 32 is dropped whole, leaving 31
    // bytes.
    size_t n = kSgroupLineMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
  }
  return text + "\n";
}

}  // namespace

// No fitting is done: the query is ignored and the caller gets a copy of the data.
Sketch* HS3DQueryFit(int32_t, int32_t, Sketch*, Sketch* data) { return data ? DuplicateSketch(data) : nullptr; }

Sketch* HSRxnQueryFit(int32_t, int32_t field, Sketch* query, Sketch* data) {
  if (!query || !data) return nullptr;
  return DSQueryFit(field, data, query);
}

int32_t HSGetSgroupDataFields(char* buffer, int32_t size) {
  Session* session = CurrentSession();
  StoreConnection* server = session ? ServerConnection(session->file.get()) : nullptr;
  // server is tested first: it is null without a session, so session->file is not reached then.
  if (!server || session->file->readOnly || !buffer || size <= 0) return 0;
  std::unique_ptr<StoreStatement> statement;
  if (server->Prepare("SELECT name, type, third, unread, fourth FROM sgroup_fields ORDER BY seq", &statement) !=
      kStoreOk)
    return EngineError(server, 42, "The S-group data fields cannot be read") ? 0 : 0;
  std::string text;
  StoreResult step = kStoreDone;
  // At 100 records the loop ends with step still kStoreRow, which the check below accepts just
  // like the end of the rows.
  for (int32_t records = 0; records < kSgroupRecordsMax && (step = statement->Step()) == kStoreRow; ++records)
    for (int column = 0; column < 5; ++column) text += Line(statement->ColumnText(column));
  if (step != kStoreRow && step != kStoreDone) return EngineError(server, 42, "The S-group data fields cannot be read") ? 0 : 0;
  CopyOut(buffer, size, text);
  return 1;
}

Sketch* HSAutoMap(int32_t field, Sketch* data) {
  Session* session = CurrentSession();
  if (!session) return nullptr;
  const FieldDef* def = session->file->definition.Find(field);
  if (!session->file->remote || !def || def->type != kDSReaction || !data) {
    SetDSError(kDSErrArgument, 3, "Automatic mapping needs a reaction field of a remote database.");
    return nullptr;
  }
  std::string error;
  // The mapping works on a duplicate, so data keeps its own maps.
  Sketch* mapped = MapReactionCopy(data, &error);
  if (!mapped) SetDSError(kDSErrRefused, 5, "The reaction cannot be mapped: " + error);
  return mapped;
}

void HSCacheDisable() {}
void HSCacheEnable() {}
