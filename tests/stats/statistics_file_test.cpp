/*
 * Pins down the byte format of the statistics file and what happens when it cannot be read or
 * written. One worked example serves as the reference: it is formatted, parsed, cut short, padded
 * and saved, and the results are compared field by field or byte by byte. Parameterized cases then
 * feed in damaged headers, records and history slots, and random tables go through a save and a
 * load. The later tests move to a real disk, where failed saves must leave the old bytes and
 * loaded histories must stay valid on their own.
 */
#include "stats/statistics_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/errors.h"
#include "stats/memory_files.h"
#include "stats/packed_count.h"
#include "support/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace spintallies {
namespace {

using testing::Hex;
using testing::MemoryFileSystem;
using testing::TempFolder;
using testing::ToHex;

// Monday 4 March 2002, one play of abc/def/ghi on 11 March (week 2, month 1).
const char* const kWorkedExample =
    "20 33 37 33 31 39 FF FF 01 FE FF 61 62 63 FF 64 65 66 FF 67 68 69 FF 00 00 01 FE FF 01 FE "
    "FF 01 FE FF 72 6F 6F 6B 69 65 0D 0A";
// Where the last record of the worked example ends (after its last separator).
constexpr size_t kWorkedExampleRecordsEnd = 34;

// The table behind kWorkedExample. Each history slot takes two bytes: week 1 is empty (00 00) and
// week 2 holds one play (01 FE), because 11 March is seven days after the start. The month history
// needs only its first slot.
SongTable WorkedExampleTable() {
    SongTable table;
    table.StartDate = 37319;
    SongRow row;
    row.Artist = "abc";
    row.Title = "def";
    row.Album = "ghi";
    row.WeekHistory = Hex("00 00 01 FE");
    row.MonthHistory = Hex("01 FE");
    row.TotalPlays = 1;
    table.rows.push_back(row);
    return table;
}

// Compares the fields that the file stores; the last positions are left out because a load sets
// them to 0. The row counts are asserted first, so that the loop cannot index past the end of b.
void ExpectSameTable(const SongTable& a, const SongTable& b) {
    ASSERT_EQ(a.StartDate, b.StartDate);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t r = 0; r < a.rows.size(); ++r) {
        EXPECT_EQ(a.rows[r].Artist, b.rows[r].Artist) << r;
        EXPECT_EQ(a.rows[r].Title, b.rows[r].Title) << r;
        EXPECT_EQ(a.rows[r].Album, b.rows[r].Album) << r;
        EXPECT_EQ(a.rows[r].WeekHistory, b.rows[r].WeekHistory) << r;
        EXPECT_EQ(a.rows[r].MonthHistory, b.rows[r].MonthHistory) << r;
        EXPECT_EQ(a.rows[r].TotalPlays, b.rows[r].TotalPlays) << r;
    }
}

TEST(StatisticsFile, WorkedExampleByteForByte) {
    EXPECT_EQ(ToHex(FormatStatistics(WorkedExampleTable())), kWorkedExample);
}

TEST(StatisticsFile, WorkedExampleLoads) {
    SongTable table = ParseStatistics(Hex(kWorkedExample));
    EXPECT_EQ(table.StartDate, 37319);
    ASSERT_EQ(SongCount(table), 1);
    const SongRow& row = table.rows[0];
    EXPECT_EQ(row.Artist, "abc");
    EXPECT_EQ(row.Title, "def");
    EXPECT_EQ(row.Album, "ghi");
    EXPECT_EQ(PeriodCount(row.WeekHistory, 1), 0);
    EXPECT_EQ(PeriodCount(row.WeekHistory, 2), 1);
    // The history has only two slots, so a period past its end counts as 0 plays and is no error.
    EXPECT_EQ(PeriodCount(row.WeekHistory, 3), 0);
    EXPECT_EQ(PeriodCount(row.MonthHistory, 1), 1);
    EXPECT_EQ(row.TotalPlays, 1);
    EXPECT_EQ(row.LastWeekPosition, 0);
    EXPECT_EQ(row.LastMonthPosition, 0);
}

TEST(StatisticsFile, EmptyTableAndNegativeStartDay) {
    SongTable empty;
    empty.StartDate = 37319;
    const std::string bytes = FormatStatistics(empty);
    EXPECT_EQ(bytes, " 37319" + Hex("FF FF 00 FE FF") + "rookie\r\n");
    ExpectSameTable(ParseStatistics(bytes), empty);

    SongTable early;
    early.StartDate = -5;  // a minus sign takes the place of the space
    // The sign is part of the number, so a negative day starts at the first byte and has no space
    // before it.
    EXPECT_EQ(FormatStatistics(early).substr(0, 3), "-5" + Hex("FF"));
    ExpectSameTable(ParseStatistics(FormatStatistics(early)), early);
}

