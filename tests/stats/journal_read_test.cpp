// Reading the play journal back: which saves landed, so which plays count, and
// the last plays read from the file's end only.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "stats/journal_file.h"
#include "stats/memory_files.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

// Builds journals as text and checks which plays the readers count. A save line holds the stamps
// of local.dat before and after it; whether the save landed is judged by the next save's before
// stamp or, for the last one, by the stamp passed as now. ReadJournal is checked against tables
// and against a random generator that keeps its own account. LastPlays and ReadJournalDays are
// then held to what ReadJournal gives. Small helpers make the single lines, and Lines joins them
// with the line feeds that mark a line as whole.
const SerialDay kDay = SerialFromCivil(2026, 12, 14);
const std::string kPath = "/data/plays.jsonl";

// The number n goes into both size and check, so stamps with different n differ even when their
// plays are equal: Stamp(1, 10) has size 1001, check 0xabc001 and 10 plays.
StatisticsStamp Stamp(uint64_t n, int64_t plays) { return {true, 1000 + n, 0xabc000 + n, plays}; }

// local.dat in the cases: none, then A (10 plays), B (11), C (12); X is one a
// program without a journal wrote, with the plays given.
const StatisticsStamp kNone = StampNoStatistics();
// The play counts need not match the play lines of a case. They matter when a stamp equals neither
// side of a save.
const StatisticsStamp kA = Stamp(1, 10), kB = Stamp(2, 11), kC = Stamp(3, 12);
// None of A, B and C uses 99, so X(10) has as many plays as A without being equal to it.
StatisticsStamp X(int64_t plays) { return Stamp(99, plays); }

// The day moves with the number, so save 1 is dated kDay + 1 and began shows which save line it
// came from.
std::string Save(int64_t number, const StatisticsStamp& before, const StatisticsStamp& after) {
    return FormatJournalLine(JournalSave{number, kDay + static_cast<SerialDay>(number), before, after, "test"}, "1.0");
}

// The day is kDay whatever the save, unlike the days of the save lines.
JournalPlay PlayOf(int64_t save, const std::string& id) {
    JournalPlay play;
    play.save = save;
    play.id = id;
    play.listenedAt = 1797259012 + save;
    play.day = kDay;
    play.artist = "Artist " + id;
    play.title = "Title";
    play.source = PlaySource::Record;
    return play;
}

std::string Play(int64_t save, const std::string& id) { return FormatJournalLine(PlayOf(save, id), "1.0"); }

std::string Remove(int64_t save, const std::string& id) { return FormatJournalLine(JournalRemoval{save, id}, "1.0"); }

// Ends the last line with a line feed too. Text that a test adds behind it without one is what the
// readers take for a cut line.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Play ids of 16 hex digits, named by a short tail.
std::string Id(const char* tail) {
    // Pads on the left, so Id("a1") is 00000000000000a1. The tail may have at most 16 characters,
    // or the unsigned subtraction wraps.
    std::string id(16 - std::string(tail).size(), '0');
    return id + tail;
}

std::vector<std::string> Ids(const std::vector<JournalPlay>& plays) {
    std::vector<std::string> ids;
    for (const JournalPlay& play : plays) ids.push_back(play.id);
    return ids;
}

// The field now is the stamp of local.dat at the time of reading, and lastLanded is about the last
// save whose save line is whole. A cut end sets cutLine and is not listed in problems, whose line
// numbers start at 1.
struct Case {
    const char* name;
    std::string journal;
    StatisticsStamp now;
    std::vector<std::string> plays;  // oldest first
    bool lastLanded;
    bool cutLine = false;
    std::vector<JournalProblem> problems = {};
};

