// The reading of a range of days of the play journal: the plays that count of
// those days, as the whole reading judges them, with the play lines of other
// days read only for their save, id and day at their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "stats/journal_file.h"
#include "stats/memory_files.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

const SerialDay kDay = SerialFromCivil(2026, 12, 13);
const std::string kPath = "/data/plays.jsonl";

// The number n shifts both middle values, so stamps with different n are unequal even when their
// counts of plays agree. A reading tells by such a stamp which saves led to the local.dat it is
// given.
StatisticsStamp Stamp(uint64_t n, int64_t plays) { return {true, 1000 + n, 0xabc000 + n, plays}; }
const StatisticsStamp kNone = StampNoStatistics();
// Three successive states, with 10, 11 and 12 plays. A save written from kA to kB has landed when
// the reading is given kB; given kA, it has not.
const StatisticsStamp kA = Stamp(1, 10), kB = Stamp(2, 11), kC = Stamp(3, 12);

std::string Save(int64_t number, const StatisticsStamp& before, const StatisticsStamp& after) {
    return FormatJournalLine(JournalSave{number, kDay, before, after, "test"}, "1.0") + "\n";
}

// The id needs at least 12 characters, or substr throws. For the 16-digit ids here the title ends
// in the last four: play 2999 has the id 0000000000000bb7 and the title ending 0bb7, which the
// rules of the edits below can match. The braces and the letters beyond ASCII put awkward bytes
// before the line's tail.
JournalPlay PlayOf(int64_t save, const std::string& id, SerialDay day) {
    JournalPlay play;
    play.save = save;
    play.id = id;
    play.listenedAt = 1797259012 + save;
    play.day = day;
    play.artist = "Кино";
    play.title = "Группа крови " + id.substr(12);
    play.album = "周杰伦 {x}";
    play.durationMs = 240000;
    play.listenedMs = 200000;
    play.player = "mpv";
    return play;
}

std::string Play(int64_t save, const std::string& id, SerialDay day) {
    return FormatJournalLine(PlayOf(save, id, day), "1.0") + "\n";
}

// A removal names its play by id alone, and it takes effect with the save whose number it carries:
// if that save did not land, the play still counts.
std::string Remove(int64_t save, const std::string& id) {
    return FormatJournalLine(JournalRemoval{save, id}, "1.0") + "\n";
}

std::string Edit(int64_t save, const std::string& rule) {
    return FormatJournalLine(JournalEdit{save, rule}, "1.0") + "\n";
}

// Two of the names come in two letter cases, so a rename also meets plays whose artist is spelled
// in another case than its rule.
const char* const kArtists[] = {"Кино", "КИНО", "The Beatles", "the beatles", "Queen"};

// Sixteen hex digits with leading zeros, and one more char for the terminator: Id(10) is
// 000000000000000a.
std::string Id(int n) {
    char text[17];
    std::snprintf(text, sizeof text, "%016x", n);
    return text;
}

std::vector<std::string> Ids(const std::vector<JournalPlay>& plays) {
    std::vector<std::string> ids;
    for (const JournalPlay& play : plays) ids.push_back(play.id);
    return ids;
}

// The whole reading's plays of the days from..to.
std::vector<JournalPlay> WholeReadingOf(const std::string& journal, const StatisticsStamp& now, SerialDay from,
                                        SerialDay to) {
    // The days are picked after the whole journal has been judged. A play that was counted again
    // on a day outside the range is therefore already gone from its old day, which a reading that
    // looked at the range alone would miss. The order of the plays stays that of ReadJournal.
    std::vector<JournalPlay> plays;
    for (JournalPlay& play : ReadJournal(journal, now).plays) {
        if (play.day >= from && play.day <= to) plays.push_back(std::move(play));
    }
    return plays;
}