TEST(StatisticsFile, WhatFollowsTheLastRecordIsIgnored) {
    const std::string records = Hex(kWorkedExample).substr(0, kWorkedExampleRecordsEnd);
    for (const std::string& tail : {std::string(), std::string("rookie"), std::string("xyz\xff\xff"),
                                    Hex("FF FF FF 00")}) {
        ExpectSameTable(ParseStatistics(records + tail), WorkedExampleTable());
    }
}

TEST(StatisticsFile, StartDaySpacesAreIgnoredAndTheSecondSeparatorIsSkipped) {
    std::string bytes = Hex(kWorkedExample);
    // Puts 8 bytes in place of 6, which moves everything behind them by two: the start day is
    // found by its separator, not by a fixed width.
    bytes.replace(0, 6, "  37319 ");
    ExpectSameTable(ParseStatistics(bytes), WorkedExampleTable());
    bytes = Hex(kWorkedExample);
    bytes[7] = 'x';  // the byte after the first separator is skipped whatever it is
    ExpectSameTable(ParseStatistics(bytes), WorkedExampleTable());
}

TEST(StatisticsFile, EveryCutShortFileIsRefusedNamingTheFile) {
    const std::string whole = Hex(kWorkedExample);
    // The last length tried is 33, where only the separator after the total plays is missing. Even
    // that is refused, although the number itself is complete; 34 bytes is the shortest form that
    // loads.
    for (size_t length = 0; length < kWorkedExampleRecordsEnd; ++length) {
        try {
            ParseStatistics(whole.substr(0, length));
            FAIL() << "a file cut to " << length << " bytes loaded";
        } catch (const SpinTalliesError& e) {
            EXPECT_EQ(e.file, "local.dat");
            EXPECT_TRUE(e.kind == ErrorKind::Format || e.kind == ErrorKind::Conversion)
                << length << ": " << e.what();
        }
    }
}

struct Damaged {
    const char* name;
    std::string bytes;
    ErrorKind kind;
    const char* words;  // part of the message
};

// A case prints as its name.
void PrintTo(const Damaged& c, std::ostream* os) { *os << c.name; }

class DamagedStatistics : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedStatistics, IsRefusedAndLeavesTheTableAlone) {
    MemoryFileSystem files;
    files.files["dir/local.dat"] = GetParam().bytes;
    SongTable table = WorkedExampleTable();
    // A mark that no load can produce, since loading sets this field to 0. If it is still 7 after
    // the exception, the caller's table was neither replaced nor partly filled.
    table.rows[0].LastWeekPosition = 7;
    try {
        LoadStatistics(table, "dir/local.dat", files);
        FAIL() << "loaded";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, GetParam().kind) << e.what();
        EXPECT_EQ(e.file, "local.dat");
        EXPECT_NE(std::string(e.what()).find(GetParam().words), std::string::npos) << e.what();
    }
    EXPECT_EQ(SongCount(table), 1);
    EXPECT_EQ(table.rows[0].LastWeekPosition, 7);
    EXPECT_EQ(files.files["dir/local.dat"], GetParam().bytes);
}

// Builds a header with a good start day, so that a case can vary the song count and append its own
// records. The count is given in hex without its separator.
std::string WithCount(const char* count) {
    return " 37319" + Hex("FF FF") + Hex(count) + Hex("FF");
}

