// Opening the control's database on demand, running its query (with a fast
// path for id and structure queries on local databases), checking and
// building queries, and hit lists.
#include "controls/qeldb/db_control.h"

#include "controls/common/link_calls.h"
#include "controls/qeldb/db_events.h"
#include "platform/windows.h"

#include <algorithm>

namespace {

constexpr size_t kQueryPiece = 256;
constexpr int32_t kMoleculeField = 9;
constexpr int32_t kReactionField = 10;

}  // namespace

IDispatch* CDbctl32Ctrl::FirstBox() {
  if (client_ == nullptr || state_.dataControlSharedName.empty()) return nullptr;
  return client_->GetOCXPointerFromName(state_.dataControlSharedName.c_str());
}

int CDbctl32Ctrl::HostErrorCount() const { return handler_ != nullptr ? handler_->hostErrors() : 0; }

void CDbctl32Ctrl::ReportCoreFailure(int before) {
  // Without a handler the connection failed: that was said (message 103)
  // and no event can reach the container.
  if (handler_ == nullptr || handler_->hostErrors() != before) return;
  handler_->SetHandled(0);
  handler_->OnHostError();
}

void CDbctl32Ctrl::TellWhyNothingRan(const char* why) {
  if (handler_ == nullptr) return;
  const int before = HostErrorCount();
  // The reason goes out as the core sends its own: a Progress event with
  // no hit count, then HostError.
  handler_->SetHandled(0);
  handler_->OnProgress(-1, 1, why);
  ReportCoreFailure(before);
}

bool CDbctl32Ctrl::EnsureDatabaseOpen() {
  LinkBeforeUse();
  if (state_.dbId >= 1) return true;
  voka_controls::ClientTraceLine("DBCTL32:  Database (%20.20s) is not opened yet\n", state_.database.c_str());
  if (state_.database.empty()) return true;
  if (client_ == nullptr) return false;
  client_->AllowCursorChanges(0);
  const int errors = HostErrorCount();
  state_.dbId = client_->OpenDb(state_.database.c_str());
  CloseRemoteOpenProgress();
  voka_controls::ClientTraceLine("DBCTL32:  Database open returned with: %ld\n", static_cast<long>(state_.dbId));
  if (state_.dbId < 1) ReportCoreFailure(errors);
  return state_.dbId >= 1;
}

bool CDbctl32Ctrl::Search() {
  if (!EnsureDatabaseOpen() || client_ == nullptr) return false;
  if (state_.queryString.empty()) {
    // Nothing is searched and the bound boxes keep what they show; the
    // container hears why, as it hears why the core refused a query.
    TellWhyNothingRan("The query string is empty: there is nothing to search for.");
    return false;
  }
  if (!client_->PushDb(state_.dbId)) return false;
  const int errors = HostErrorCount();
  HCURSOR previous = SetCursor(LoadCursorA(0, IDC_WAIT));
  bool result = client_->IsDbLocal() ? DoLocalSearch(state_.queryString) : ExecuteQueryText(state_.queryString);
  // A query that does not parse, or a search the core could not run.
  if (!result) ReportCoreFailure(errors);
  InitializeCursors();
  SetCursor(previous);
  client_->PopDb();
  return result;
}

bool CDbctl32Ctrl::DoLocalSearch(const std::string& query) {
  voka_controls::ClientTraceLine("DBCTL32:  DoLocalSearch <%s>\n", query.c_str());
  size_t space = query.find(' ');
  if (space != std::string::npos && space > 0) {
    std::string fieldName = query.substr(0, space);
    voka_controls::ClientTraceLine("     field name: %s\n", fieldName.c_str());
    int32_t field = client_->GetFieldFromPathName(fieldName.c_str());
    int32_t type = client_->GetFieldType(field);
    voka_controls::ClientTraceLine("     fieldNumber: %ld  fieldType: %ld\n", static_cast<long>(field), static_cast<long>(type));
    bool structure = type == kMoleculeField || type == kReactionField;
    std::string rest = query.substr(space + 1);
    voka_controls::ClientTraceLine("     remaining <%s>\n", rest.c_str());
    size_t opEnd = rest.find(' ');
    if ((field == 1 || structure) && opEnd != std::string::npos) {
      std::string op = rest.substr(0, opEnd);
      std::string value = rest.substr(opEnd + 1);
      voka_controls::ClientTraceLine("     query operator <%s>\n", op.c_str());
      bool known = op == "=" || (op == "sss" && structure);
      if (known && value.find(' ') == std::string::npos) {
        if (field == 1) {
          voka_controls::ClientTraceLine("     ExecuteIDQuery\n");
          return client_->ExecuteIDQuery(value.c_str()) != 0;
        }
        if (structure) {
          int32_t queryStructure = client_->RestoreQueryStructure(value.c_str());
          if (queryStructure >= 1) {
            voka_controls::ClientTraceLine("     ExecuteMolSearch\n");
            return client_->ExecuteMolSearch(queryStructure, field, op == "=" ? 10 : 0) != 0;
          }
        }
      }
    }
  }
  return ExecuteQueryText(query);
}

