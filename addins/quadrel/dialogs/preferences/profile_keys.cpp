// The table of the add-in's profile keys.
#include "addins/quadrel/dialogs/preferences/profile_keys.h"

#include "platform/profile.h"

#include <cstring>

namespace quadrel {

// Reads and writes the add-in's settings in profile files through a table that gives each name its
// section and default. The readers and writers for named keys go through FindProfileKey, so a name
// missing from the table reads as 0 or empty text and is not written. The toolbar button bypasses
// the table and has its own file. Nothing is cached here: each call goes to the Windows profile
// functions.
const char kSarSection1[] = "VOKA SAR Table 1.0";
const char kSarSection2[] = "VOKA SAR Table 2.0";
// A bare file name, which the profile functions look for in the Windows directory.
const char kAddInManagerProfile[] = "vokaaim.ini";

namespace {

// Short names that keep the table rows narrow. The functions below do not test the kind, so the
// caller has to pick the reader that fits the key.
constexpr ProfileKind I = ProfileKind::kInteger;
constexpr ProfileKind T = ProfileKind::kText;

// Integer rows carry their default in the number and no text; text rows carry it in the text and 0
// as number. Names must be unique, as the first match wins. Values are in the profile's own units:
// the row height 500 is 50 points in the dialog.
const ProfileKey kKeys[] = {
    // Written by the preference dialogs.
    {"MaximumRowHeight", kSarSection1, I, 0, nullptr},
    {"DefaultRowOrientationRowHeight", kSarSection1, I, 500, nullptr},
    {"PromptMissingSubstValues", kSarSection1, I, 1, nullptr},
    {"RegisterNewSubst", kSarSection1, I, 1, nullptr},
    {"WriteFootnotes", kSarSection1, I, 1, nullptr},
    {"IfNoSubstAbbreviation", kSarSection1, I, 0, nullptr},
    {"DefaultSubstDb", kSarSection1, T, 0, ""},
    {"DefaultRepeatData", kSarSection1, I, 1, nullptr},
    {"DefaultFontSize", kSarSection1, I, 100, nullptr},
    {"DefaultFontStyle", kSarSection1, I, 0, nullptr},
    {"DefaultFontFace", kSarSection1, T, 0, "Arial"},
    {"IncludeWhichMappings", kSarSection2, I, 0, nullptr},
    {"Language", kSarSection2, T, 0, "English"},
    {"DisplayModifiedQuery", kSarSection2, I, 1, nullptr},
    {"ExcelPath", kSarSection2, T, 0, ""},
    {"ExcelVersion", kSarSection2, I, 0, nullptr},
    {"DefaultSubstituentDbPath", kSarSection2, T, 0, ""},
    // Read by the definition, the worksheet and the substituents.
    {"DefaultRangeFormat", kSarSection1, I, 3, nullptr},
    {"DefaultStdBondLength", kSarSection1, I, 180, nullptr},
    {"DisplayHierarchy", kSarSection1, I, 0, nullptr},
    {"Orientation", kSarSection1, I, 0, nullptr},
    {"WriteLabels", kSarSection1, I, 1, nullptr},
    {"WriteQuery", kSarSection1, I, 1, nullptr},
    {"SaveTempSubstDbPrompt", kSarSection1, I, 1, nullptr},
    {"SubstWithGeneratedAbbreviations", kSarSection1, I, 0, nullptr},
    {"DefaultDateFormat", kSarSection2, I, 11, nullptr},
    {"ColsDeletedPrompt", kSarSection2, I, 1, nullptr},
    {"DefaultColOrientationColWidth", kSarSection2, I, 25, nullptr},
    {"DisplayColLabels", kSarSection2, I, 0, nullptr},
    {"LabelFont", kSarSection2, T, 0, "Arial"},
    {"LabelFontSize", kSarSection2, I, 100, nullptr},
    {"LabelFontStyle", kSarSection2, I, 0, nullptr},
    {"RgroupCoreFont", kSarSection2, T, 0, "Arial"},
    {"RgroupCoreFontSize", kSarSection2, I, 80, nullptr},
    {"RgroupCoreFontStyle", kSarSection2, I, 0, nullptr},
    {"RgroupCoreFormat", kSarSection2, I, 2, nullptr},
    {"RgroupCoreStdBondLength", kSarSection2, I, 180, nullptr},
    {"SubstFootnoteFont", kSarSection2, T, 0, "Arial"},
    {"SubstFootnoteFontSize", kSarSection2, I, 80, nullptr},
    {"SubstFootnoteFontStyle", kSarSection2, I, 0, nullptr},
    {"SubstFootnoteFormat", kSarSection2, I, 2, nullptr},
    {"SubstFootnoteStdBondLength", kSarSection2, I, 180, nullptr},
    {"MapHighlightColor", kSarSection2, T, 0, "0 0 255"},
    {"MapHighlightPenWidth", kSarSection2, I, 8, nullptr},
    {"StripXFromFormulae", kSarSection2, I, 0, nullptr},
    {"SubstituentSpacing", kSarSection2, I, 15, nullptr},
    {"SubstituentSeparator", kSarSection2, T, 0, ";"},
    {"VariableAtomTemplate", kSarSection2, T, 0, "A%li"},
    {"GeneratedAbbreviationTemplate", kSarSection2, T, 0, "AB%li"},
};

}  // namespace

// The comparison is case-sensitive. The pointer leads into the constant table, so it stays valid
// and nobody frees it.
const ProfileKey* FindProfileKey(const char* name) {
  if (name == nullptr) return nullptr;
  for (const ProfileKey& k : kKeys)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}

int32_t ReadProfileInteger(const char* profile, const char* name) {
  const ProfileKey* k = FindProfileKey(name);
  if (k == nullptr) return 0;
  // The table's number is used only when the entry is absent; an entry that does not start with a
  // number reads as 0.
  return static_cast<int32_t>(GetPrivateProfileInt(k->section, k->name, k->number, profile));
}

std::string ReadProfileText(const char* profile, const char* name) {
  const ProfileKey* k = FindProfileKey(name);
  if (k == nullptr) return std::string();
  // Holds 260 characters and the ending zero; a longer entry is cut.
  char text[261] = {0};
  GetPrivateProfileString(k->section, k->name, k->text != nullptr ? k->text : "", text, sizeof text, profile);
  return text;
}

void WriteProfileInteger(const char* profile, const char* name, int32_t value) {
  const ProfileKey* k = FindProfileKey(name);
  if (k != nullptr) WritePrivateProfileString(k->section, k->name, std::to_string(value).c_str(), profile);
}

// An empty value is stored as an empty entry and does not remove the key. A font face saved empty
// therefore reads back empty, not as "Arial".
void WriteProfileText(const char* profile, const char* name, const std::string& value) {
  const ProfileKey* k = FindProfileKey(name);
  if (k != nullptr) WritePrivateProfileString(k->section, k->name, value.c_str(), profile);
}

// The button counts as shown when the entry is absent or holds any number but 0.
bool ReadToolbarButton() {
  return GetPrivateProfileInt("VOKAQuadrel", "DisplayToolbarButton", 1, kAddInManagerProfile) != 0;
}

void WriteToolbarButton(bool shown) {
  WritePrivateProfileString("VOKAQuadrel", "DisplayToolbarButton", shown ? "1" : "0", kAddInManagerProfile);
}

}  // namespace quadrel
