// The note that names each picture of a sheet ("Picture 2.").
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

inline constexpr const char* kDefaultNoteFormat = "Picture %d.";
std::string FormatPictureNote(const std::string& format, int32_t pictureId);

}  // namespace quadrel
