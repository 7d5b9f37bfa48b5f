// What the About dialog's links open: the README and the licence that come
// with the program, wherever the package put them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/model/player_light.h"

namespace spintallies {


// What a label opens.
enum class AboutDocument { None, Readme, Licence };

// Where the document may be, the likeliest first:
// - Windows: README.txt and LICENSE.txt beside SpinTallies.exe (the zip);
// - Linux: the package's /usr/share/doc/spintallies/README.md and copyright,
//   found from the program's folder (<prefix>/bin), so any prefix works;
// then, for a program run from its build tree, README.md and LICENSE in
// `sourceFolder` (the source tree it was built from; "" for none).
// `programFolder` is the folder of the running program, without a trailing
// separator; the Windows program's places are joined with "\", the others with "/".
std::vector<std::string> AboutDocumentPlaces(AboutDocument document, PlayerHost host,
                                             const std::string& programFolder, const std::string& sourceFolder);

// The first of `places` that `exists`; nothing when none does (the window
// then leaves the link out).
std::optional<std::string> FindAboutDocument(const std::vector<std::string>& places,
                                             const std::function<bool(const std::string&)>& exists);

}  // namespace spintallies