// Plays with no whole save line of their own, at the start or after a damaged one, count as well.
// A play that a later save writes again under the same id counts once.
TEST(ReadJournal, CountsThePlaysOfTheSavesThatLanded) {
    const std::string p1 = Id("a1"), p2 = Id("a2"), p3 = Id("a3");
    // A save whose after stamp equals the next before stamp, or now, has landed; if its own before
    // stamp is found there, it has not. Another stamp is judged by its plays: after A with 10
    // plays, X(12) and X(10) let the save count and X(9) does not. When the journal ends in a cut
    // line, more plays are not enough: with now X(50), save 2 does not count although its after
    // stamp has just 11.
    const Case cases[] = {
        {"the last save landed", Lines({Save(1, kNone, kA), Play(1, p1)}), kA, {p1}, true},
        {"the last save did not land", Lines({Save(1, kNone, kA), Play(1, p1)}), kNone, {}, false},
        {"the next save began where it ended",
         Lines({Save(1, kNone, kA), Play(1, p1), Save(2, kA, kB), Play(2, p2)}), kB, {p1, p2}, true},
        {"a save that did not land, its play written again",
         Lines({Save(1, kA, kB), Play(1, p1), Save(2, kA, kC), Play(2, p1), Play(2, p2)}), kC, {p1, p2}, true},
        {"written again but not landed either",
         Lines({Save(1, kA, kB), Play(1, p1), Save(2, kA, kC), Play(2, p1), Play(2, p2)}), kA, {}, false},
        {"a writer without a journal came after, with more plays", Lines({Save(1, kNone, kA), Play(1, p1)}), X(12),
         {p1}, true},
        {"a writer without a journal came after, with as many plays", Lines({Save(1, kNone, kA), Play(1, p1)}), X(10),
         {p1}, true},
        {"a writer without a journal came after, with fewer plays", Lines({Save(1, kNone, kA), Play(1, p1)}), X(9),
         {}, false},
        {"a writer without a journal came between two saves",
         Lines({Save(1, kNone, kA), Play(1, p1), Save(2, X(13), kB), Play(2, p2)}), kB, {p1, p2}, true},
        {"a writer without a journal took plays away between two saves",
         Lines({Save(1, kNone, kA), Play(1, p1), Save(2, X(3), kB), Play(2, p2)}), kB, {p2}, true},
        {"a removal that landed",
         Lines({Save(1, kNone, kA), Play(1, p1), Play(1, p2), Save(2, kA, kB), Remove(2, p1)}), kB, {p2}, true},
        {"a removal that did not land",
         Lines({Save(1, kNone, kA), Play(1, p1), Play(1, p2), Save(2, kA, kB), Remove(2, p1)}), kA, {p1, p2}, false},
        {"a removal that did not land, made again",
         Lines({Save(1, kNone, kA), Play(1, p1), Play(1, p2), Save(2, kA, kB), Remove(2, p1), Save(3, kA, kC),
                Remove(3, p2)}),
         kC, {p1}, true},
        {"a removal of a play the journal does not hold",
         Lines({Save(1, kNone, kA), Play(1, p1), Save(2, kA, kB), Remove(2, p3)}), kB, {p1}, true},
        {"a cut last line after a whole save",
         Lines({Save(1, kNone, kA), Play(1, p1)}) + Save(2, kA, kB).substr(0, 30), kA, {p1}, true, true},
        {"a cut last line of a save whose save line is whole",
         Lines({Save(1, kNone, kA), Play(1, p1), Save(2, kA, kB), Play(2, p2)}) + Play(2, p3).substr(0, 50), X(50),
         {p1}, false, true},
        {"a line cut just before its line feed",
         Lines({Save(1, kNone, kA), Play(1, p1), Save(2, kA, kB)}) + Play(2, p2), kA, {p1}, false, true},
        {"a damaged line in the middle",
         Lines({Save(1, kNone, kA), Play(1, p1), "{\"spintallies\":{\"save\":1,\"pl", Play(1, p2)}), kA, {p1, p2},
         true, false, {{3, "is not valid JSON"}}},
        {"a damaged save line: its plays count, the save before is judged by the next",
         Lines({Save(1, kNone, kA), Play(1, p1), "{\"spintallies\":{\"save\":2,\"day\":\"x\"}}", Play(2, p2),
                Save(3, kB, kC), Play(3, p3)}),
         kC, {p1, p2, p3}, true, false, {{3, "is none of a save, a play, a removal or an edit"}}},
        {"plays before any save", Lines({Play(1, p1), Save(2, kA, kB), Play(2, p2)}), kB, {p1, p2}, true},
        {"a blank line",
         Lines({Save(1, kNone, kA), "", Play(1, p1)}), kA, {p1}, true, false, {{2, "is not valid JSON"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalContents contents = ReadJournal(c.journal, c.now);
        EXPECT_EQ(Ids(contents.plays), c.plays);
        EXPECT_EQ(contents.lastLanded, c.lastLanded);
        EXPECT_EQ(contents.cutLine, c.cutLine);
        EXPECT_EQ(contents.problems, c.problems);
        // The first whole save line gives began, even if that save did not land. That is kDay + 1
        // for journals starting with save 1, and kDay + 2 for the one starting with a play line,
        // whose first save has number 2. Searching with rfind from position 0 tests for a prefix.
        EXPECT_EQ(contents.began, std::optional<SerialDay>(kDay + (c.journal.rfind("{\"listened_at", 0) == 0 ? 2 : 1)));
    }
}

TEST(ReadJournal, TellsItsLastSaveAndWhenItBegan) {
    // Save numbers start at 1, so a lastSave of 0 tells that there is none.
    const JournalContents empty = ReadJournal("", kA);
    EXPECT_TRUE(empty.plays.empty());
    EXPECT_EQ(empty.lastSave, 0);
    EXPECT_FALSE(empty.began);
    EXPECT_FALSE(empty.last);
    EXPECT_FALSE(empty.cutLine);

    // A cut line alone makes no save, and it is told by cutLine without being a problem.
    const JournalContents cut = ReadJournal("{\"spintallies\":{\"sa", kA);
    EXPECT_TRUE(cut.cutLine);
    EXPECT_TRUE(cut.problems.empty());
    EXPECT_FALSE(cut.last);

    // The numbers need not start at 1: began follows save 4, while last and lastSave follow save
    // 5.
    const std::string journal =
        Lines({Save(4, kNone, kA), Play(4, Id("1")), Save(5, kA, kB), Play(5, Id("2")), Play(5, Id("3"))});
    const JournalContents contents = ReadJournal(journal, kB);
    EXPECT_EQ(contents.lastSave, 5);
    EXPECT_EQ(contents.began, kDay + 4);
    ASSERT_TRUE(contents.last);
    EXPECT_EQ(contents.last->number, 5);
    EXPECT_EQ(contents.last->after, kB);
    EXPECT_EQ(contents.plays.front(), PlayOf(4, Id("1")));

    // Plays whose save line was lost still keep the next writer from reusing their number.
    EXPECT_EQ(ReadJournal(journal + Play(6, Id("4")) + "\n", kB).lastSave, 6);
}

// A journal as the writers would leave it: saves that landed or not, plays
// written again after a save that did not land, removals, edits of the
// artists' names, writers without a journal, damaged lines and a cut end; and
// the plays that truly count, with their artists.
struct RandomJournal {
    std::string text;
    StatisticsStamp now;
    std::vector<std::string> counted;  // oldest first
    // Keeps entries of plays that an exclusion took out, so counted and not this map tells which
    // plays remain.
    std::map<std::string, std::string> artistOf;  // of each play counted
};

// The artists of the random journals: spellings of four names (the same
// without regard to case when their numbers are), and patterns that each
// match the spellings of one of them.
struct Spelling {
    const char* text;
    // Equal numbers mean names that are equal without regard to case, so the generator can tell
    // matches without folding Cyrillic or Latin letters itself.
    int name;
};
constexpr Spelling kArtists[] = {{"Кино", 0},  {"КИНО", 0},  {"кино", 0},  {"The Beatles", 1},
                                 {"the beatles", 1}, {"Queen", 2}, {"QUEEN", 2}, {"Baby Shark", 3}};
constexpr Spelling kArtistPatterns[] = {{"кин*", 0}, {"the *", 1}, {"*EEN", 2}, {"baby*", 3}};

int NameOf(const std::string& artist) {
    for (const Spelling& s : kArtists) {
        if (artist == s.text) return s.name;
    }
    return -1;
}

// Writes the text and works out alongside it what must count, without calling a reader. A seed
// gives the same journal each time, as the choices all come from one mt19937; an added or dropped
// draw changes what a seed yields from there on.
RandomJournal MakeRandomJournal(uint32_t seed, int saves) {
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    RandomJournal j;
    // Number 0 is kept for a local.dat that exists but has no plays, so the counter below starts
    // at 1.
    j.now = chance(50) ? StampNoStatistics() : Stamp(0, 0);
    // Raised after each use, so two stamps of a journal are equal only when they stand for the
    // same state of local.dat.
    uint64_t stamps = 1;
    uint64_t ids = 1;
    std::vector<std::pair<std::string, std::string>> waiting;  // plays (id, artist) of a save that did not land
    auto newId = [&] {
        char text[17];
        // Multiplying by an odd number modulo 2^64 turns different counters into different ids.
        // The buffer has room for 16 digits and the closing zero.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(ids++ * 0x9e3779b97f4a7c15ULL));
        return std::string(text);
    };
    bool landed = true;
    for (int number = 1; number <= saves; ++number) {
        // The writer of the last save may stop while appending its lines.
        const bool cut = number == saves && chance(30);
        // A program without a journal may write local.dat after a save that
        // landed (not before a cut end: the save before it then counts only
        // when local.dat is still what it left).
        if (landed && !cut && chance(10)) j.now = Stamp(stamps++, j.now.plays + static_cast<int64_t>(random() % 3));
        // Plays of a save that did not land are written again under their old ids, ahead of the
        // new ones, so an id can occur in several saves but must count once.
        std::vector<std::pair<std::string, std::string>> plays = waiting;
        for (int n = static_cast<int>(random() % 4); n > 0; --n) {
            plays.emplace_back(newId(), kArtists[random() % std::size(kArtists)].text);
        }
        std::vector<std::string> removals;
        // Picks from the plays counted so far, so a removal does not aim at a play of its own
        // save.
        if (!j.counted.empty() && chance(20)) removals.push_back(j.counted[random() % j.counted.size()]);
        // With no plays and one removal the unsigned difference wraps; where size_t has 64 bits,
        // the cast turns it back into -1 and the count falls by one.
        const int64_t playsAfter = j.now.plays + static_cast<int64_t>(plays.size() - removals.size());
        const StatisticsStamp after = Stamp(stamps++, playsAfter);
        std::string lines = Save(number, j.now, after) + "\n";
        for (const auto& [id, artist] : plays) {
            JournalPlay play = PlayOf(number, id);
            play.artist = artist;
            lines += FormatJournalLine(play, "1.0") + "\n";
        }
        for (const std::string& id : removals) lines += Remove(number, id) + "\n";
        // An edit last, as a writer appends it: a rename of one spelling to
        // another, or an exclusion.
        std::optional<Spelling> renamed, excluded;
        std::string to;
        if (chance(10)) {
            renamed = kArtists[random() % std::size(kArtists)];
            to = kArtists[random() % std::size(kArtists)].text;
            lines += FormatJournalLine(JournalEdit{number, "artist \"" + std::string(renamed->text) + "\" = \"" + to +
                                                               "\""}, "1.0") + "\n";
        } else if (chance(3)) {
            excluded = kArtistPatterns[random() % std::size(kArtistPatterns)];
            lines += FormatJournalLine(JournalEdit{number, "exclude artist \"" + std::string(excluded->text) + "\""},
                                       "1.0") + "\n";
        }
        if (chance(5)) lines += "not a line of the journal\n";
        landed = chance(80);
        if (cut) {
            // Takes from 1 to size - 1 bytes, so at least the last line feed is missing. If the
            // piece ends just after a line feed, its last line would look whole, so the next line
            // drops that feed. The save has not landed, so now and counted stay as they were.
            j.text += lines.substr(0, random() % (lines.size() - 1) + 1);  // the writer stopped while appending
            if (j.text.back() == '\n') j.text.pop_back();
            return j;
        }
        j.text += lines;
        // Follows the order in the text as far as it matters: the edit comes last, since it stands
        // below the plays of its own save and changes them too.
        if (landed) {
            for (const std::string& id : removals) {
                std::erase(j.counted, id);
                j.artistOf.erase(id);
            }
            for (const auto& [id, artist] : plays) {
                j.counted.push_back(id);
                j.artistOf[id] = artist;
            }
            // Matching by name number lets a rename reach all spellings of the name, not just the
            // one in its rule.
            for (const std::string& id : j.counted) {
                if (renamed && NameOf(j.artistOf[id]) == renamed->name) j.artistOf[id] = to;
            }
            if (excluded) {
                std::erase_if(j.counted, [&](const std::string& id) { return NameOf(j.artistOf[id]) == excluded->name; });
            }
            // The next save writes this stamp as its before, unless a program without a journal
            // comes between. That equality shows the reader that this save landed.
            j.now = after;
            waiting.clear();
        } else {
            // Here plays already includes what was waiting, so a play survives several failed
            // saves in a row. Removals and edits are not made again, and now keeps the stamp from
            // before the save.
            waiting = plays;
        }
    }
    return j;
}

TEST(ReadJournal, CountsEachPlayThatLandedOnceInRandomJournals) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // Gives 1 to 40 saves: seed 39 makes 40 and seed 40 makes 1.
        const RandomJournal j = MakeRandomJournal(seed, 1 + static_cast<int>(seed % 40));
        const JournalContents contents = ReadJournal(j.text, j.now);
        EXPECT_EQ(Ids(contents.plays), j.counted) << "seed " << seed << "\n" << j.text;
        for (const JournalPlay& play : contents.plays) {
            EXPECT_EQ(play.artist, j.artistOf.at(play.id)) << "seed " << seed << ", the play " << play.id;
        }
    }
}

TEST(LastPlays, AreTheTailOfTheWholeReadingNewestFirst) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // Up to about 3 MB: many pieces of the file, read from its end.
        const RandomJournal j = MakeRandomJournal(seed, static_cast<int>(seed) * 600);
        MemoryFileSystem files;
        files.files[kPath] = j.text;
        std::vector<JournalPlay> all = ReadJournal(j.text, j.now).plays;
        std::reverse(all.begin(), all.end());
        // Asking for more plays than there are must give all of them, and min below keeps the
        // expected range inside the list.
        for (size_t count : {size_t{1}, size_t{7}, size_t{100}, all.size() / 2, all.size(), all.size() + 5}) {
            const std::vector<JournalPlay> last = LastPlays(kPath, count, j.now, files);
            const std::vector<JournalPlay> want(all.begin(), all.begin() + std::min(count, all.size()));
            EXPECT_EQ(last, want) << "seed " << seed << ", the last " << count;
        }
    }
}

