/*
 * Checks the settings file prefs.dat in both directions, from Settings to bytes and back.
 * FormatPrefs and ParsePrefs are tried on byte strings first, then SavePrefs and LoadPrefs on a
 * file system in memory and finally on a real disk. Two rules run through the tests: a load that
 * fails leaves the caller's settings as they were, and a save that fails leaves the old file as it
 * was. Errors must carry their kind and the file's bare name.
 */
#include "prefs/prefs_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "stats/memory_files.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::Hex;
using testing::MemoryFileSystem;
using testing::TempFolder;
using testing::ToHex;

// The exact text ToHex has to give, so case and single spaces matter, including the space at the
// end of the first piece that keeps the two pieces apart.
const char* const kDefaults =
    "22 54 61 72 67 65 74 3D 1E FE 22 0D 0A 22 54 61 72 67 65 74 54 79 70 65 3D 31 22 0D 0A 22 "
    "49 44 63 68 6B 6C 6F 67 3D 31 22 0D 0A 22 45 6E 74 72 69 65 73 3D 32 FE 22 0D 0A";

// Settings and their expectations here are written as the file's numbers:
// the unit's and the counting rule's digits as prefs.dat holds them.
Settings Stored(int32_t entries, int32_t target, int targetType, int idchklog) {
    // Filled in the order of the members, so a change of their order in Settings would swap values
    // here without an error. The casts let numbers through that have no named value, such as 9.
    return Settings{entries, target, static_cast<TargetUnit>(targetType), static_cast<TagRule>(idchklog)};
}

void ExpectSettings(const Settings& s, int32_t entries, int32_t target, int targetType, int idchklog) {
    EXPECT_EQ(s.Entries, entries);
    EXPECT_EQ(s.Target, target);
    EXPECT_EQ(static_cast<int>(s.Unit), targetType);
    EXPECT_EQ(static_cast<int>(s.Counting), idchklog);
}

TEST(PrefsFile, DefaultsAreTheKnown57Bytes) {
    const std::string bytes = FormatPrefs(Settings{});
    EXPECT_EQ(bytes.size(), 57u);
    EXPECT_EQ(ToHex(bytes), kDefaults);
    ExpectSettings(ParsePrefs(bytes), 50, 30, 1, 1);
}

// The values sit at edges: zero, 254 and 255, 34 as the code of a quote, and 32639, the largest
// number that can be stored. Unit and counting stay below 10, since larger ones don't come back
// whole.
TEST(PrefsFile, RoundTrips) {
    for (Settings s : {Stored(0, 0, 0, 0), Stored(32639, 32639, 1, 1), Stored(34, 34, 0, 1),
                       Stored(255, 300, 1, 0), Stored(1, 254, 9, 9)}) {
        const std::string bytes = FormatPrefs(s);
        ExpectSettings(ParsePrefs(bytes), s.Entries, s.Target, static_cast<int>(s.Unit), static_cast<int>(s.Counting));
    }
}

// 34 is the ASCII code of the double quote that also closes the line, so a reader that stopped at
// the first quote would lose the value. The 13 bytes compared are the whole line with its line
// end.
TEST(PrefsFile, Target34PutsAQuoteInsideItsLine) {
    Settings s;
    s.Target = 34;
    const std::string bytes = FormatPrefs(s);
    EXPECT_EQ(ToHex(bytes.substr(0, 13)), "22 54 61 72 67 65 74 3D 22 FE 22 0D 0A");
    EXPECT_EQ(ParsePrefs(bytes).Target, 34);
}

TEST(PrefsFile, BytesOfTenAndMoreAreWrittenWholeButReadAsTheFirstDigit) {
    Settings s;
    s.Unit = static_cast<TargetUnit>(12);
    s.Counting = static_cast<TagRule>(255);
    const std::string bytes = FormatPrefs(s);
    EXPECT_NE(bytes.find("\"TargetType=12\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\"IDchklog=255\"\r\n"), std::string::npos);
    // One digit is read back, so 12 returns as 1 and 255 as 2.
    ExpectSettings(ParsePrefs(bytes), 50, 30, 1, 2);
}

struct ReadCase {
    const char* name;
    std::string bytes;
    int32_t entries, target, targetType, idchklog;
};

// A case prints as its name.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class PrefsReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PrefsReading, FindsKeysWhereverTheyStand) {
    const ReadCase& c = GetParam();
    ExpectSettings(ParsePrefs(c.bytes), c.entries, c.target, c.targetType, c.idchklog);
}