TEST(PeekPlayLineTail, AgreesWithTheWholeReadingOfAWrittenPlay) {
    std::vector<JournalPlay> plays;
    plays.push_back(PlayOf(17, "5f1c0e9a7b2d4c83", kDay));
    JournalPlay bare;
    bare.save = 1;
    bare.id = "0000000000000001";
    bare.day = SerialFromCivil(1999, 1, 31);
    bare.artist = "A";
    bare.title = "T";
    plays.push_back(bare);
    JournalPlay imported = bare;
    imported.save = 123456789;
    imported.source = PlaySource::Import;
    // The file name holds text that looks like the start of the line's tail, with a save number of
    // its own. The peek must find the real tail behind it.
    imported.file = "my {old} }},\"spintallies\":{\"save\":5 plays.csv";
    imported.format = "lastfm";
    plays.push_back(imported);
    imported.file = "}},{spintallies}";
    // Here the title imitates a whole tail: save 3, an id and a day. The expected save is still
    // 123456789, so a search that stops at the first likely match fails.
    imported.title = "}},\"spintallies\":{\"save\":3,\"play\":\"0000000000000009\",\"day\":\"2000-01-01\",";
    plays.push_back(imported);
    for (const JournalPlay& play : plays) {
        const std::string text = FormatJournalLine(play, "1.0");
        SCOPED_TRACE(text);
        PlayLineTail tail;
        ASSERT_TRUE(PeekPlayLineTail(text, tail));
        EXPECT_EQ(tail.save, play.save);
        EXPECT_EQ(tail.id, play.id);
        EXPECT_EQ(tail.day, play.day);
    }
}

// A false result does not mean that the line is damaged, since well-formed save and removal lines
// get it too. It means that the quick look cannot vouch for the line. Among the play-like lines,
// one byte cut off, a space at either end, save 0, a G in the id or 30 February is enough.
TEST(PeekPlayLineTail, LeavesEveryOtherLineToTheWholeReading) {
    const std::string play = FormatJournalLine(PlayOf(2, Id(7), kDay), "1.0");
    const std::string cases[] = {
        FormatJournalLine(JournalSave{1, kDay, kNone, kA, "t"}, "1.0"),
        FormatJournalLine(JournalRemoval{2, Id(7)}, "1.0"),
        play.substr(0, play.size() - 1),
        play.substr(0, play.size() - 40),
        play + " ",
        " " + play,
        "",
        "{}",
        R"({"track_metadata":{},"spintallies":{"save":1,"play":"0000000000000001","day":"2026-12-14","x":1}})",
        R"({"listened_at":1,"x":{}},"spintallies":{"save":1,"play":"000000000000000G","day":"2026-12-14","source":"x"}})",
        R"({"listened_at":1,"x":{}},"spintallies":{"save":0,"play":"0000000000000001","day":"2026-12-14","source":"x"}})",
        R"({"listened_at":1,"x":{}},"spintallies":{"save":1,"play":"0000000000000001","day":"2026-02-30","source":"x"}})",
        R"({"listened_at":1,"x":{}},"spintallies":{"save":1,"play":"0000000000000001","day":"2026-12-1)",
        R"({"listened_at":1}},"spintallies":{"save":1,"play":"00)",
    };
    for (const std::string& text : cases) {
        PlayLineTail tail;
        EXPECT_FALSE(PeekPlayLineTail(text, tail)) << text;
    }
    // The same handwritten shape with good values throughout is accepted, so the refusals of save
    // 0, the G and 30 February come from that one value.
    PlayLineTail tail;
    EXPECT_TRUE(PeekPlayLineTail(
        R"({"listened_at":1,"x":{}},"spintallies":{"save":1,"play":"0000000000000001","day":"2026-12-14","source":"x"}})",
        tail));
}

