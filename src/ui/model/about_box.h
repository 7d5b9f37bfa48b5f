// The About dialog, "About...", as both windows build it: its size, the
// frame, and every label with its text, place and link target.
#pragma once

#include <array>

#include "core/version.h"
#include "ui/model/about_links.h"
#include "ui/model/skin_layout.h"

namespace spintallies {

inline constexpr const char* kAboutTitle = "About...";
inline constexpr int32_t kAboutWidth = 255, kAboutHeight = 135;  // the inside of the dialog

// The sunken frame around the version and the project's links.
inline constexpr const char* kAboutFrameName = "Frame1";
inline constexpr Place kAboutFramePlace{8, 24, 241, 81};

struct AboutLabel {
    const char* name;    // "Label2"
    const char* text;
    Place place;         // in the dialog, also for the labels within the frame
    bool inFrame;        // drawn within the frame
    bool title;          // the larger font of the program's name
    const char* target;  // what a click opens (web page or mail address); nullptr for plain text
};

inline constexpr std::array<AboutLabel, 7> kAboutLabels{{
    {"Label2", "SpinTallies Winamp Plugin", {42, 8, 176, 17}, false, true, nullptr},
    {"Label7", kVersionLine, {18, 56, 104, 17}, true, false, nullptr},
    {"Label1", "SpinTallies Website", {128, 48, 105, 17}, true, false, kAboutWebsite},
    {"Label6", "SpinTallies E-mail", {131, 72, 94, 17}, true, false, kAboutEmail},
    {"Label3", "Thanks to", {6, 112, 57, 17}, false, false, nullptr},
    {"Label4", kAboutThankedName, {63, 112, 33, 17}, false, false, kAboutThankedEmail},
    {"Label5", kAboutHostLine, {99, 112, 153, 17}, false, false, nullptr},
}};

}  // namespace spintallies