TEST(LastPlays, AgreeWithTheWholeReadingOnTheSmallJournals) {
    const std::string p1 = Id("a1"), p2 = Id("a2");
    // Among these are a journal that is nothing but a cut line, a cut end that keeps save 2 from
    // counting despite the 50 plays of X, and a journal that starts with a play and has a blank
    // line.
    for (const auto& [journal, now] : std::vector<std::pair<std::string, StatisticsStamp>>{
             {"", kA},
             {"{\"spintallies\"", kA},
             {Lines({Save(1, kNone, kA), Play(1, p1)}) + Play(2, p2), kA},
             {Lines({Save(1, kNone, kA), Play(1, p1), Save(2, kA, kB), Play(2, p2)}) + Play(2, p2).substr(9), X(50)},
             {Lines({Play(1, p1), "", Save(2, kA, kB), Play(2, p2), Remove(2, p1)}), kB},
         }) {
        MemoryFileSystem files;
        files.files[kPath] = journal;
        std::vector<JournalPlay> all = ReadJournal(journal, now).plays;
        std::reverse(all.begin(), all.end());
        EXPECT_EQ(LastPlays(kPath, 10, now, files), all) << journal;
    }
}

// Counts the bytes read, to show that the last plays come from the file's end.
struct CountingFiles : MemoryFileSystem {
    // Whole reads and ranges both add to this, so a reader that loads the whole file would break
    // the limit in the test below.
    uint64_t bytesRead = 0;
    std::string ReadAll(const std::string& path) override {
        const std::string bytes = MemoryFileSystem::ReadAll(path);
        bytesRead += bytes.size();
        return bytes;
    }
    uint64_t FileSize(const std::string& path) override { return files.at(path).size(); }
    std::string ReadRange(const std::string& path, uint64_t offset, size_t size) override {
        // The piece is shortened at the end of the file, and the bytes returned are counted, not
        // those asked for. An offset past the end makes substr throw.
        const std::string bytes = files.at(path).substr(offset, size);
        bytesRead += bytes.size();
        return bytes;
    }
};

