/*
 * Builds the ordered list of paths where a document may lie, then picks the first that the
 * caller's `exists` accepts; the disk is touched only through that function.
 */
#include "ui/model/about_links.h"

namespace spintallies {

std::vector<std::string> AboutDocumentPlaces(AboutDocument document, PlayerHost host,
                                             const std::string& programFolder, const std::string& sourceFolder) {
    if (document == AboutDocument::None) return {};
    const bool readme = document == AboutDocument::Readme;
    std::vector<std::string> places;
    if (host == PlayerHost::Winamp) {
        places.push_back(programFolder + (readme ? "\\README.txt" : "\\LICENSE.txt"));
    } else {
        places.push_back(programFolder + (readme ? "/../share/doc/spintallies/README.md"
                                                 : "/../share/doc/spintallies/copyright"));
    }
    // Last, so that an installed copy wins over the source tree. Without the test, no source
    // folder would still add "/README.md", a path at the root of the file system.
    if (!sourceFolder.empty()) places.push_back(sourceFolder + (readme ? "/README.md" : "/LICENSE"));
    return places;
}

std::optional<std::string> FindAboutDocument(const std::vector<std::string>& places,
                                             const std::function<bool(const std::string&)>& exists) {
    for (const std::string& place : places) {
        if (exists(place)) return place;
    }
    return std::nullopt;
}

}  // namespace spintallies
