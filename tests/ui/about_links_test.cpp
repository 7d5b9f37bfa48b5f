/*
 * Checks which file the about box opens for a document and what its labels say. A table drives the
 * first test: AboutDocumentPlaces gives the candidate paths for a document and a player host, and
 * FindAboutDocument chooses among them through a callback, which answers from a set in the case
 * instead of the disk. The second test goes over the labels of both hosts.
 */
#include "ui/model/about_links.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/model/about_box.h"

namespace spintallies {
namespace {

struct PlaceCase {
    const char* name;
    AboutDocument document;
    PlayerHost host;
    // Matched as exact strings, so a path must be spelled just as it is built, with "/../" left
    // in.
    std::set<std::string> present;  // the files there are
    // No value when nothing is to be opened.
    std::optional<std::string> expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class AboutDocumentTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(AboutDocumentTest, OpensTheFileThatCameWithTheProgram) {
    const PlaceCase& c = GetParam();
    // The folder of the program follows the host, with a Windows path for Winamp and a Linux one
    // for MPRIS.
    const std::string program = c.host == PlayerHost::Winamp ? "C:\\Programs\\SpinTallies" : "/usr/bin";
    const auto places = AboutDocumentPlaces(c.document, c.host, program, "/src/spintallies");
    EXPECT_EQ(FindAboutDocument(places, [&](const std::string& p) { return c.present.count(p) > 0; }), c.expected);
}

const std::set<std::string> kZip{"C:\\Programs\\SpinTallies\\README.txt", "C:\\Programs\\SpinTallies\\LICENSE.txt"};
const std::set<std::string> kDeb{"/usr/bin/../share/doc/spintallies/README.md",
                                 "/usr/bin/../share/doc/spintallies/copyright"};
const std::set<std::string> kSource{"/src/spintallies/README.md", "/src/spintallies/LICENSE"};

// Puts two sets of files in place at once, to show which one is preferred.
std::set<std::string> Both(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> all = a;
    all.insert(b.begin(), b.end());
    return all;
}

// Where installed files and the source tree are both there, the installed copy wins; the source
// tree is used only when that copy is missing. AboutDocument::None gives nothing even with all
// files in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutDocumentTest,
    ::testing::Values(
        PlaceCase{"zip_readme", AboutDocument::Readme, PlayerHost::Winamp, Both(kZip, kSource),
                  "C:\\Programs\\SpinTallies\\README.txt"},
        PlaceCase{"zip_licence", AboutDocument::Licence, PlayerHost::Winamp, kZip,
                  "C:\\Programs\\SpinTallies\\LICENSE.txt"},
        PlaceCase{"deb_readme", AboutDocument::Readme, PlayerHost::Mpris, Both(kDeb, kSource),
                  "/usr/bin/../share/doc/spintallies/README.md"},
        PlaceCase{"deb_licence", AboutDocument::Licence, PlayerHost::Mpris, kDeb,
                  "/usr/bin/../share/doc/spintallies/copyright"},
        PlaceCase{"build_tree_readme", AboutDocument::Readme, PlayerHost::Mpris, kSource,
                  "/src/spintallies/README.md"},
        PlaceCase{"build_tree_licence", AboutDocument::Licence, PlayerHost::Winamp, kSource,
                  "/src/spintallies/LICENSE"},
        PlaceCase{"nowhere", AboutDocument::Readme, PlayerHost::Mpris, {}, std::nullopt},
        PlaceCase{"the_other_program's_files", AboutDocument::Licence, PlayerHost::Mpris, kZip, std::nullopt},
        PlaceCase{"plain_text", AboutDocument::None, PlayerHost::Winamp, Both(kZip, kSource), std::nullopt}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) {
        std::string name = info.param.name;
        // GoogleTest allows only letters, digits and underscores in a test name, so the apostrophe
        // in "the_other_program's_files" becomes an underscore. The cast keeps a negative char out
        // of isalnum, where it would be undefined.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Each box has its README and licence links and speaks of its own players.
TEST(AboutBox, EachProgramSpeaksOfItsPlayersAndLinksItsDocuments) {
    for (PlayerHost host : {PlayerHost::Winamp, PlayerHost::Mpris}) {
        // A multiset, so that a link appearing twice fails the comparison.
        std::multiset<AboutDocument> opened;
        std::string texts;
        for (const AboutLabel& l : AboutLabelsOf(host)) {
            if (l.opens != AboutDocument::None) opened.insert(l.opens);
            // The line break keeps a word from being formed across two labels.
            texts += std::string(l.text) + "\n";
        }
        // The parentheses stop the macro from splitting the braced list at its comma.
        EXPECT_EQ(opened, (std::multiset<AboutDocument>{AboutDocument::Readme, AboutDocument::Licence}));
        // Comparing the two truths checks both ways: the player's name must be there for its own
        // host and absent for the other.
        EXPECT_EQ(texts.find("Winamp") != std::string::npos, host == PlayerHost::Winamp) << texts;
        EXPECT_EQ(texts.find("MPRIS") != std::string::npos, host == PlayerHost::Mpris) << texts;
    }
}

}  // namespace
}  // namespace spintallies
