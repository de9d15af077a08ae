// Layout settings kept in VOKA.INI, one section per template module.
#include "core/dialogs/dialog_engine.h"

#include "core/files/file_names.h"
#include "core/framework/startup.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kLayoutFile = "VOKA.INI";

}  // namespace

// Module 0 falls back to the program's instance, so records without a resource module share the
// program's own section.
void qelLayoutSection(HINSTANCE module, char* buffer, int32_t size) {
  char path[MAX_PATH + 1] = {0};
  if (GetModuleFileNameA(module != 0 ? module : QELGetInstance(), path, sizeof path) == 0) {
    path[0] = 0;
  }
  char bare[MAX_PATH + 1] = {0};
  QELGetBareFileName(bare, path);
  std::snprintf(buffer, static_cast<size_t>(size), "%s.Layout", bare);
}

// A null value is passed on, and the profile call then deletes the key instead of storing a text.
int QELWriteLayoutSetting(QELWindowRecord* record, int32_t kind, const char* key,
                          const char* value) {
  if (kind != 1 || record == nullptr || key == nullptr) return 0;
  // With MAX_PATH at 260, the longest bare name, the 7 characters of ".Layout" and the NUL take
  // 268 of these 276 bytes.
  char section[MAX_PATH + 16];
  qelLayoutSection(record->resource_module, section, sizeof section);
  return WritePrivateProfileString(section, key, value, kLayoutFile) ? 1 : 0;
}

// The answer is the number of characters copied, without the NUL. A missing key gives an empty
// buffer and 0; refused arguments also give 0 but leave the buffer untouched.
int32_t QELReadLayoutSetting(QELWindowRecord* record, int32_t kind, const char* key, char* buffer,
                             int32_t size) {
  if (kind != 1 || record == nullptr || key == nullptr || buffer == nullptr || size <= 0) return 0;
  char section[MAX_PATH + 16];
  qelLayoutSection(record->resource_module, section, sizeof section);
  return static_cast<int32_t>(
      GetPrivateProfileString(section, key, "", buffer, static_cast<DWORD>(size), kLayoutFile));
}

// A missing key reads as 0, so a stored 0 cannot be told from no setting.
int32_t QELReadLayoutInt(QELWindowRecord* record, int32_t kind, const char* key) {
  if (kind != 1 || record == nullptr || key == nullptr) return 0;
  char section[MAX_PATH + 16];
  qelLayoutSection(record->resource_module, section, sizeof section);
  return static_cast<int32_t>(GetPrivateProfileInt(section, key, 0, kLayoutFile));
}