TEST(LastPlays, ReadOnlyTheEndOfALongJournal) {
    std::string journal;
    StatisticsStamp before = kNone;
    for (int number = 1; number <= 2000; ++number) {
        // Each save begins with the stamp the one before it left, so all of them land; the last
        // stamp is passed to LastPlays as now.
        const StatisticsStamp after = Stamp(number, number * 5);
        journal += Save(number, before, after) + "\n";
        for (int i = 0; i < 5; ++i) journal += Play(number, Id(std::to_string(number * 10 + i).c_str())) + "\n";
        before = after;
    }
    ASSERT_GT(journal.size(), 2u << 20);
    CountingFiles files;
    files.files[kPath] = journal;
    const std::vector<JournalPlay> last = LastPlays(kPath, 100, before, files);
    ASSERT_EQ(last.size(), 100u);
    // At 5 plays a save, 100 plays are the saves 2000 down to 1981. Ids are number * 10 + i, so
    // the list runs from 20004 to 19810.
    EXPECT_EQ(last.front().id, Id("20004"));
    EXPECT_EQ(last.back().id, Id("19810"));
    EXPECT_LT(files.bytesRead, 200u << 10);
    EXPECT_TRUE(LastPlays(kPath + ".none", 100, before, files).empty());
}

TEST(LastPlays, ReadTheFileOnDisk) {
    testing::TempFolder folder;
    const std::string journal =
        Lines({Save(1, kNone, kA), Play(1, Id("1")), Play(1, Id("2")), Save(2, kA, kB), Play(2, Id("3"))});
    folder.Write("plays.jsonl", journal + "{\"cut");
    DiskFileSystem files;
    EXPECT_EQ(files.FileSize(folder.File("plays.jsonl")), journal.size() + 5);
    // The added text is 5 bytes, and starting after its brace leaves 4. Asking for 100 gives what
    // is there, and an offset past the end gives an empty text instead of an error.
    EXPECT_EQ(files.ReadRange(folder.File("plays.jsonl"), journal.size() + 1, 100), "\"cut");
    EXPECT_EQ(files.ReadRange(folder.File("plays.jsonl"), journal.size() + 100, 100), "");
    EXPECT_EQ(Ids(LastPlays(folder.File("plays.jsonl"), 2, kB, files)), (std::vector<std::string>{Id("3"), Id("2")}));
    // LastPlays treats a missing file as a journal without plays, while the two file calls below
    // throw.
    EXPECT_TRUE(LastPlays(folder.File("none.jsonl"), 2, kB, files).empty());
    EXPECT_THROW(files.FileSize(folder.File("none.jsonl")), SpinTalliesError);
    EXPECT_THROW(files.ReadRange(folder.File("none.jsonl"), 0, 1), SpinTalliesError);
}

}  // namespace
}  // namespace spintallies