// A key is found without quotes or line ends around it, the last one of its kind wins, and keys
// that are absent keep the defaults 50, 30, 1 and 1. A number cut off by the end of the file
// counts as 0, even when one of its two bytes is there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsReading,
    ::testing::Values(
        ReadCase{"Empty", "", 50, 30, 1, 1},
        ReadCase{"OnlyEntries", "\"Entries=" + Hex("0A FE") + "\"\r\n", 10, 30, 1, 1},
        ReadCase{"EndsAfterEntries", "Entries=", 0, 30, 1, 1},
        ReadCase{"EndsAfterTarget", "Target=", 50, 0, 1, 1},
        ReadCase{"OneByteAfterTarget", "Target=" + Hex("05"), 50, 0, 1, 1},
        ReadCase{"NoQuotesNoLineEnds", "xxTargetType=0IDchklog=0Target=" + Hex("2D 01"), 50, 300,
                 0, 0},
        ReadCase{"LastOccurrenceWins", "Entries=" + Hex("05 FE") + "Entries=" + Hex("07 FE"), 7, 30,
                 1, 1},
        ReadCase{"KeysAreCaseSensitive", "entries=" + Hex("05 FE") + "TARGET=" + Hex("05 FE"), 50,
                 30, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string bytes;
    ErrorKind kind;
};

// A case prints as its name.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadPrefs : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPrefs, IsRefusedNamingTheFileAndKeepsTheSettings) {
    MemoryFileSystem files;
    files.files["p/prefs.dat"] = GetParam().bytes;
    // Differs from the defaults in all four values, so a load that reset the settings before
    // failing would show up.
    Settings settings = Stored(12, 34, 0, 0);
    try {
        LoadPrefs(settings, "p/prefs.dat", files);
        // Reached when nothing was thrown; it fails the test and leaves the function.
        FAIL() << "loaded";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, GetParam().kind) << e.what();
        EXPECT_EQ(e.file, "prefs.dat");
    }
    ExpectSettings(settings, 12, 34, 0, 0);
}

// Unlike the two numbers, which read as 0 when the file ends after their key, the one-digit values
// are an error when no digit follows. 32768 bytes is one more than a file may have, and 80 80 is a
// count too large to hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPrefs,
    ::testing::Values(BadCase{"LetterAfterIDchklog", "\"IDchklog=x\"", ErrorKind::Conversion},
                      BadCase{"EndsAfterTargetType", "TargetType=", ErrorKind::Conversion},
                      BadCase{"EndsAfterIDchklog", "IDchklog=", ErrorKind::Conversion},
                      BadCase{"LongerThan32767Bytes", std::string(32768, ' '), ErrorKind::Overflow},
                      BadCase{"CountPast32767", "Entries=" + Hex("80 80"), ErrorKind::Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsFile, A32767ByteFileStillLoads) {
    std::string bytes(32767, ' ');
    // Replaces 10 bytes with 10, eight for the key and two for the number, so the length stays at
    // the limit of 32767.
    bytes.replace(100, 10, "Entries=" + Hex("0A FE"));
    EXPECT_EQ(ParsePrefs(bytes).Entries, 10);
}


struct UnstorableCase {
    const char* name;
    Settings settings;
};

// A case prints as its name.
void PrintTo(const UnstorableCase& c, std::ostream* os) { *os << c.name; }

class UnstorablePrefs : public ::testing::TestWithParam<UnstorableCase> {};

// The check has to come before the file is touched: no write is counted, and the old bytes are
// still there. PrefsCanBeSaved must refuse the same settings that SavePrefs throws on.
TEST_P(UnstorablePrefs, AreRefusedBeforeAnythingIsWritten) {
    MemoryFileSystem files;
    files.files["p/prefs.dat"] = Hex(kDefaults);
    EXPECT_FALSE(PrefsCanBeSaved(GetParam().settings));
    try {
        SavePrefs(GetParam().settings, "p/prefs.dat", files);
        FAIL();
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Overflow);
        EXPECT_EQ(e.file, "prefs.dat");
    }
    EXPECT_EQ(files.writes, 0);
    EXPECT_EQ(ToHex(files.files["p/prefs.dat"]), kDefaults);
}

// 32640 is one above the largest number that survives the round trip, and -1 is one below the
// smallest.
INSTANTIATE_TEST_SUITE_P(Cases, UnstorablePrefs,
                         ::testing::Values(UnstorableCase{"TargetPastTheLimit", Stored(50, 32640, 1, 1)},
                                           UnstorableCase{"NegativeTarget", Stored(50, -1, 1, 1)},
                                           UnstorableCase{"EntriesPastTheLimit", Stored(32640, 30, 1, 1)},
                                           UnstorableCase{"NegativeEntries", Stored(-1, 30, 1, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsFile, FailedWriteKeepsTheOldFile) {
    MemoryFileSystem files;
    files.files["p/prefs.dat"] = Hex(kDefaults);
    files.failWrites = true;
    EXPECT_THROW(SavePrefs(Stored(10, 10, 0, 0), "p/prefs.dat", files), SpinTalliesError);
    EXPECT_EQ(ToHex(files.files["p/prefs.dat"]), kDefaults);
}

TEST(PrefsFileOnDisk, SaveLoadAndAWriteThatFailsForReal) {
    TempFolder folder;
    DiskFileSystem files;
    SavePrefs(Settings{}, folder.File("prefs.dat"), files);
    EXPECT_EQ(ToHex(folder.Read("prefs.dat")), kDefaults);
    // Differs from the saved settings in all four values, so the comparison shows that each was
    // loaded.
    Settings loaded = Stored(1, 2, 0, 0);
    LoadPrefs(loaded, folder.File("prefs.dat"), files);
    ExpectSettings(loaded, 50, 30, 1, 1);

    // A folder under this name gets in the way of the next save and makes it fail on a real disk,
    // without any change of access rights.
    std::filesystem::create_directory(folder.File("prefs.dat.new"));
    EXPECT_THROW(SavePrefs(Stored(10, 10, 0, 0), folder.File("prefs.dat"), files),
                 SpinTalliesError);
    EXPECT_EQ(ToHex(folder.Read("prefs.dat")), kDefaults);
}

}  // namespace
}  // namespace spintallies
