// The mark of an import under way: its file, and how every writer of local.dat
// other than the import judges an open mark before it replaces local.dat.
#include "stats/pending_import.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "stats/memory_files.h"
#include "stats/record_play.h"
#include "stats/statistics_store.h"
#include "stats/statistics_file.h"

namespace spintallies {
namespace {

using namespace std::chrono_literals;
using testing::MemoryFileSystem;

constexpr SerialDay kToday = 46004;  // Sunday 13 December 2026

std::string Statistics(int plays) {
    SongTable table;
    table.StartDate = kToday - 30;
    Periods periods;
    for (int i = 0; i < plays; ++i) AddPlayToTable(table, periods, NowPlaying{"Artist", "Song", ""}, kToday);
    return FormatStatistics(table);
}

// local.dat as an import found it (2 plays) and as it would leave it (5).
const std::string kBefore = Statistics(2);
const std::string kAfter = Statistics(5);

PendingImport Mark(PendingVerdict verdict = PendingVerdict::Open) {
    PendingImport mark;
    mark.verdict = verdict;
    mark.before = StampStatistics(kBefore, 2);
    mark.after = StampStatistics(kAfter, 5);
    mark.plays = std::string("the plays\0\xff", 11);
    return mark;
}

TEST(PendingImportFile, ReadsBackWhatItWrote) {
    for (PendingVerdict verdict : {PendingVerdict::Open, PendingVerdict::Landed, PendingVerdict::NotLanded,
                                   PendingVerdict::Unknown}) {
        PendingImport mark = Mark(verdict);
        mark.before = StampNoStatistics();
        const PendingImport back = ParsePendingImport(FormatPendingImport(mark));
        EXPECT_EQ(back.verdict, mark.verdict);
        EXPECT_EQ(back.before, mark.before);
        EXPECT_EQ(back.after, mark.after);
        EXPECT_EQ(back.plays, mark.plays);
    }
}

// The bytes with the check at their end made again, as a writer would have
// written them.
std::string Rechecked(std::string bytes) {
    bytes.resize(bytes.size() - 8);
    const uint64_t check = ContentCheck(bytes);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((check >> (8 * i)) & 0xFF);
    return bytes;
}

struct DamageCase {
    std::string name;
    std::function<void(std::string&)> damage;
};

std::ostream& operator<<(std::ostream& os, const DamageCase& c) { return os << c.name; }

class DamagedMark : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedMark, IsRefusedNamingTheFile) {
    std::string bytes = FormatPendingImport(Mark());
    GetParam().damage(bytes);
    try {
        ParsePendingImport(bytes);
        FAIL() << "a damaged mark was read";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Format);
        EXPECT_EQ(e.file, "imported.pending");
    }
}

// Offsets: the magic line is 29 bytes; the verdict follows, then the stamps
// (exists at 37 and 69), the length of the plays at 101.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedMark,
    ::testing::Values(
        DamageCase{"CutShort", [](std::string& b) { b.resize(b.size() - 3); }},
        DamageCase{"ByteChanged", [](std::string& b) { b[50] ^= 1; }},
        DamageCase{"NotAMark", [](std::string& b) { b = FormatStatistics(SongTable{}); }},
        DamageCase{"Empty", [](std::string& b) { b.clear(); }},
        DamageCase{"UnknownVerdict", [](std::string& b) { b[29] = 4; b = Rechecked(b); }},
        DamageCase{"StampNeitherThereNorNot", [](std::string& b) { b[37] = 2; b = Rechecked(b); }},
        DamageCase{"PlaysLongerThanTheFile", [](std::string& b) { b[101] += 1; b = Rechecked(b); }},
        DamageCase{"PlaysShorterThanTheFile", [](std::string& b) { b[101] -= 1; b = Rechecked(b); }}),
    [](const auto& info) { return info.param.name; });

struct JudgeCase {
    std::string name;
    std::optional<std::string> localDat;  // nullopt: none
    PendingVerdict verdict;
};

std::ostream& operator<<(std::ostream& os, const JudgeCase& c) { return os << c.name; }

// A writer of local.dat (the command line's record, a tray program's save) in
// a folder where an import stopped half-way.
class WriterAfterAStoppedImport : public ::testing::TestWithParam<JudgeCase> {
protected:
    MemoryFileSystem files;
    const std::string path = "music/local.dat";
    const std::string markPath = "music/imported.pending";

    void SetUp() override {
        files.files[markPath] = FormatPendingImport(Mark());
        if (GetParam().localDat) files.files[path] = *GetParam().localDat;
    }
};