bool CDbctl32Ctrl::ExecuteQueryText(const std::string& query) {
  int32_t buffer = client_->CreateBuffer(static_cast<int32_t>(query.size() + 1));
  if (buffer < 1) return false;
  int32_t file = 0;
  client_->OpenVirtualTextFile(buffer, static_cast<int32_t>(query.size()), "w", &file);
  if (file < 1) {
    client_->DeleteBuffer(buffer);
    return false;
  }
  for (size_t at = 0; at < query.size(); at += kQueryPiece) {
    std::string piece = query.substr(at, std::min(kQueryPiece, query.size() - at));
    client_->WriteStrToFile(file, piece.c_str(), 0);
  }
  client_->CloseVirtualFile(&file);
  bool result = client_->ExecuteQueryFromBuffer(buffer) != 0;
  client_->DeleteBuffer(buffer);
  return result;
}

bool CDbctl32Ctrl::InitializeCursors() {
  voka_controls::ClientTraceLine("DBCTL32:  InitializeCursors\n");
  if (!EnsureDatabaseOpen()) return false;
  return LinkDataFill(FirstBox(), state_.dbId, 1, 1, 1);
}

int32_t CDbctl32Ctrl::BuildQuery() {
  voka_controls::ClientTraceLine("DBCTL32: BuildQuery\n");
  if (!EnsureDatabaseOpen() || client_ == nullptr) return -2;
  if (!client_->PushDb(state_.dbId)) return -3;
  state_.queryString.clear();
  int32_t context = 0;
  std::string text;
  int32_t result = -4;
  if (LinkGetDisplayString(FirstBox(), state_.dbId, 1, &context, &text)) {
    state_.queryString = text;
    result = CheckQuery();
  }
  client_->PopDb();
  return result;
}

int32_t CDbctl32Ctrl::CheckQuery() {
  if (!EnsureDatabaseOpen() || client_ == nullptr || !client_->PushDb(state_.dbId)) return -2;
  int32_t result = -1;
  if (!state_.queryString.empty())
    result = client_->IsQueryValid(state_.queryString.c_str()) ? 0 : client_->GetQueryError();
  client_->PopDb();
  return result;
}

bool CDbctl32Ctrl::ReadList(const char* file, bool binary) {
  if (!EnsureDatabaseOpen() || client_ == nullptr || !client_->PushDb(state_.dbId)) return false;
  const int errors = HostErrorCount();
  bool result = (binary ? client_->ReadBinaryListFile(file) : client_->ReadListFile(file)) != 0;
  // The core has said why (a status text); the container hears that it failed.
  if (!result) ReportCoreFailure(errors);
  if (result) InitializeCursors();
  client_->PopDb();
  return result;
}

bool CDbctl32Ctrl::WriteList(const char* file, bool binary) {
  if (!EnsureDatabaseOpen() || client_ == nullptr || !client_->PushDb(state_.dbId)) return false;
  const int errors = HostErrorCount();
  bool result = (binary ? client_->WriteBinaryListFile(file) : client_->WriteListFile(file)) != 0;
  if (!result) ReportCoreFailure(errors);
  client_->PopDb();
  return result;
}

void CDbctl32Ctrl::SetDatabase(const std::string& database) {
  if (state_.dbId >= 0) {
    // Only an id of 1 or more names an open database: a failed open leaves
    // 0, which is neither announced as closing nor closed.
    if (state_.dbId >= 1 && client_ != nullptr) {
      FireEvent(10);
      client_->CloseDb(state_.dbId);
    }
    state_.dbId = -1;
    LinkSetDBID(FirstBox(), -1);
  }
  state_.database = database;
  modified_ = true;
  // The container's design view shows the name.
  object_.ViewChanged();
}

void CDbctl32Ctrl::SetDBID(int32_t id) {
  CloseRemoteOpenProgress();
  state_.dbId = id;
  LinkSetDBID(FirstBox(), -1);
}
