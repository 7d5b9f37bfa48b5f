// The lines of the play journal: their exact text, reading them back, and the
// words for a line that is not one of them.
#include "stats/journal_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace spintallies {
namespace {

// Formats sample saves, plays, removals and edits, compares them with literal text, then parses
// the text and compares the result with the values it came from. Several tests start from Play()
// and change it for their case. Damaged text must give no line but an exact problem. The direct
// scanners of written lines are held against the JSON parser by changing sample lines one byte at
// a time. Stamps and play ids, which are parts of those lines, are tested by themselves at the
// end.
const SerialDay kDay = SerialFromCivil(2026, 12, 14);

// The arguments follow the text form: Stamp(48213, 0x9f3ab2c4d5e6f708, 5120) is written as
// 48213:9f3ab2c4d5e6f708:5120. A default-made stamp stands for none instead.
StatisticsStamp Stamp(uint64_t size, uint64_t check, int64_t plays) { return {true, size, check, plays}; }

// Sets each field but file and format, which stay empty and so are missing from the expected line.
// The time 1797259012 is 14:36:52 UTC on 2026-12-14 and agrees with kDay, but the two are set
// separately and must be changed together.
JournalPlay Play() {
    JournalPlay play;
    play.save = 17;
    play.id = "5f1c0e9a7b2d4c83";
    play.listenedAt = 1797259012;
    play.day = kDay;
    play.artist = "Кино";
    play.title = "Группа крови";
    play.album = "Группа крови";
    play.durationMs = 287000;
    play.listenedMs = 212000;
    play.player = "mpv";
    play.source = PlaySource::Player;
    return play;
}

// The four examples of docs/journal.md, exactly.
TEST(JournalLine, WritesTheDocumentedText) {
    // The stamps differ in all three parts, so a swap of before and after would show. The second
    // check has to keep its leading zero to fill 16 digits.
    JournalSave save{17, kDay, Stamp(48213, 0x9f3ab2c4d5e6f708, 5120), Stamp(48240, 0x0123456789abcdef, 5121),
                     "spintallies 1.1.0"};
    EXPECT_EQ(FormatJournalLine(save, "1.1.0"),
              R"({"spintallies":{"save":17,"day":"2026-12-14","before":"48213:9f3ab2c4d5e6f708:5120",)"
              R"("after":"48240:0123456789abcdef:5121","by":"spintallies 1.1.0"}})");
    EXPECT_EQ(FormatJournalLine(Play(), "1.1.0"),
              R"({"listened_at":1797259012,"track_metadata":{"artist_name":"Кино","track_name":"Группа крови",)"
              R"("release_name":"Группа крови","additional_info":{"duration_ms":287000,"media_player":"mpv",)"
              R"("submission_client":"SpinTallies","submission_client_version":"1.1.0"}},)"
              R"("spintallies":{"save":17,"play":"5f1c0e9a7b2d4c83","day":"2026-12-14","listened_ms":212000,)"
              R"("source":"player"}})");
    EXPECT_EQ(FormatJournalLine(JournalRemoval{18, "5f1c0e9a7b2d4c83"}, "1.1.0"),
              R"({"spintallies":{"save":18,"remove":"5f1c0e9a7b2d4c83"}})");
    EXPECT_EQ(FormatJournalLine(JournalEdit{19, R"(artist "Beatles" = "The Beatles")"}, "1.1.0"),
              R"({"spintallies":{"save":19,"edit":"artist \"Beatles\" = \"The Beatles\""}})");
}

// A play for other services: the listen of its line, without our own object.
TEST(JournalLine, WritesAPlayAsABareListen) {
    EXPECT_EQ(FormatListenLine(Play(), "1.1.0"),
              R"({"listened_at":1797259012,"track_metadata":{"artist_name":"Кино","track_name":"Группа крови",)"
              R"("release_name":"Группа крови","additional_info":{"duration_ms":287000,"media_player":"mpv",)"
              R"("submission_client":"SpinTallies","submission_client_version":"1.1.0"}}})");
    const std::string line = FormatJournalLine(Play(), "1.1.0");
    const std::string listen = FormatListenLine(Play(), "1.1.0");
    // The last character of the bare listen is its closing brace, where the journal line goes on
    // with a comma and its spintallies object. Up to there the two must agree byte for byte.
    EXPECT_EQ(line.substr(0, listen.size() - 1), listen.substr(0, listen.size() - 1));
}