// A two-byte number is worth low + 255 * high, where FE as the high byte stands for 0. So 00 C8 is
// 51000, 00 80 is 32640, one past the limit, and the slot 00 90 is 36720. In the first case the
// only record is complete, with empty histories, and the trailer is then taken for the artist of
// song 2, which never meets a separator. The start day cases tell text that is no number from a
// number that is no date.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStatistics,
    ::testing::Values(
        Damaged{"FewerRecordsThanCount", WithCount("02 FE") + "a" + Hex("FF") + "b" + Hex("FF") +
                    "c" + Hex("FF FF FF 01 FE FF") + "rookie\r\n",
                ErrorKind::Format, "song 2 of 2"},
        Damaged{"EndsInsideTheArtist", WithCount("01 FE") + "ab", ErrorKind::Format, "artist"},
        Damaged{"NoSeparatorAtAll", " 37319", ErrorKind::Format, "start day"},
        Damaged{"EmptyFile", "", ErrorKind::Format, "start day"},
        Damaged{"StartDayNoNumber", "37x19" + Hex("FF FF 00 FE FF"), ErrorKind::Conversion,
                "no number"},
        Damaged{"StartDayEmpty", Hex("FF FF 00 FE FF"), ErrorKind::Conversion, "no number"},
        Damaged{"StartDayPastTheCalendar", " 99999999999" + Hex("FF FF 00 FE FF"),
                ErrorKind::Conversion, "no date"},
        Damaged{"CountPastWhatANumberHolds", WithCount("00 C8"), ErrorKind::Overflow, "song count"},
        Damaged{"CountPastWhatTheFileHolds", WithCount("00 80"), ErrorKind::Overflow, "song count"},
        Damaged{"TotalPlaysPastTheLimit",
                WithCount("01 FE") + "a" + Hex("FF") + "b" + Hex("FF") + "c" +
                    Hex("FF 01 FE FF 01 FE FF 00 80 FF"),
                ErrorKind::Overflow, "total plays of song 1"},
        Damaged{"SlotPastTheLimit",
                WithCount("01 FE") + "a" + Hex("FF") + "b" + Hex("FF") + "c" +
                    Hex("FF 01 FE 00 90 FF 01 FE FF 01 FE FF"),
                ErrorKind::Overflow, "week history of song 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// History slots at the edge of what the file holds: 32,639 (FE 7F) and the
// zero byte 254 load, anything from 32,640 on is refused; a lone last byte is
// no slot.
struct SlotEdge {
    const char* name;
    const char* week;
    const char* month;
    // When false, the load must fail with Overflow; a slot that is too large is not cut down to
    // the limit.
    bool loads;
};

class HistorySlotEdges : public ::testing::TestWithParam<SlotEdge> {};

TEST_P(HistorySlotEdges, LoadOrRefuse) {
    const std::string bytes = WithCount("01 FE") + "a" + Hex("FF") + "b" + Hex("FF") + "c" + Hex("FF") +
                              Hex(GetParam().week) + Hex("FF") + Hex(GetParam().month) + Hex("FF 01 FE FF") +
                              "rookie\r\n";
    if (GetParam().loads) {
        const SongTable table = ParseStatistics(bytes);
        ASSERT_EQ(SongCount(table), 1);
        // The history comes back exactly as it stood in the file: 00 00 and 00 FE both mean zero
        // but are not made alike, and a lone last byte is kept.
        EXPECT_EQ(ToHex(table.rows[0].WeekHistory), ToHex(Hex(GetParam().week)));
        EXPECT_EQ(ToHex(table.rows[0].MonthHistory), ToHex(Hex(GetParam().month)));
    } else {
        try {
            ParseStatistics(bytes);
            FAIL() << "loaded";
        } catch (const SpinTalliesError& e) {
            EXPECT_EQ(e.kind, ErrorKind::Overflow) << e.what();
            // These words fit the week and the month message alike, so one check serves both
            // columns.
            EXPECT_NE(std::string(e.what()).find("history of song 1"), std::string::npos) << e.what();
        }
    }
}

// FE 7F is 254 + 127 * 255 = 32639, the most that loads, and 80 7F is 128 + 32385 = 32513. One
// step further, 00 80 is 128 * 255 = 32640 and is refused, as are 00 FD (64515) and FD 80 (32893).
// In 01 FE 80 the last byte has no partner, so it is not judged as a slot, though 80 would be too
// large as a high byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistorySlotEdges,
    ::testing::Values(SlotEdge{"TheMostASlotHolds", "01 FE FE 7F", "FE 7F", true},
                      SlotEdge{"ZeroWrittenAs254", "00 FE FD FE", "00 00", true},
                      SlotEdge{"HighByte127", "80 7F 00 7F", "01 FE", true},
                      SlotEdge{"LoneLastByteIsNoSlot", "01 FE 80", "FD", true},
                      SlotEdge{"OnePastTheMost", "01 FE 00 80", "01 FE", false},
                      SlotEdge{"HighByte253", "00 FD", "01 FE", false},
                      SlotEdge{"PastTheMostInTheMonths", "01 FE", "01 FE FD 80", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Random tables survive a save and a load unchanged.
TEST(StatisticsFile, RandomTablesRoundTrip) {
    std::mt19937 random(20020304);
    auto text = [&](size_t most) {
        std::string s(std::uniform_int_distribution<size_t>(0, most)(random), ' ');
        // Stops at 254 because byte 255 is the field separator and cannot be part of a name. Zero
        // bytes and line ends are allowed.
        for (char& c : s) c = static_cast<char>(std::uniform_int_distribution<int>(0, 254)(random));
        return s;
    };
    auto history = [&] {
        std::string h;
        int plays = std::uniform_int_distribution<int>(0, 30)(random);
        for (int i = 0; i < plays; ++i) {
            // Plays land in random order on periods 1 to 400, so a history may grow to 800 bytes,
            // mostly of empty slots, and may also have a slot raised more than once.
            h = AddPlayToPeriod(h, std::uniform_int_distribution<int>(1, 400)(random));
        }
        return h;
    };
    for (int round = 0; round < 100; ++round) {
        SongTable table;
        table.StartDate = std::uniform_int_distribution<SerialDay>(kFirstStartDay, kLastStartDay)(random);
        int rows = std::uniform_int_distribution<int>(0, 40)(random);
        for (int r = 0; r < rows; ++r) {
            SongRow row;
            row.Artist = text(20);
            row.Title = text(20);
            row.Album = text(3);
            row.WeekHistory = history();
            row.MonthHistory = history();
            row.TotalPlays = std::uniform_int_distribution<int32_t>(0, kMaxPackedCount)(random);
            table.rows.push_back(row);
        }
        const std::string bytes = FormatStatistics(table);
        SongTable loaded = ParseStatistics(bytes);
        ExpectSameTable(loaded, table);
        // Equal fields are not enough: the second save must give the same bytes, so loading and
        // saving again does not change a file.
        ASSERT_EQ(FormatStatistics(loaded), bytes);
    }
}

TEST(StatisticsFile, RefusesWhatItCannotWrite) {
    SongTable table = WorkedExampleTable();
    table.rows[0].TotalPlays = 32640;
    EXPECT_THROW(FormatStatistics(table), SpinTalliesError);

    table = WorkedExampleTable();
    // The literal is split because a hex escape takes in every hex digit that follows, and the f
    // would become part of it.
    table.rows[0].Title = "de\xff" "f";  // would split into two fields at the next load
    try {
        FormatStatistics(table);
        FAIL();
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.file, "local.dat");
        EXPECT_EQ(e.kind, ErrorKind::Format);
    }

    table = SongTable{};
    // The song count is stored in the same two-byte form as the plays, so it has the same limit:
    // 32639 rows can be written, 32640 cannot.
    table.rows.resize(32640);
    EXPECT_THROW(FormatStatistics(table), SpinTalliesError);
    table.rows.resize(32639);
    EXPECT_NO_THROW(FormatStatistics(table));
}

TEST(StatisticsFile, FailedWriteKeepsTheOldFile) {
    MemoryFileSystem files;
    files.files["f/local.dat"] = Hex(kWorkedExample);
    files.failWrites = true;
    SongTable table = WorkedExampleTable();
    table.rows[0].TotalPlays = 2;
    EXPECT_THROW(SaveStatistics(table, "f/local.dat", files), SpinTalliesError);
    EXPECT_EQ(files.files["f/local.dat"], Hex(kWorkedExample));
}

TEST(StatisticsFileOnDisk, SaveAndLoad) {
    TempFolder folder;
    DiskFileSystem files;
    SaveStatistics(WorkedExampleTable(), folder.File("local.dat"), files);
    EXPECT_EQ(ToHex(folder.Read("local.dat")), kWorkedExample);
    SongTable loaded;
    LoadStatistics(loaded, folder.File("local.dat"), files);
    ExpectSameTable(loaded, WorkedExampleTable());
    EXPECT_EQ(std::filesystem::directory_iterator(folder.path)->path().filename(), "local.dat");
}

// The replacement cannot even begin: a folder holds the name of the temporary
// file. The old bytes must stay.
TEST(StatisticsFileOnDisk, WriteThatFailsForRealKeepsTheOldFile) {
    TempFolder folder;
    DiskFileSystem files;
    folder.Write("local.dat", Hex(kWorkedExample));
    // A directory cannot be opened as a file to write to, so the save stops before local.dat is
    // replaced. This works for root too, whom folder permissions would not stop.
    std::filesystem::create_directory(folder.File("local.dat.new"));
    SongTable table = WorkedExampleTable();
    table.rows[0].TotalPlays = 2;
    try {
        SaveStatistics(table, folder.File("local.dat"), files);
        FAIL();
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Io);
        EXPECT_EQ(e.file, "local.dat");
    }
    EXPECT_EQ(ToHex(folder.Read("local.dat")), kWorkedExample);
}

// The histories of a loaded table are views into the bytes the file was read
// into: they must outlive those bytes however the rows travel, and a change
// must touch only the history changed.
TEST(StatisticsFile, HistoriesOutliveTheBytesTheyWereReadFrom) {
    std::vector<SongRow> kept;
    {
        std::string bytes = Hex(kWorkedExample);
        SongTable table = ParseStatistics(bytes);
        // Overwrites the caller's buffer, so a history that still pointed into it would read as x
        // bytes below.
        bytes.assign(bytes.size(), 'x');  // the caller's bytes were copied
        kept = table.rows;                // copies of the rows, the table then gone
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ToHex(kept[0].WeekHistory), "00 00 01 FE");
    EXPECT_EQ(ToHex(kept[0].MonthHistory), "01 FE");

    SongRow changed = kept[0];
    // Builds a new string from the view and assigns it. Adding a play to week 1 turns 00 00 into
    // 01 FE, and week 2 keeps its 01 FE.
    changed.WeekHistory = AddPlayToPeriod(std::string(changed.WeekHistory.View()), 1);
    // Own gives this row bytes of its own to write to. The copy in kept must still show 01 FE
    // afterwards, even though both rows came from the same load.
    changed.MonthHistory.Own()[0] = '\x02';
    EXPECT_EQ(ToHex(changed.WeekHistory), "01 FE 01 FE");
    EXPECT_EQ(ToHex(changed.MonthHistory), "02 FE");
    EXPECT_EQ(ToHex(kept[0].WeekHistory), "00 00 01 FE");
    EXPECT_EQ(ToHex(kept[0].MonthHistory), "01 FE");
}

// Reading into one shared buffer gives the bytes a plain read gives, for every
// size (a big file takes the huge-page way), and fails the same way.
TEST(StatisticsFileOnDisk, SharedBufferHoldsTheSameBytesAsAPlainRead) {
    TempFolder folder;
    DiskFileSystem files;
    std::mt19937 rng(7);
    // Empty, one byte, just under 4 KiB, just over 64 KiB, one byte short of 2 MiB, and 5 MiB plus
    // 3. The odd sizes would show a read that rounds to whole blocks or loses the tail.
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{65537}, size_t{(2u << 20) - 1},
                        size_t{(5u << 20) + 3}}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        folder.Write("file.bin", bytes);
        const FileBytes read = files.ReadBytes(folder.File("file.bin"));
        ASSERT_EQ(read.size, size);
        // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of
        // random bytes.
        EXPECT_TRUE(read.View() == bytes) << size;
    }
    try {
        files.ReadBytes(folder.File("missing.dat"));
        FAIL();
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Io);
        EXPECT_EQ(e.file, "missing.dat");
    }
    // On POSIX systems a directory can be opened for reading and fails only at the read, which
    // makes this a different failure from a missing name.
    EXPECT_THROW(files.ReadBytes(folder.path), SpinTalliesError);  // a folder
}

