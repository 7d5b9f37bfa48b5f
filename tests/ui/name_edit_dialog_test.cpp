// The rename and never-count dialogs of a chart row, and the options' Names
// page, on a program folder in memory.
#include "ui/model/name_edit_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
#include "stats/memory_files.h"
#include "stats/statistics_store.h"

namespace spintallies {
namespace {

// A fixed day keeps the tests independent of the clock.
const SerialDay kDay = SerialFromCivil(2026, 12, 14);

// The program folder and the application state of one test. The file system is kept beside the
// state because the calls under test need both, and tests read it to see what was written.
struct Folder {
    testing::MemoryFileSystem files;
    AppState state;

    Folder() {
        // The paths must be set first, since opening the statistics uses them.
        state.data = DataFilesIn("/data");
        OpenStatistics(state.store, state.data.statistics, kDay, files);
    }
    void Count(const char* artist, const char* title, const char* album, int times = 1) {
        // Each call counts one play, so a song with three plays is counted and saved three times,
        // the way plays arrive one by one.
        for (int i = 0; i < times; ++i) {
            CountAndSave(state.store, NowPlaying{artist, title, album}, kDay, files, kProgramLockWait, PlayFacts{});
        }
    }
    std::string Rules() {
        // A lookup with find leaves the file map unchanged, where indexing would add an empty
        // file. A missing file and an empty one both give an empty string here.
        const auto it = files.files.find(state.data.rules);
        return it == files.files.end() ? std::string() : it->second;
    }
};

std::vector<std::string> Captions(ChartKind kind) {
    std::vector<std::string> out;
    for (const PopupItem& i : RowMenu(kind)) {
        // Menu entries of other kinds are passed over, so the expected lists hold only the
        // captions of rows.
        if (i.kind == PopupItemKind::Row) out.push_back(i.caption);
    }
    return out;
}

TEST(NameRowItems, EachChartOffersItsOwnNames) {
    struct Case {
        ChartKind kind;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {ChartKind::Tracks,
         {"Copy", "Rename artist\u2026", "Rename album\u2026", "Rename song\u2026", "Never count this artist\u2026",
          "Never count this album\u2026"}},
        {ChartKind::Artists, {"Copy", "Rename artist\u2026", "Never count this artist\u2026"}},
        {ChartKind::Albums,
         {"Copy", "Rename artist\u2026", "Rename album\u2026", "Never count this artist\u2026",
          "Never count this album\u2026"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Captions(c.kind), c.items) << static_cast<int>(c.kind);
}

TEST(NameRowItems, TheRowsNamesComeFromItsCellsAndTheAlbumsFirstSong) {
    Folder f;
    f.Count("Queen", "One Vision", "A Kind of Magic");
    // The second song differs in letter case only, in artist and album, and must fall into the
    // same album group. The names of that group then come from the song counted first, "Queen" and
    // "A Kind of Magic".
    f.Count("queen", "Who Wants to Live Forever", "a kind of magic");
    f.Count("Abba", "Waterloo", "");
    const SongTable& table = f.state.store.table;
    struct Case {
        const char* what;
        std::vector<ChartColumn> columns;
        std::vector<std::string> cells;
        std::optional<RowNames> names;
    };
    // The names stand in the order artist, title, album, and a part the chart does not show stays
    // empty. An album cell joins album and artist in one text, so it is resolved through the
    // table; "Innuendo - Queen" matches no song there and gives no names.
    const Case cases[] = {
        {"track", TrackColumns(28), {"1", "Abba", "Waterloo", "", "1"}, RowNames{"Abba", "Waterloo", ""}},
        {"artist", ArtistColumns(), {"1", "Queen", "2"}, RowNames{"Queen", "", ""}},
        {"album: the group's first song", AlbumColumns(), {"1", "A Kind of Magic - Queen", "2"},
         RowNames{"Queen", "", "A Kind of Magic"}},
        {"album of another table", AlbumColumns(), {"1", "Innuendo - Queen", "1"}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NamesOfRow(table, c.columns, c.cells), c.names) << c.what;
}

TEST(NameDialog, OkAndTheSummaryFollowTheFields) {
    Folder f;
    // "Beatles" has 2 songs with 3 + 2 = 5 plays. Renaming to "The Beatles" merges one of them,
    // "Help!", with the song that already has 4 plays; those 4 are not part of the 5 in the
    // summary.
    f.Count("Beatles", "Let It Be", "Let It Be", 3);
    f.Count("Beatles", "Help!", "Help!", 2);
    f.Count("The Beatles", "Help!", "Help!", 4);
    struct Case {
        const char* what;
        NameDialogKind kind;
        RowNames row;
        NameField field;
        const char* typed;
        bool keepRule;
        bool ok;
        const char* summary;
    };
    // OK needs something to do: a changed, non-empty name and either songs to rename or a rule to
    // keep. "Wings" has no songs, so there the rule box alone decides. A change of letter case
    // counts as a change.
    const Case cases[] = {
        {"a rename with a merge", NameDialogKind::RenameArtist, {"Beatles", "", ""}, NameField::Artist, "The Beatles",
         true, true,
         "Renames 2 songs; 1 of them merges with a song already called \u201CThe Beatles\u201D: 5 plays in all."},
        {"letter case only", NameDialogKind::RenameArtist, {"Beatles", "", ""}, NameField::Artist, "BEATLES", true, true,
         "Renames 2 songs: 5 plays in all."},
        {"unchanged", NameDialogKind::RenameArtist, {"Beatles", "", ""}, NameField::Artist, "Beatles", true, false,
         nullptr},
        {"empty", NameDialogKind::RenameArtist, {"Beatles", "", ""}, NameField::Artist, "", true, false, nullptr},
        {"nothing counted, a rule kept", NameDialogKind::RenameArtist, {"Wings", "", ""}, NameField::Artist,
         "Paul McCartney & Wings", true, true, "No song counted so far has these names; the history stays as it is."},
        {"nothing counted, no rule", NameDialogKind::RenameArtist, {"Wings", "", ""}, NameField::Artist,
         "Paul McCartney & Wings", false, false, nullptr},
        {"an album", NameDialogKind::RenameAlbum, {"Beatles", "", "Help!"}, NameField::Album, "Help", true, true,
         "Renames 1 song: 2 plays in all."},
        {"a song", NameDialogKind::RenameSong, {"Beatles", "Help!", "Help!"}, NameField::Title, "Help", true, true,
         "Renames 1 song: 2 plays in all."},
        {"a song without a title", NameDialogKind::RenameSong, {"Beatles", "Help!", "Help!"}, NameField::Title, "",
         true, false, nullptr},
    };
    for (const Case& c : cases) {
        NameDialog dialog = OpenNameDialog(c.kind, c.row);
        // The function hands out a reference to the dialog's own field, so the assignment acts as
        // typing into it.
        FieldText(dialog, c.field) = c.typed;
        dialog.keepRule = c.keepRule;
        // The look is worked out from the dialog and the table as they are now, so it has to be
        // asked for after the edits.
        const NameDialogLook look = LookOfNameDialog(dialog, f.state.store.table);
        EXPECT_EQ(look.okEnabled, c.ok) << c.what;
        // A null summary means that the case checks only the OK button.
        if (c.summary) {
            EXPECT_EQ(look.summary, c.summary) << c.what;
        }
    }
}

TEST(NameDialog, OpensWithTheRowsNames) {
    const RowNames row{"Queen", "One Vision", "A Kind of Magic"};
    NameDialog song = OpenNameDialog(NameDialogKind::RenameSong, row);
    EXPECT_EQ(song.artist, "Queen");
    EXPECT_EQ(song.title, "One Vision");
    EXPECT_EQ(song.album, "A Kind of Magic");
    // A new dialog keeps the rule and limits it to the artist, but leaves the history alone until
    // its box is ticked.
    EXPECT_TRUE(song.keepRule);
    EXPECT_TRUE(song.onlyByArtist);
    EXPECT_FALSE(song.history);
    // Renaming a song offers all three names for editing, renaming an artist only one, and a
    // never-count dialog has no field at all.
    EXPECT_EQ(NameDialogFields(NameDialogKind::RenameSong).size(), 3u);
    EXPECT_EQ(NameDialogFields(NameDialogKind::RenameArtist).size(), 1u);
    EXPECT_TRUE(NameDialogFields(NameDialogKind::NeverCountAlbum).empty());
    const NameDialog album = OpenNameDialog(NameDialogKind::RenameAlbum, row);
    // An empty table is enough, because this caption comes from the names of the row.
    EXPECT_EQ(LookOfNameDialog(album, SongTable{}).onlyByBox, "only by Queen");
    const NameRule byAnyone = [&] {
        // The edit is made on a copy. The dialog remembers the row's names beside the typed ones,
        // so the rule can have the old album on its left side and "Magic" on its right.
        NameDialog d = album;
        d.onlyByArtist = false;
        d.album = "Magic";
        return RuleOfNameDialog(d);
    }();
    // With the artist box unticked the rule has no "by" part and applies to that album by any
    // artist.
    EXPECT_EQ(FormatRule(byAnyone), "album \"A Kind of Magic\" = \"Magic\"");
}

TEST(NeverCountDialog, SaysWhatItTakesOut) {
    Folder f;
    // The two songs have 3 + 2 = 5 plays, the numbers the history box must show. The Queen song is
    // there to prove that other artists stay.
    f.Count("Baby Shark", "Baby Shark", "Pinkfong", 3);
    f.Count("Baby Shark", "Baby Shark Dance", "Pinkfong", 2);
    f.Count("Queen", "One Vision", "A Kind of Magic");
    NameDialog dialog = OpenNameDialog(NameDialogKind::NeverCountArtist, RowNames{"Baby Shark", "", ""});
    NameDialogLook look = LookOfNameDialog(dialog, f.state.store.table);
    EXPECT_EQ(look.question, "Never count plays of Baby Shark from now on.");
    EXPECT_EQ(look.historyBox, "Also take its 5 plays of 2 songs out of the history");
    EXPECT_TRUE(look.historyBoxEnabled);
    // The box can be ticked but starts unticked, so OK alone would not take plays out.
    EXPECT_FALSE(dialog.history);
    EXPECT_EQ(look.warning, kCannotBeUndone);
    EXPECT_TRUE(look.okEnabled);

    const NameDialog album = OpenNameDialog(NameDialogKind::NeverCountAlbum, RowNames{"Queen", "", "A Kind of Magic"});
    look = LookOfNameDialog(album, f.state.store.table);
    EXPECT_EQ(look.question, "Never count plays of the album A Kind of Magic by Queen from now on.");
    EXPECT_EQ(look.historyBox, "Also take its 1 play of 1 song out of the history");
    // The artist box is still ticked, as in every new dialog, and so the exclusion names Queen as
    // well.
    EXPECT_EQ(FormatRule(RuleOfNameDialog(album)), "exclude album \"A Kind of Magic\" by \"Queen\"");

    // Ticked, OK takes the plays out and keeps the rule.
    dialog.history = true;
    const NameEditDone done = ApplyNameDialog(f.state, dialog, kDay, f.files);
    // The message is evaluated only when the check fails, which is when the failure holds a text
    // to read.
    EXPECT_FALSE(done.failure) << *done.failure;
    EXPECT_TRUE(done.countsChanged);
    // Of 6 plays the 5 by Baby Shark are gone.
    EXPECT_EQ(TotalPlaysOf(f.state.store.table), 1);
    EXPECT_NE(f.Rules().find("exclude artist \"Baby Shark\""), std::string::npos);
    // The rules in memory must have taken up the new rule too, not just the file.
    ASSERT_EQ(f.state.rules.file.rules.rules.size(), 1u);
}

TEST(NameDialog, OkRenamesTheHistoryAndKeepsTheRule) {
    Folder f;
    f.Count("Beatles", "Help!", "Help!", 2);
    f.Count("The Beatles", "Help!", "Help!", 4);
    NameDialog dialog = OpenNameDialog(NameDialogKind::RenameArtist, RowNames{"Beatles", "", ""});
    dialog.artist = "The Beatles";
    const NameEditDone done = ApplyNameDialog(f.state, dialog, kDay, f.files);
    EXPECT_FALSE(done.failure);
    EXPECT_TRUE(done.countsChanged);
    // Both songs have become one row of 2 + 4 = 6 plays. The size is asserted because the next
    // line reads the first row.
    ASSERT_EQ(f.state.store.table.rows.size(), 1u);
    EXPECT_EQ(f.state.store.table.rows[0].TotalPlays, 6);
    EXPECT_NE(f.Rules().find("artist \"Beatles\" = \"The Beatles\""), std::string::npos);

    // Without the box, no rule.
    Folder g;
    g.Count("Beatles", "Help!", "Help!");
    NameDialog once = OpenNameDialog(NameDialogKind::RenameArtist, RowNames{"Beatles", "", ""});
    once.artist = "The Beatles";
    once.keepRule = false;
    EXPECT_FALSE(ApplyNameDialog(g.state, once, kDay, g.files).failure);
    EXPECT_EQ(g.Rules(), "");
    // Names are kept in a stored form, so the artist is turned into UTF-8 before it is compared.
    EXPECT_EQ(NameToUtf8(g.state.store.table.rows[0].Artist), "The Beatles");
}

TEST(NameDialog, AFailedWriteIsTold) {
    Folder f;
    f.Count("Beatles", "Help!", "Help!");
    // The lock is looked up by the path of the statistics file.
    f.files.lockedByOthers[f.state.data.statistics] = true;  // another writer holds it
    NameDialog dialog = OpenNameDialog(NameDialogKind::RenameArtist, RowNames{"Beatles", "", ""});
    dialog.artist = "The Beatles";
    const NameEditDone done = ApplyNameDialog(f.state, dialog, kDay, f.files);
    ASSERT_TRUE(done.failure);
    // Finding the text at position 0 makes this a test of the beginning only; the reason after the
    // colon is left open.
    EXPECT_EQ(done.failure->rfind("The names could not be changed: ", 0), 0u) << *done.failure;
    EXPECT_FALSE(done.countsChanged);
}

TEST(NamesPage, ListsRemovesAndTicksUntilApplied) {
    Folder f;
    // The third line lacks its closing quote on purpose, so that the page has one line it cannot
    // read between lines it can.
    f.files.ReplaceWhole(f.state.data.rules,
                      "artist \"Beatles\" = \"The Beatles\"\n"
                      "preset explicit\n"
                      "album \"Help!\n"
                      "exclude artist \"Baby Shark*\"\n");
    NamesPage page = ReadNamesPage(f.state, f.files);
    // The lambda refers to the page itself, so each call lists the lines as they are at that
    // moment.
    auto texts = [&] {
        std::vector<std::string> out;
        for (const NamesPageLine& l : NamesPageLines(page)) out.push_back(l.text);
        return out;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"1.  artist \"Beatles\" = \"The Beatles\"", "2.  preset explicit",
                                                 "3.  exclude artist \"Baby Shark*\""}));
    ASSERT_EQ(NamesPageProblems(page).size(), 1u);
    EXPECT_EQ(NamesPageProblems(page)[0].rfind("Line 3 is no rule: ", 0), 0u) << NamesPageProblems(page)[0];
    EXPECT_FALSE(PresetTicked(page, NamePreset::Remastered));
    EXPECT_TRUE(PresetTicked(page, NamePreset::Explicit));

    TickPreset(page, NamePreset::Remastered, true);
    TickPreset(page, NamePreset::Explicit, false);
    // The index counts the listed rules from zero, so this removes the Beatles rule. The ticked
    // preset was added at the end and the unticked one has lost its line, which leaves the two
    // entries expected next.
    RemoveNamesPageLine(page, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"1.  exclude artist \"Baby Shark*\"", "2.  preset remastered"}));
    EXPECT_FALSE(PresetTicked(page, NamePreset::Explicit));
    // Nothing written before Apply.
    EXPECT_NE(f.Rules().find("preset explicit"), std::string::npos);