namespace spintallies {
namespace {

// An unnamed namespace is the same one throughout a translation unit, so PlayOf and the stamps
// from above can be used here.
JournalPlay Song(int64_t save, const std::string& id, const std::string& artist, const std::string& title,
                 const std::string& album) {
    JournalPlay play = PlayOf(save, id);
    play.artist = artist;
    play.title = title;
    play.album = album;
    return play;
}

std::string SongLine(int64_t save, const std::string& id, const std::string& artist, const std::string& title = "T",
                     const std::string& album = "") {
    return FormatJournalLine(Song(save, id, artist, title, album), "1.0");
}

std::string Edit(int64_t save, const std::string& rule) { return FormatJournalLine(JournalEdit{save, rule}, "1.0"); }

// Each play as "id artist/title/album", for a short comparison.
std::vector<std::string> Named(const std::vector<JournalPlay>& plays) {
    std::vector<std::string> named;
    for (const JournalPlay& play : plays) {
        // Keeps the last 2 of the 16 digits, so Id("1") shows as 01.
        named.push_back(play.id.substr(14) + " " + play.artist + "/" + play.title + "/" + play.album);
    }
    return named;
}

// The edits of the history as all three readers apply them: an edit whose
// save landed renames or excludes the plays above it, oldest edit first.
TEST(JournalEdits, AreAppliedByEveryReader) {
    const std::string p1 = Id("1"), p2 = Id("2"), p3 = Id("3");
    // The removed list has plays taken back by a removal that landed, named as later edits leave
    // them; plays taken out by an exclusion are not in it.
    struct EditCase {
        const char* name;
        std::string journal;
        StatisticsStamp now;
        std::vector<std::string> plays;    // oldest first, named as edited
        std::vector<std::string> removed;  // ReadJournal's
    };
    // In the chained case p1 goes from A to B by the edit of save 2 and on to C by that of save 3;
    // p2 stands below the first edit and goes from B to C; p3 is below both and stays A. In the
    // last case now equals the before stamp of save 2, so p2 does not count. The edits of saves 1
    // and 3 have no whole save line and do count, taking p1 from A to C.
    const EditCase cases[] = {
        {"a rename, without regard to case; the plays after it keep their names",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "beatles", "Help", "Help!"), Save(2, kA, kB),
                Edit(2, R"(artist "Beatles" = "The Beatles")"), Save(3, kB, kC), SongLine(3, p2, "Beatles")}),
         kC, {"01 The Beatles/Help/Help!", "02 Beatles/T/"}, {}},
        {"a merge of two spellings; a name the edit leaves keeps its bytes",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "КИНО", "ÿes"), SongLine(1, p2, "Kino", "ÿes"),
                SongLine(1, p3, "Кинотеатр"), Save(2, kA, kB), Edit(2, R"(artist "кино" = "Kino")")}),
         kB, {"01 Kino/ÿes/", "02 Kino/ÿes/", "03 Кинотеатр/T/"}, {}},
        {"an edit that did not land changes nothing",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "Beatles"), Save(2, kA, kB),
                Edit(2, R"(artist "Beatles" = "The Beatles")")}),
         kA, {"01 Beatles/T/"}, {}},
        {"an edit applies to the lines of its own save above it",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "A"), Save(2, kA, kB), SongLine(2, p2, "a"),
                Edit(2, R"(artist "A" = "B")"), SongLine(2, p3, "A")}),
         kB, {"01 B/T/", "02 B/T/", "03 A/T/"}, {}},
        {"chained renames: each play meets the edits below it, oldest first",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "A"), Save(2, kA, kB), Edit(2, R"(artist "A" = "B")"),
                SongLine(2, p2, "B"), Save(3, kB, kC), Edit(3, R"(artist "B" = "C")"), SongLine(3, p3, "A")}),
         kC, {"01 C/T/", "02 C/T/", "03 A/T/"}, {}},
        {"album and song renames",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "Queen", "T", "Greatest Hits"),
                SongLine(1, p2, "ABBA", "T", "Greatest Hits"), SongLine(1, p3, "Kino", "Blood", ""), Save(2, kA, kB),
                Edit(2, R"(album "greatest hits" by "QUEEN" = "Greatest Hits I")"),
                Edit(2, R"(song "kino" "blood" "" = "Кино" "Группа крови" "Группа крови")")}),
         kB, {"01 Queen/T/Greatest Hits I", "02 ABBA/T/Greatest Hits", "03 Кино/Группа крови/Группа крови"}, {}},
        {"an exclusion takes the plays it matches out; a removal after it finds none",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "Baby Shark Kids"), SongLine(1, p2, "Queen"),
                Save(2, kA, kB), Edit(2, R"(exclude artist "baby shark*")"), SongLine(2, p3, "Baby Shark"),
                Save(3, kB, kC), Remove(3, p1)}),
         kC, {"02 Queen/T/", "03 Baby Shark/T/"}, {}},
        {"an exclusion matches the names as renamed so far",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "Beatles"), SongLine(1, p2, "Queen"), Save(2, kA, kB),
                Edit(2, R"(artist "Beatles" = "The Beatles")"), Save(3, kB, kC), Edit(3, R"(exclude artist "the *")")}),
         kC, {"02 Queen/T/"}, {}},
        {"an excluded play takes the place of the older lines of its id",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "Queen"), Save(2, kA, kB), SongLine(2, p1, "Baby Shark"),
                Save(3, kB, kC), Edit(3, R"(exclude artist "baby*")")}),
         kC, {}, {}},
        {"a play taken back before an edit is told renamed",
         Lines({Save(1, kNone, kA), SongLine(1, p1, "A"), SongLine(1, p2, "A"), Save(2, kA, kB), Remove(2, p1),
                Save(3, kB, kC), Edit(3, R"(artist "A" = "B")")}),
         kC, {"02 B/T/"}, {"01 B/T/"}},
        {"an edit line before any save, and one of a save whose line is damaged, count",
         Lines({SongLine(1, p1, "A"), Edit(1, R"(artist "A" = "B")"), Save(2, kA, kB), SongLine(2, p2, "B"),
                "{\"spintallies\":{\"save\":3,\"day\":\"x\"}}", Edit(3, R"(artist "B" = "C")")}),
         kA, {"01 C/T/"}, {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalContents contents = ReadJournal(c.journal, c.now);
        EXPECT_EQ(Named(contents.plays), c.plays);
        EXPECT_EQ(Named(contents.removed), c.removed);
        MemoryFileSystem files;
        files.files[kPath] = c.journal;
        // PlayOf dates these plays kDay, so the three days hold all of them and the result must
        // equal the whole reading.
        EXPECT_EQ(ReadJournalDays(kPath, kDay - 1, kDay + 1, c.now, files).plays, contents.plays);
        std::vector<JournalPlay> newest(contents.plays.rbegin(), contents.plays.rend());
        // With 1 or 2 asked for, excluded and removed plays must not use up the count, and edits
        // further down must still reach the plays returned. No case has as many as 9 plays.
        for (size_t count : {size_t{1}, size_t{2}, size_t{9}}) {
            const std::vector<JournalPlay> want(newest.begin(), newest.begin() + std::min(count, newest.size()));
            EXPECT_EQ(LastPlays(kPath, count, c.now, files), want) << "the last " << count;
        }
    }
}

}  // namespace
}  // namespace spintallies