TEST(ReadJournalDays, CountsThePlaysOfTheDaysThatCount) {
    // The range asked for below runs from 13 to 19 December: in is the 14th, before the 12th and
    // after the 22nd, so the last two fall outside it.
    const SerialDay in = kDay + 1, before = kDay - 1, after = kDay + 9;
    struct Case {
        const char* name;
        std::string journal;
        StatisticsStamp now;
        std::vector<std::string> plays;  // of the days kDay..kDay+6, oldest first
    };
    // Whether a save landed follows from the stamps. In the second case both saves start from kA
    // and the reading is given kC, so the first, which would have led to kB, was lost and its play
    // counts through the second. In the third case the reading is given kA, where save 1 ended, so
    // save 2 is left out.
    const Case cases[] = {
        {"only the days asked for, both ends included",
         Save(1, kNone, kA) + Play(1, Id(1), before) + Play(1, Id(2), kDay) + Play(1, Id(3), kDay + 6) +
             Play(1, Id(4), kDay + 7),
         kA, {Id(2), Id(3)}},
        {"a save that did not land, its play written again later",
         Save(1, kA, kB) + Play(1, Id(1), in) + Save(2, kA, kC) + Play(2, Id(1), in) + Play(2, Id(2), in), kC,
         {Id(1), Id(2)}},
        {"a save that did not land", Save(1, kNone, kA) + Play(1, Id(1), in) + Save(2, kA, kB) + Play(2, Id(2), in),
         kA, {Id(1)}},
        {"a removal that landed",
         Save(1, kNone, kA) + Play(1, Id(1), in) + Play(1, Id(2), in) + Save(2, kA, kB) + Remove(2, Id(1)), kB,
         {Id(2)}},
        {"a removal that did not land",
         Save(1, kNone, kA) + Play(1, Id(1), in) + Save(2, kA, kB) + Remove(2, Id(1)), kA, {Id(1)}},
        {"a play counted again later on a day not asked for",
         Save(1, kNone, kA) + Play(1, Id(1), in) + Save(2, kA, kB) + Play(2, Id(1), after), kB, {}},
        {"a play counted again later on a day asked for",
         Save(1, kNone, kA) + Play(1, Id(1), after) + Save(2, kA, kB) + Play(2, Id(1), in), kB, {Id(1)}},
        {"a removal after a play counted again on another day",
         Save(1, kNone, kA) + Play(1, Id(1), in) + Save(2, kA, kB) + Play(2, Id(1), after) + Save(3, kB, kC) +
             Remove(3, Id(1)) + Play(3, Id(2), in),
         kC, {Id(2)}},
        {"a damaged line and a cut end",
         Save(1, kNone, kA) + "{\"spin\n" + Play(1, Id(1), in) + Save(2, kA, kB) + Play(2, Id(2), in).substr(0, 90),
         kA, {Id(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files;
        files.files[kPath] = c.journal;
        const JournalOfDays days = ReadJournalDays(kPath, kDay, kDay + 6, c.now, files);
        // The ids written by hand pin down what is right; the comparison after it also checks
        // every field of the plays, and that both readings agree.
        EXPECT_EQ(Ids(days.plays), c.plays);
        EXPECT_EQ(days.plays, WholeReadingOf(c.journal, c.now, kDay, kDay + 6));
        // Save dates each save kDay, and this is the day expected even in the first case, whose
        // earliest play is of the day before.
        EXPECT_EQ(days.began, kDay);
    }
    MemoryFileSystem files;
    // With no journal on disk there is no first day to give, and the reading must cope without
    // throwing. An empty journal gives no plays.
    EXPECT_FALSE(ReadJournalDays(kPath, kDay, kDay, kA, files).began);
    files.files[kPath] = "";
    EXPECT_TRUE(ReadJournalDays(kPath, kDay, kDay, kA, files).plays.empty());
}

// A journal of many saves over many days, some that did not land (their plays
// written again), removals, plays counted again, edits of the names (renames
// and exclusions), damaged lines and maybe a cut end, long enough to be read
// in several pieces.
struct RandomJournal {
    std::string text;
    StatisticsStamp now;
};

// Follows local.dat as the saves are written: now moves on only when a save lands, so a save after
// a lost one starts from the same stamp as the lost one did. The stamp numbers are not used twice,
// which keeps two saves from seeming to end in the same state.
RandomJournal MakeRandomJournal(uint32_t seed, int saves) {
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    RandomJournal j;
    j.now = kNone;
    uint64_t stamps = 1;
    int ids = 1;
    std::vector<std::string> written;
    std::vector<std::string> waiting;
    for (int number = 1; number <= saves; ++number) {
        std::vector<std::string> plays = waiting;
        for (int n = static_cast<int>(random() % 4); n > 0; --n) plays.push_back(Id(ids++));
        // The pick may also be a play still waiting from a lost save, so one id can stand twice in
        // the same save.
        if (!written.empty() && chance(5)) plays.push_back(written[random() % written.size()]);
        const StatisticsStamp after = Stamp(stamps++, j.now.plays + static_cast<int64_t>(plays.size()));
        std::string lines = Save(number, j.now, after);
        for (const std::string& id : plays) {
            // Each play of one of a few artists, by its id, so that a play
            // written again keeps its names.
            JournalPlay play = PlayOf(number, id, kDay + static_cast<SerialDay>(random() % 60));
            // The hash gives one id the same artist throughout a run, though another standard
            // library may deal the artists out differently for the same seed.
            play.artist = kArtists[std::hash<std::string>{}(id) % std::size(kArtists)];
            lines += FormatJournalLine(play, "1.0") + "\n";
        }
        if (!written.empty() && chance(15)) lines += Remove(number, written[random() % written.size()]);
        if (chance(1)) {
            const std::string from = kArtists[random() % std::size(kArtists)];
            const std::string to = kArtists[random() % std::size(kArtists)];
            lines += Edit(number, "artist \"" + from + "\" = \"" + to + "\"");
        } else if (random() % 500 == 0) {
            // The last digit of a small id makes the pattern: 10 gives "*a", which takes out the
            // titles ending in a, about one play in sixteen. At some five of these in 2,800 saves,
            // plenty of plays remain to compare.
            lines += Edit(number, "exclude title \"*" + Id(static_cast<int>(random() % 16)).substr(15) + "\"");
        }
        if (chance(3)) lines += "not a line of the journal\n";
        // Added after the lines are made, so a removal above picks an id that an earlier save had
        // already written, whether or not that save landed.
        written.insert(written.end(), plays.begin(), plays.end());
        j.text += lines;
        // About one save in seven is lost. Its plays wait and are written again by the next save
        // under the same ids, perhaps several times over, and must count once.
        if (chance(85)) {
            j.now = after;
            waiting.clear();
        } else {
            waiting = plays;
        }
    }
    // Twenty characters of a save line with no line break, as a write broken off would leave. It
    // must change nothing in what counts.
    if (chance(50)) j.text += Save(saves + 1, j.now, Stamp(stamps++, 0)).substr(0, 20);
    return j;
}

TEST(ReadJournalDays, AgreesWithTheWholeReadingInRandomJournals) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        const RandomJournal j = MakeRandomJournal(seed, 2500 + static_cast<int>(seed) * 300);
        ASSERT_GT(j.text.size(), size_t{1} << 20);  // more than one piece
        MemoryFileSystem files;
        files.files[kPath] = j.text;
        // The plays fall on kDay to kDay+59. The ranges are a single day, a week, one that runs
        // past the last play, and one that holds them all.
        for (const auto& [from, to] : std::vector<std::pair<SerialDay, SerialDay>>{
                 {kDay, kDay}, {kDay + 5, kDay + 11}, {kDay + 30, kDay + 200}, {kDay - 100, kDay + 100}}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", days " + std::to_string(from - kDay) + " to " +
                         std::to_string(to - kDay));
            const JournalOfDays days = ReadJournalDays(kPath, from, to, j.now, files);
            EXPECT_EQ(days.plays, WholeReadingOf(j.text, j.now, from, to));
            EXPECT_EQ(days.began, kDay);
        }
    }
}

}  // namespace
}  // namespace spintallies

