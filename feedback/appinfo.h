// The program's name and version: the captions of its windows and boxes,
// the about box and --version all take them from here.
#pragma once

namespace feedback {

inline constexpr const char *AppTitle = "Velmora";
inline constexpr const char *AppVersion = VELMORA_VERSION;
// The desktop entry's id, less ".desktop"; the icon and metainfo share it.
inline constexpr const char *DesktopId = VELMORA_DESKTOP_ID;

} // namespace feedback