// A load from disk and a save of a changed song: the other songs' bytes are
// written back as they were read.
TEST(StatisticsFileOnDisk, ChangedSongIsSavedWithTheOthersAsTheyWere) {
    TempFolder folder;
    DiskFileSystem files;
    SongTable table = WorkedExampleTable();
    SongRow second = table.rows[0];
    second.Artist = "second";
    table.rows.push_back(second);
    SaveStatistics(table, folder.File("local.dat"), files);
    SongTable loaded;
    LoadStatistics(loaded, folder.File("local.dat"), files);
    // Raises the week 2 slot from 1 to 2. The month history is left alone on purpose, so the
    // expected table below differs from the first one in just this slot and the total.
    loaded.rows[1].WeekHistory = AddPlayToPeriod(std::string(loaded.rows[1].WeekHistory.View()), 2);
    loaded.rows[1].TotalPlays += 1;
    SaveStatistics(loaded, folder.File("local.dat"), files);
    SongTable again;
    LoadStatistics(again, folder.File("local.dat"), files);
    table.rows[1].WeekHistory = Hex("00 00 02 FE");
    table.rows[1].TotalPlays = 2;
    ExpectSameTable(again, table);
}

#ifndef _WIN32
TEST(StatisticsFileOnDisk, ReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not stop root";
    TempFolder folder;
    DiskFileSystem files;
    folder.Write("local.dat", Hex(kWorkedExample));
    // Without write permission no new name can be created in the folder, so the save cannot put
    // its temporary file there.
    chmod(folder.path.c_str(), 0555);
    SongTable table = WorkedExampleTable();
    table.rows[0].TotalPlays = 2;
    // EXPECT and not ASSERT, so that the next line runs even on a failure: the folder needs its
    // write permission back before its contents can be removed.
    EXPECT_THROW(SaveStatistics(table, folder.File("local.dat"), files), SpinTalliesError);
    chmod(folder.path.c_str(), 0755);
    EXPECT_EQ(ToHex(folder.Read("local.dat")), kWorkedExample);
}
#endif

}  // namespace
}  // namespace spintallies
