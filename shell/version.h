// The engine's name (banner, UCI "id name", xboard "myname") and release date (banner only).
#pragma once

inline constexpr const char* VERSION_STRING = "Tarvik 9.0 XT";
inline constexpr const char* RELEASE_DATE = "31-Dec-2011";