TEST(JournalLine, LeavesOutWhatIsNotKnown) {
    JournalPlay play = Play();
    // An unset optional or an empty text drops its key rather than giving null or "". The
    // additional_info object stays even so, because it still carries the submission client and its
    // version.
    play.listenedAt.reset();
    play.album.clear();
    play.durationMs.reset();
    play.listenedMs.reset();
    play.player.clear();
    play.source = PlaySource::Import;
    play.file = "scrobbles.csv";
    play.format = "lastfm";
    EXPECT_EQ(FormatJournalLine(play, "1.1.0"),
              R"({"track_metadata":{"artist_name":"Кино","track_name":"Группа крови","additional_info":)"
              R"({"submission_client":"SpinTallies","submission_client_version":"1.1.0"}},)"
              R"("spintallies":{"save":17,"play":"5f1c0e9a7b2d4c83","day":"2026-12-14","source":"import",)"
              R"("file":"scrobbles.csv","format":"lastfm"}})");
}

TEST(JournalLine, ReadsBackEveryLineItWrote) {
    std::vector<JournalLine> lines;
    lines.push_back(JournalSave{1, kDay, StampNoStatistics(), Stamp(42, 0xffffffffffffffff, 1), "spintallies-cli"});
    // 9223372036854775807 is the largest signed 64-bit number, which a double could not hold
    // exactly. The stamp of three zeros stands next to none to show that both can be written and
    // read.
    lines.push_back(JournalSave{9223372036854775807, 2, Stamp(0, 0, 0), StampNoStatistics(), ""});
    lines.push_back(Play());
    lines.push_back(JournalRemoval{18, "0000000000000000"});
    // The rules have quotes and backslashes of their own, so the JSON text escapes them a second
    // time: \" in a rule becomes \\\" in the line.
    for (const char* rule : {R"(artist "Beatles" = "The Beatles")", R"(album "A \"B\" \\ C" by "Кино" = "周杰伦")",
                             R"(song "A" "T" "" = "A2" "T2" "Al2")", R"(exclude artist "Baby Shark*")",
                             R"(EXCLUDE album "Lullabies*" by "*")", R"(exclude title "*lullaby*")"}) {
        lines.push_back(JournalEdit{20, rule});
    }
    // Quotes, backslashes and control characters need escapes in JSON. The others must pass
    // through unchanged, such as the entity that must not be decoded and the outer spaces that
    // must not be trimmed.
    const char* const names[] = {
        "Кино",  "周杰伦 晴天", "🎸🥁 emoji 👩‍👩‍👧", "say \"hi\"", "back\\slash", "tab\tnew\nline\rbell\x07\x1f",
        "&#65;", "\x7f del",   "",                 "  spaces  ", "ÿ ß Ž Œ",   "\xe2\x80\xa8 line sep",
    };
    for (const char* name : names) {
        JournalPlay play = Play();
        play.artist = name;
        // The prefix sets the title apart from the artist and album, so mixed-up fields would
        // show. With the empty name, the artist must still be written as "", since a line without
        // artist_name is refused, while an empty album or player is left out.
        play.title = std::string("title ") + name;
        play.album = name;
        play.player = name;
        play.file = name;
        play.format = "tsv";
        play.source = PlaySource::Record;
        lines.push_back(play);
    }
    JournalPlay early = Play();
    early.listenedAt = -86400;  // a play dated before 1970 in an old export
    // Zero is a known value and must not come back as an unset optional, which is what a missing
    // key gives.
    early.listenedMs = 0;
    early.durationMs = 0;
    lines.push_back(early);

    for (const JournalLine& line : lines) {
        // The version 9.9.9 goes into a play's text but into no field of the parsed play, so the
        // comparison below holds whatever version wrote the line.
        const std::string text = FormatJournalLine(line, "9.9.9");
        // The journal holds one record per line, so a line feed inside a name has to be written as
        // an escape.
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        std::string problem;
        const auto back = ParseJournalLine(text, problem);
        ASSERT_TRUE(back) << text << ": " << problem;
        EXPECT_EQ(*back, line) << text;
        EXPECT_EQ(problem, "");
        // Read in place where no text needs an escape.
        JournalPlayView view;
        // For a save, a removal or an edit get_if gives null, and ScanPlayLine has to refuse the
        // line. A backslash means that some text was escaped, so its bytes in the line are not
        // those of the field and cannot be used as they stand.
        const auto* play = std::get_if<JournalPlay>(&line);
        const bool plain = play != nullptr && text.find('\\') == std::string::npos;
        ASSERT_EQ(ScanPlayLine(text, view), plain) << text;
        if (plain) {
            EXPECT_EQ(PlayOfView(view), *play) << text;
            EXPECT_EQ(PlayOfView(ViewOfPlay(*play)), *play);
        }
    }
}

