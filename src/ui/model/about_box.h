// The About dialog, "About...", as both windows build it: its size, the
// frame, and every label with its text, place and what it opens.
#pragma once

#include <array>

#include "core/version.h"
#include "ui/model/about_links.h"
#include "ui/model/skin_layout.h"

namespace spintallies {

inline constexpr const char* kAboutTitle = "About...";
inline constexpr int32_t kAboutWidth = 255, kAboutHeight = 135;  // the inside of the dialog

// The sunken frame around the version and the links.
inline constexpr const char* kAboutFrameName = "Frame1";
inline constexpr Place kAboutFramePlace{8, 24, 241, 81};

struct AboutLabel {
    const char* name;      // "Label2"
    const char* text;      // UTF-8
    Place place;           // in the dialog, also for the labels within the frame
    bool inFrame;          // drawn within the frame
    bool title;            // the larger font of the program's name
    AboutDocument opens;   // what a click opens; None for plain text
};

// The Windows program's box: it counts Winamp's plays.
inline constexpr std::array<AboutLabel, 5> kWinampAboutLabels{{
    {"Label2", "SpinTallies Winamp Plugin", {42, 8, 176, 17}, false, true, AboutDocument::None},
    {"Label7", kVersionLine, {18, 56, 104, 17}, true, false, AboutDocument::None},
    {"Label1", "Read me", {128, 48, 105, 17}, true, false, AboutDocument::Readme},
    {"Label6", "Licence", {128, 72, 105, 17}, true, false, AboutDocument::Licence},
    {"Label3", "For Winamp 2.x and later", {6, 112, 243, 17}, false, false, AboutDocument::None},
}};

// The Linux program's box: it counts the plays of any MPRIS player.
inline constexpr std::array<AboutLabel, 5> kMprisAboutLabels{{
    {"Label2", "SpinTallies", {42, 8, 176, 17}, false, true, AboutDocument::None},
    {"Label7", kVersionLine, {18, 56, 104, 17}, true, false, AboutDocument::None},
    {"Label1", "Read me", {128, 48, 105, 17}, true, false, AboutDocument::Readme},
    {"Label6", "Licence", {128, 72, 105, 17}, true, false, AboutDocument::Licence},
    {"Label3", "For mpv, VLC and other MPRIS players", {6, 112, 243, 17}, false, false, AboutDocument::None},
}};

constexpr const std::array<AboutLabel, 5>& AboutLabelsOf(PlayerHost host) {
    return host == PlayerHost::Winamp ? kWinampAboutLabels : kMprisAboutLabels;
}

}  // namespace spintallies