namespace spintallies {
namespace {

// The last plays of a save of many plays (as an import writes) are its newest
// ones when it landed and none of it when it did not; a removal, a play
// written twice and an edit in it count as the whole reading counts them. An
// exclusion that takes out its newest plays leaves older ones to be read.
TEST(LastPlays, OfOneBigSaveAreItsNewest) {
    // Given kB the big save landed; given kA it did not, and then its plays, removals and edit all
    // drop out, leaving the single play of save 1.
    for (const StatisticsStamp& now : {kB, kA}) {
      // The exclusion hits hardest at the end: plays 2816 to 3000 have titles ending 0b00 to 0bb8,
      // all with a b, so even the last single play lies at least 185 plays back. The other edit
      // renames just play 2999, whose title ends 0bb7.
      for (const std::string& edit : {std::string(), Edit(2, R"(exclude title "*b*")"),
                                      Edit(2, R"(song "Кино" "Группа крови 0bb7" "周杰伦 {x}" = "A" "T" "")")}) {
        SCOPED_TRACE(edit);
        std::string journal = Save(1, kNone, kA) + Play(1, Id(99999), kDay) + Save(2, kA, kB);
        for (int n = 1; n <= 3000; ++n) journal += Play(2, Id(n), kDay);
        // The order matters: 2999 is written again after its removal, while nothing follows the
        // removal of 2998. All of this lies near the end, where a reading from the back meets it
        // first.
        journal += Play(2, Id(2990), kDay) + Remove(2, Id(2999)) + Play(2, Id(2999), kDay) + Remove(2, Id(2998));
        journal += edit;
        MemoryFileSystem files;
        files.files[kPath] = journal;
        std::vector<JournalPlay> all = ReadJournal(journal, now).plays;
        // ReadJournal gives the oldest play first and LastPlays the newest first.
        std::reverse(all.begin(), all.end());
        // The last count is more than the journal holds. LastPlays must then give all there are,
        // and the min keeps the end of the expected range inside the vector.
        for (size_t count : {size_t{1}, size_t{10}, size_t{3000}, size_t{5000}}) {
            const std::vector<JournalPlay> want(all.begin(), all.begin() + std::min(count, all.size()));
            EXPECT_EQ(LastPlays(kPath, count, now, files), want) << "the last " << count;
        }
      }
    }
}

}  // namespace
}  // namespace spintallies