    // An empty result means success; a failure would bring its text.
    EXPECT_FALSE(ApplyNamesPage(page, f.state, f.files));
    // The line that is no rule is written back unchanged and in its place, although the page does
    // not list it among the rules.
    EXPECT_EQ(f.Rules(), "album \"Help!\nexclude artist \"Baby Shark*\"\npreset remastered\n");
    EXPECT_EQ(texts(), (std::vector<std::string>{"1.  exclude artist \"Baby Shark*\"", "2.  preset remastered"}));
    // Only the two readable rules count here, not the line that was kept as text.
    EXPECT_EQ(f.state.rules.file.rules.rules.size(), 2u);

    // Unticked then ticked again: its line stays where it was.
    TickPreset(page, NamePreset::Remastered, false);
    TickPreset(page, NamePreset::Remastered, true);
    EXPECT_EQ(texts().back(), "2.  preset remastered");
    EXPECT_FALSE(ApplyNamesPage(page, f.state, f.files));
    EXPECT_EQ(f.Rules(), "album \"Help!\nexclude artist \"Baby Shark*\"\npreset remastered\n");
}

// Apply with nothing changed writes nothing and needs no lock; a change
// while another program holds the lock is told and stays to be applied.
TEST(NamesPage, ApplyWritesOnlyChangesUnderTheLock) {
    Folder f;
    f.files.ReplaceWhole(f.state.data.rules, "preset deluxe\n");
    NamesPage page = ReadNamesPage(f.state, f.files);
    // The lock is taken by another before the first Apply, which can succeed only because it has
    // nothing to write.
    f.files.lockedByOthers[f.state.data.statistics] = true;
    const int writes = f.files.writes;
    EXPECT_FALSE(ApplyNamesPage(page, f.state, f.files));
    EXPECT_EQ(f.files.writes, writes);
    // From here there is a change to write, so the same call now needs the lock and must fail.
    TickPreset(page, NamePreset::Deluxe, false);
    const std::optional<std::string> failure = ApplyNamesPage(page, f.state, f.files);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rfind("The rules could not be changed: ", 0), 0u) << *failure;
    EXPECT_EQ(f.Rules(), "preset deluxe\n");
    // The page keeps the unticked box after the failure, so the later Apply can write it without
    // the user ticking again.
    EXPECT_FALSE(PresetTicked(page, NamePreset::Deluxe));
    f.files.lockedByOthers.clear();
    EXPECT_FALSE(ApplyNamesPage(page, f.state, f.files));
    // The preset was the only line, so nothing is left of the rules.
    EXPECT_EQ(f.Rules(), "");
}

TEST(NamesPage, PresetBoxesSayWhatTheyClean) {
    for (size_t p = 0; p < kNamePresetCount; ++p) {
        // The cast relies on the presets having the values from 0 to one below the count, without
        // gaps.
        const auto preset = static_cast<NamePreset>(p);
        const std::string caption = PresetBoxCaption(preset);
        EXPECT_NE(caption.find(PresetDescription(preset)), std::string::npos) << caption;
        EXPECT_TRUE(caption[0] >= 'A' && caption[0] <= 'Z') << caption;
    }
}

}  // namespace
}  // namespace spintallies