TEST_P(WriterAfterAStoppedImport, JudgesTheMarkByLocalDatBeforeReplacingIt) {
    SongTable table;
    Periods periods;
    LoadOrStartStatistics(table, periods, path, kToday, files);
    RecordPlay(table, periods, NowPlaying{"Other", "Tune", ""}, kToday, path, files);
    const PendingImport mark = ParsePendingImport(files.files.at(markPath));
    EXPECT_EQ(mark.verdict, GetParam().verdict);
    EXPECT_EQ(mark.before, Mark().before);
    EXPECT_EQ(mark.after, Mark().after);
    EXPECT_EQ(mark.plays, Mark().plays);
    EXPECT_EQ(files.files.at(path), FormatStatistics(table));

    // Judged once: the next save leaves the verdict as it is.
    const int writes = files.writes;
    RecordPlay(table, periods, NowPlaying{"Other", "Tune", ""}, kToday, path, files);
    EXPECT_EQ(files.writes, writes + 1);
    EXPECT_EQ(ParsePendingImport(files.files.at(markPath)).verdict, GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    LocalDat, WriterAfterAStoppedImport,
    ::testing::Values(JudgeCase{"TheImportsResult", kAfter, PendingVerdict::Landed},
                      JudgeCase{"WhatTheImportFound", kBefore, PendingVerdict::NotLanded},
                      JudgeCase{"NeitherWrittenSinceByAProgramWithoutMarks", Statistics(3),
                                PendingVerdict::Unknown},
                      JudgeCase{"SameSizeOtherBytes", std::string(kAfter).replace(kAfter.find("Artist"), 1, "B"),
                                PendingVerdict::Unknown},
                      JudgeCase{"Gone", std::nullopt, PendingVerdict::Unknown}),
    [](const auto& info) { return info.param.name; });

TEST(PendingImport, AnImportIntoAFolderWithoutLocalDatIsJudgedByItsAbsence) {
    PendingImport mark = Mark();
    mark.before = StampNoStatistics();
    EXPECT_EQ(JudgePendingImport(mark, StampNoStatistics()), PendingVerdict::NotLanded);
    EXPECT_EQ(JudgePendingImport(mark, StampStatistics(kAfter, 0)), PendingVerdict::Landed);
    EXPECT_EQ(JudgePendingImport(mark, StampStatistics(kBefore, 0)), PendingVerdict::Unknown);
}

// The order of a writer's steps, and the mark's write made to fail.
struct MarkFailingFiles : MemoryFileSystem {
    bool failMark = false;
    std::vector<std::string> steps;
    std::string ReadAll(const std::string& path) override {
        steps.push_back("read " + FileNameOf(path));
        return MemoryFileSystem::ReadAll(path);
    }
    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        if (failMark && FileNameOf(path) == kPendingImportFileName) {
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be written (disk full)");
        }
        steps.push_back("write " + FileNameOf(path));
        MemoryFileSystem::ReplaceWhole(path, bytes);
    }
};

TEST(PendingImport, TheVerdictIsWrittenBeforeLocalDat) {
    MarkFailingFiles files;
    files.files["music/local.dat"] = kBefore;
    files.files["music/imported.pending"] = FormatPendingImport(Mark());
    SaveStatistics(ParseStatistics(kAfter), "music/local.dat", files);
    // (local.dat is read again for the stamp of the journal's save.)
    const std::vector<std::string> expected = {"read imported.pending", "read local.dat", "write imported.pending",
                                               "read local.dat", "write local.dat"};
    EXPECT_EQ(files.steps, expected);
}

TEST(PendingImport, NoMarkNoExtraWork) {
    MarkFailingFiles files;
    files.files["music/local.dat"] = kBefore;
    SaveStatistics(ParseStatistics(kAfter), "music/local.dat", files);
    // (local.dat is read for the stamp of the journal's save.)
    EXPECT_EQ(files.steps, (std::vector<std::string>{"read local.dat", "write local.dat"}));
}

// A mark nobody can read is not a reason to stop counting: it is left for the
// import, which names it.
TEST(PendingImport, ADamagedMarkIsLeftAlone) {
    MemoryFileSystem files;
    files.files["music/local.dat"] = kBefore;
    files.files["music/imported.pending"] = "SpinTallies pending import 1\nrubbish";
    SaveStatistics(ParseStatistics(kAfter), "music/local.dat", files);
    EXPECT_EQ(files.files.at("music/local.dat"), kAfter);
    EXPECT_EQ(files.files.at("music/imported.pending"), "SpinTallies pending import 1\nrubbish");
}

struct FailCase {
    std::string name;
    std::function<void(MarkFailingFiles&, StatisticsStore&)> write;
};

std::ostream& operator<<(std::ostream& os, const FailCase& c) { return os << c.name; }

class VerdictCannotBeWritten : public ::testing::TestWithParam<FailCase> {};

// The evidence must outlive the writer: without its verdict on disk, local.dat
// stays as the import left it, and the play waits where the writer keeps
// unsaved plays.
TEST_P(VerdictCannotBeWritten, LocalDatIsNotWrittenEither) {
    MarkFailingFiles files;
    files.files["music/local.dat"] = kBefore;
    files.files["music/imported.pending"] = FormatPendingImport(Mark());
    const auto before = files.files;
    StatisticsStore store;
    OpenStatistics(store, "music/local.dat", kToday, files);
    files.failMark = true;
    try {
        GetParam().write(files, store);
        FAIL() << "it wrote";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Io);
        EXPECT_EQ(e.file, "imported.pending");
    }
    EXPECT_EQ(files.files, before);

    // Once the mark can be written, the play goes to local.dat, judged first.
    files.failMark = false;
    if (HasUnsavedPlays(store)) {
        EXPECT_TRUE(SaveUnsaved(store, kToday, files, 0ms));
    } else {
        RecordPlay(store.table, store.periods, NowPlaying{"Other", "Tune", ""}, kToday, "music/local.dat", files);
    }
    EXPECT_EQ(ParsePendingImport(files.files.at("music/imported.pending")).verdict, PendingVerdict::NotLanded);
    const SongTable saved = ParseStatistics(files.files.at("music/local.dat"));
    ASSERT_EQ(saved.rows.size(), 2u);
    EXPECT_EQ(saved.rows[0].TotalPlays, 2);
    EXPECT_EQ(saved.rows[1].TotalPlays, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, VerdictCannotBeWritten,
    ::testing::Values(
        FailCase{"RecordPlay",
                 [](MarkFailingFiles& f, StatisticsStore& s) {
                     RecordPlay(s.table, s.periods, NowPlaying{"Other", "Tune", ""}, kToday, "music/local.dat", f);
                 }},
        FailCase{"TrayCountAndSave",
                 [](MarkFailingFiles& f, StatisticsStore& s) {
                     CountAndSave(s, NowPlaying{"Other", "Tune", ""}, kToday, f, 0ms);
                 }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace spintallies