// Other programs may add fields, reorder them, or leave optional ones null.
TEST(JournalLine, IgnoresUnknownFieldsAndTakesAnyOrder) {
    std::string problem;
    // A null in the optional format and duration_ms counts as absent. The missing listened_at,
    // release_name and media_player leave their fields at the defaults, which is why want sets
    // none of them.
    const auto play = ParseJournalLine(
        R"({"spintallies":{"format":null,"source":"record","day":"2026-12-14","play":"00000000000000ff","save":3,)"
        R"("mood":"good"},"user_name":"me","track_metadata":{"track_name":"T","artist_name":"A",)"
        R"("mbid_mapping":{"recording_mbid":"x"},"additional_info":{"duration_ms":null,"tags":[1,2]}},)"
        R"("inserted_at":5})",
        problem);
    ASSERT_TRUE(play) << problem;
    JournalPlay want;
    want.save = 3;
    want.id = "00000000000000ff";
    want.day = kDay;
    want.artist = "A";
    want.title = "T";
    want.source = PlaySource::Record;
    EXPECT_EQ(*play, JournalLine(want));

    // The missing by reads as an empty text, and "none" reads as a default stamp, written {}
    // below.
    const auto save =
        ParseJournalLine(R"({"x":[],"spintallies":{"after":"none","before":"none","day":"2026-12-14","save":2}})",
                         problem);
    ASSERT_TRUE(save) << problem;
    EXPECT_EQ(*save, JournalLine(JournalSave{2, kDay, {}, {}, ""}));
}

