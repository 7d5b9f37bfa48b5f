// What the About dialog names and links to, in one place.
#pragma once

namespace spintallies {

inline constexpr const char* kAboutWebsite = "https://spintallies.example.org/";
inline constexpr const char* kAboutEmail = "mailto:spintallies@example.org";
inline constexpr const char* kAboutThankedName = "J. Doe";
inline constexpr const char* kAboutThankedEmail = "mailto:thanks@example.org";
inline constexpr const char* kAboutHostLine = "for Winamp 2.x and later";

}  // namespace spintallies
