// The trust record of databases' PL programs: section "VOKA/Base Trusted
// PL" of the private profile VOKA.INI, one key per database file (the
// SHA-256 of its canonical path, so any path can be a key) whose value is
// the digest of the programs the user trusted. Answers of this run are also
// kept in memory, so one opening asks at most once.
#include "base/triggers/database_trust.h"

#include "base/triggers/database_pl.h"
#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr char kIni[] = "VOKA.INI";
constexpr char kSection[] = "VOKA/Base Trusted PL";
constexpr int32_t kTrustQuestion = 26920;

// Answers of this run: file key -> (digest, trusted).
std::map<std::string, std::pair<std::string, bool>>& Answers() {
  static std::map<std::string, std::pair<std::string, bool>> answers;
  return answers;
}

std::string Hex(const unsigned char* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::string Sha256Hex(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
  return Hex(digest, length);
}

std::string CurrentPath() {
  char path[1100] = "";
  DSGetDbPath(path, sizeof path);
  return path;
}

std::string FileKey(const std::string& path) {
  if (path.empty()) return "";
  char* real = realpath(path.c_str(), nullptr);
  std::string canonical = real != nullptr ? real : path;
  free(real);
  return Sha256Hex(canonical);
}

struct ProgramObject {
  int32_t type;
  std::string name;
  int32_t number;
  int32_t flags;
};

// The objects whose programs run by themselves, in a fixed order.
std::vector<ProgramObject> AutomaticPrograms() {
  std::vector<ProgramObject> found;
  int32_t count = DSGetMaxObjs();
  for (int32_t n = 0; n < count; ++n) {
    int32_t flags = 0, type = 0;
    char name[64] = "";
    if (!DSGetObjInfo(n, &flags, &type, name, sizeof name)) continue;
    if (type == kEmbeddedPLType || (type == kStoredPLType && (flags & kPLAutoLoadFlag) != 0))
      found.push_back({type, name, n, flags & kPLAutoLoadFlag});
  }
  std::sort(found.begin(), found.end(), [](const ProgramObject& a, const ProgramObject& b) {
    return a.type != b.type ? a.type < b.type : a.name < b.name;
  });
  return found;
}

}  // namespace

std::string DatabasePLDigest() {
  if (DSGetCurDBID() < 0) return "";
  std::string data;
  for (const ProgramObject& p : AutomaticPrograms()) {
    int32_t size = 0;
    QELGlobalHandle h = DSGetObjHandle(p.number, &size);
    const char* bytes = h != 0 ? static_cast<const char*>(QELGlobalLock(h)) : nullptr;
    if (size > 0 && bytes == nullptr) {
      if (h != 0) qelGlobalFree(h);
      return "";
    }
    char head[96];
    snprintf(head, sizeof head, "%d\n%d\n%zu\n%d\n", static_cast<int>(p.type),
             static_cast<int>(p.flags), p.name.size(), static_cast<int>(size));
    data += head;
    data += p.name;
    if (size > 0) data.append(bytes, static_cast<size_t>(size));
    if (h != 0) {
      QELGlobalUnlock(h);
      qelGlobalFree(h);
    }
  }
  return Sha256Hex(data);
}

int32_t IsDatabasePLTrusted() {
  if (DSGetCurDBID() < 0) return 0;
  if (AutomaticPrograms().empty()) return 1;
  std::string key = FileKey(CurrentPath());
  std::string digest = DatabasePLDigest();
  if (key.empty() || digest.empty()) return 0;
  char stored[128] = "";
  GetPrivateProfileString(kSection, key.c_str(), "", stored, sizeof stored, kIni);
  return digest == stored ? 1 : 0;
}

int32_t ConfirmDatabasePLTrust() {
  if (IsDatabasePLTrusted()) return 1;
  std::string path = CurrentPath();
  std::string key = FileKey(path);
  std::string digest = DatabasePLDigest();
  if (key.empty() || digest.empty()) return 0;
  auto it = Answers().find(key);
  if (it != Answers().end() && it->second.first == digest) return it->second.second ? 1 : 0;
  // Asked directly, never through the PL message trigger: no program may
  // answer for the user.
  char format[400] = "";
  LoadStringA(0, kTrustQuestion, format, sizeof format);
  std::vector<char> text(strlen(format) + path.size() + 1);
  snprintf(text.data(), text.size(), format, path.c_str());
  int answer = MessageBoxA(QELGetFrameHandle(), text.data(), "VOKA/Base",
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  bool yes = answer == IDYES;
  Answers()[key] = {digest, yes};
  if (yes) WritePrivateProfileString(kSection, key.c_str(), digest.c_str(), kIni);
  return yes ? 1 : 0;
}

void TrustCurrentDatabasePL() {
  std::string key = FileKey(CurrentPath());
  std::string digest = DatabasePLDigest();
  if (key.empty() || digest.empty()) return;
  WritePrivateProfileString(kSection, key.c_str(), digest.c_str(), kIni);
  Answers().erase(key);
}

void ForgetDatabasePLAnswersForTest() { Answers().clear(); }