TEST(JournalLine, NamesWhatIsWrongWithADamagedLine) {
    // A play line without its optional parts. The cases damage copies of it by searching for exact
    // spellings; if one is changed here, find gives npos and replace throws.
    const std::string play =
        R"({"track_metadata":{"artist_name":"A","track_name":"T"},"spintallies":{"save":1,"play":"00000000000000ff",)"
        R"("day":"2026-12-14","source":"player"}})";
    // Each problem lacks a subject, as it is worded to follow the name of a line. The kind of line
    // is settled before its fields are checked: an empty spintallies object is of no kind, while a
    // play key holding null still makes a play, whose id is then not a text. Numbers have limits
    // too: 18446744073709551615 does not fit a signed 64-bit save number, and 1e999 overflows a
    // double, so the whole text is refused.
    struct Case {
        std::string text;
        std::string problem;
    } cases[] = {
        {"", "is not valid JSON"},
        {"{\"spintallies\":{\"save\":1,\"remove\":\"00000000000000ff\"}", "is not valid JSON"},  // cut short
        {"{\"spintallies\":{\"save\":1,\"remove\":\"00000000000000ff\"}}x", "is not valid JSON"},
        {"{\"spintallies\":{\"save\":1,\"remove\":\"00000000000000ff\"}}\n{}", "is not valid JSON"},
        {"[1,2]", "is not a JSON object"},
        {"\"text\"", "is not a JSON object"},
        {"{\"listened_at\":1}", "has no \"spintallies\" object"},
        {"{\"spintallies\":7}", "its \"spintallies\" is not an object"},
        {"{\"spintallies\":{}}", "is none of a save, a play, a removal or an edit"},
        {R"({"spintallies":{"edit":"artist \"A\" = \"B\""}})", "has no \"save\""},
        {R"({"spintallies":{"save":2,"edit":7}})", "its \"edit\" is not a text"},
        {R"({"spintallies":{"save":2,"edit":""}})", "its \"edit\" holds no rule"},
        {R"({"spintallies":{"save":2,"edit":"# artist \"A\" = \"B\""}})", "its \"edit\" holds no rule"},
        {R"({"spintallies":{"save":2,"edit":"artist \"A\" = "}})",
         "its \"edit\" is no rule: expected the new artist in double quotes"},
        {R"({"spintallies":{"save":2,"edit":"rename \"A\" = \"B\""}})",
         "its \"edit\" is no rule: no rule \"rename\": artist, album, song, strip, preset or exclude"},
        {R"({"spintallies":{"save":2,"edit":"strip title \" - Live*\""}})",
         "its \"edit\" is a rule that cleans names (a strip or a preset), no rename or exclusion"},
        {R"({"spintallies":{"save":2,"edit":"preset remastered"}})",
         "its \"edit\" is a rule that cleans names (a strip or a preset), no rename or exclusion"},
        {"{\"spintallies\":{\"remove\":\"00000000000000ff\"}}", "has no \"save\""},
        {"{\"spintallies\":{\"save\":0,\"remove\":\"00000000000000ff\"}}", "its \"save\" is not a whole number from 1"},
        {"{\"spintallies\":{\"save\":1.5,\"remove\":\"00000000000000ff\"}}",
         "its \"save\" is not a whole number from 1"},
        {"{\"spintallies\":{\"save\":\"1\",\"remove\":\"00000000000000ff\"}}",
         "its \"save\" is not a whole number from 1"},
        {"{\"spintallies\":{\"save\":18446744073709551615,\"remove\":\"00000000000000ff\"}}",
         "its \"save\" is not a whole number from 1"},
        {"{\"spintallies\":{\"save\":1,\"remove\":\"00000000000000FF\"}}",
         "its \"remove\" is not 16 lowercase hex digits"},
        {"{\"spintallies\":{\"save\":1,\"remove\":\"ff\"}}", "its \"remove\" is not 16 lowercase hex digits"},
        {"{\"spintallies\":{\"save\":1,\"remove\":255}}", "its \"remove\" is not a text"},
        {"{\"spintallies\":{\"save\":1,\"day\":\"2026-12-14\",\"before\":\"none\"}}", "has no \"after\""},
        {"{\"spintallies\":{\"save\":1,\"day\":\"2026-02-30\",\"before\":\"none\",\"after\":\"none\"}}",
         "its \"day\" is no date of the form YYYY-MM-DD"},
        {"{\"spintallies\":{\"save\":1,\"day\":\"2026-12-14\",\"before\":\"1:2:3\",\"after\":\"none\"}}",
         "its \"before\" is not of the form SIZE:CHECK:PLAYS or none"},
        {"{\"spintallies\":{\"save\":1,\"day\":\"2026-12-14\",\"before\":\"none\",\"after\":\"none\",\"by\":4}}",
         "its \"by\" is not a text"},
        {std::string(play).replace(play.find("\"player\""), 8, "\"radio\""),
         "its \"source\" is none of player, record, import"},
        {std::string(play).replace(play.find("\"artist_name\""), 13, "\"artist\""), "has no \"artist_name\""},
        {std::string(play).replace(play.find("\"track_metadata\""), 16, "\"track\""),
         "has no \"track_metadata\" object"},
        {std::string(play).replace(play.find("\"save\":1"), 8, "\"save\":-1"),
         "its \"save\" is not a whole number from 1"},
        {std::string(play).replace(play.find("\"play\":"), 7, "\"play\":null,\"x\":"), "its \"play\" is not a text"},
        {std::string(play).insert(1, "\"listened_at\":\"yesterday\","), "its \"listened_at\" is not a whole number"},
        {std::string(play).insert(1, "\"listened_at\":1e999,"), "is not valid JSON"},
        {std::string(play).replace(play.find("\"save\""), 6, "\"listened_ms\":-5,\"save\""),
         "its \"listened_ms\" is not a whole number from 0"},
        {std::string(play).replace(play.find("\"A\""), 3, "\"\xff\""), "is not valid JSON"},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a failure replaces an old message instead of adding to
        // it.
        std::string problem = "left over";
        EXPECT_FALSE(ParseJournalLine(c.text, problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
    // The play the damaged ones were made from is whole.
    std::string problem;
    EXPECT_TRUE(ParseJournalLine(play, problem)) << problem;
}

// Lines as written are read by a scanner of their own form; anything else by
// the JSON parser. Both give the same for every line near the written ones,
// and so do the scanners of a play line in place and of a save line.
TEST(JournalLine, ReadsAsTheParserReadsEveryLineNearTheWrittenOnes) {
    // Gives the shortest play line, which starts with track_metadata because there is no
    // listened_at.
    JournalPlay bare = Play();
    bare.listenedAt.reset();
    bare.album.clear();
    bare.durationMs.reset();
    bare.listenedMs.reset();
    bare.player.clear();
    JournalPlay imported = Play();
    imported.source = PlaySource::Import;
    imported.file = "f.csv";
    imported.format = "lastfm";
    imported.listenedAt = -5;
    const std::vector<JournalLine> lines = {
        JournalSave{17, kDay, Stamp(48213, 0x9f3ab2c4d5e6f708, 5120), StampNoStatistics(), "by"},
        Play(), bare, imported, JournalRemoval{18, "5f1c0e9a7b2d4c83"},
        JournalEdit{19, R"(album "A \"B\"" by "\\" = "Кино")"}, JournalEdit{19, R"(exclude title "*x*")"}};
    // Chosen where a scanner and a parser may part ways: number forms (a leading 0, a minus, e and
    // .), the marks that end or escape a text, and two bytes that JSON text may not hold raw, a
    // control character and 0xff, which never occurs in UTF-8.
    const std::string bytes[] = {"0", "9", "-", "\"", "\\", ",", "}", " ", "\x01", "\xff", "e", "."};
    size_t checked = 0;
    for (const JournalLine& line : lines) {
        const std::string text = FormatJournalLine(line, "1.0");
        std::vector<std::string> near = {text};
        // Works on bytes, so Cyrillic letters are also cut in half. Each byte gives one deletion,
        // 12 replacements and one insertion: a text of 100 bytes has 1401 variants, the unchanged
        // one included.
        for (size_t at = 0; at < text.size(); ++at) {
            near.push_back(std::string(text).erase(at, 1));
            for (const std::string& b : bytes) near.push_back(std::string(text).replace(at, 1, b));
            near.push_back(std::string(text).insert(at, "0"));
        }
        for (const std::string& variant : near) {
            std::string problem, parserProblem;
            const auto read = ParseJournalLine(variant, problem);
            const auto parsed = ParseJournalLineByParser(variant, parserProblem);
            ASSERT_EQ(read, parsed) << variant;
            ASSERT_EQ(problem, parserProblem) << variant;
            checked += read.has_value();
            JournalPlayView view;
            // This check goes one way. A scanner may refuse a line that reads well, such as one
            // with an escape, but what it accepts must be what the full reading gives.
            if (ScanPlayLine(variant, view)) {
                ASSERT_TRUE(read) << variant;
                ASSERT_EQ(*read, JournalLine(PlayOfView(view))) << variant;
            }
            JournalSave save;
            if (ScanSaveLine(variant, save)) {
                ASSERT_TRUE(read) << variant;
                ASSERT_EQ(*read, JournalLine(save)) << variant;
            }
        }
    }
    // The 7 unchanged texts count by themselves, so a higher number needs changed ones, such as
    // save 17 turned into 19.
    EXPECT_GT(checked, lines.size());  // some near lines read as lines too
}

TEST(JournalStamp, ReadsBackItsOwnFormAndRefusesOthers) {
    // Covers none, all zeros and the upper limits: size and check go up to 2^64 - 1, plays up to
    // 2^63 - 1.
    for (const StatisticsStamp& stamp :
         {StampNoStatistics(), Stamp(0, 0, 0), Stamp(5120, 0x9f3ab2c4d5e6f708, 48213),
          Stamp(18446744073709551615ULL, 0xffffffffffffffff, 9223372036854775807)}) {
        StatisticsStamp back;
        ASSERT_TRUE(ParseStamp(FormatStamp(stamp), back)) << FormatStamp(stamp);
        EXPECT_EQ(back, stamp);
    }
    // The check is padded with zeros to 16 digits. ParseStamp refuses other lengths, so an
    // unpadded ab could not be read back.
    EXPECT_EQ(FormatStamp(Stamp(7, 0xab, 2)), "7:00000000000000ab:2");
    // The last two numbers that are too large, 18446744073709551616 and 9223372036854775808, are
    // each one past the limits accepted above.
    for (const char* text : {"", "None", "1:2:3", "1:00000000000000ab", "1:00000000000000ab:", ":00000000000000ab:1",
                             "-1:00000000000000ab:1", "1:00000000000000ab:-1", "1:00000000000000ag:1",
                             "1:000000000000000ab:1", "1:00000000000000ab:1:", "18446744073709551616:0000000000000000:1",
                             "1:0000000000000000:9223372036854775808", " 1:0000000000000000:1"}) {
        StatisticsStamp back;
        EXPECT_FALSE(ParseStamp(text, back)) << text;
    }
}

// The reader demands this form of play and remove, so an id of another form could not be read
// back. The set drops duplicates and reaches 1000 only if all ids differ. If ids are drawn evenly
// from 2^64 values, a clash has odds of about 3 in 10^14.
TEST(JournalPlayId, IsSixteenLowercaseHexDigitsAndNewEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = NewPlayId();
        EXPECT_EQ(id.size(), 16u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace spintallies
