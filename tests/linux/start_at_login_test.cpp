// Start at login (the XDG autostart entry) and a tray that comes after the
// program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "ui/qt/autostart.h"
#include "ui/qt/tray_watch.h"

namespace spintallies {
namespace {

// Tests three pieces of desktop integration: quoting a program path for the Exec line of a desktop
// entry, keeping the autostart entry on disk, and waiting for a tray that turns up late. The
// quoting tests are table-driven and touch no files. The autostart tests work on real files, with
// XDG_CONFIG_HOME pointed at a temporary folder during SetUp, so entry paths have to be asked for
// inside a test body. The tray test drives the watch by hand through two callbacks and counts what
// it does.
struct ExecCase {
    const char* name;
    const char* argument;
    const char* written;  // as it stands after "Exec=" in the file
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExecCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }

class ExecArgument : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecArgument, IsQuotedAndEscapedAsTheFormatAsks) {
    EXPECT_EQ(DesktopExecArgument(GetParam().argument), GetParam().written);
}

// The C++ literals add their own layer of escaping. For Dollar the file holds two backslashes
// before the $, and for Backslash the single one in the path becomes four. A percent sign is
// doubled but brings no quotes, and non-ASCII letters pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecArgument,
    ::testing::Values(ExecCase{"PlainPath", "/usr/bin/spintallies", "/usr/bin/spintallies"},
                      ExecCase{"Space", "/home/a b/spintallies", "\"/home/a b/spintallies\""},
                      ExecCase{"NonAscii", "/home/zoë/bin/spintallies", "/home/zoë/bin/spintallies"},
                      ExecCase{"Percent", "/opt/100%/spintallies", "/opt/100%%/spintallies"},
                      ExecCase{"Dollar", "/opt/$x/spintallies", "\"/opt/\\\\$x/spintallies\""},
                      ExecCase{"DoubleQuote", "/opt/\"q\"/s", "\"/opt/\\\\\"q\\\\\"/s\""},
                      ExecCase{"Backslash", "/opt/a\\b/s", "\"/opt/a\\\\\\\\b/s\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that can't be opened reads as an empty string, so where absence matters the tests ask for
// existence separately.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A config folder of the test's own.
class AutostartFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("spintallies-autostart-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig_ = old ? old : "";
        hadConfig_ = old != nullptr;
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    void TearDown() override {
        if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    std::string oldConfig_;
    // Keeps an unset variable apart from one set to an empty string, so that TearDown can restore
    // either state.
    bool hadConfig_ = false;
};

TEST_F(AutostartFolder, EntryPathFollowsXdgConfigHome) {
    EXPECT_EQ(AutostartEntryPath(), (root_ / "config/autostart/page.spintallies.SpinTallies.desktop").string());
}

// Start at login chosen in an earlier version, whose entry had another
// name, goes on under today's: moved as it is, or dropped beside a newer one.
TEST_F(AutostartFolder, AnEntryOfAnEarlierVersionIsMovedToTodaysName) {
    const std::string earlier = EarlierAutostartEntryPath();
    const std::string today = AutostartEntryPath();
    EXPECT_EQ(earlier, (root_ / "config/autostart/org.example.spintallies.desktop").string());
    EXPECT_FALSE(MoveEarlierAutostartEntry(earlier, today)) << "nothing to move";

    struct Case {
        const char* name;
        const char* earlierText;
        const char* todayText;  // nullptr: no entry under today's name
        bool moved;
        const char* expected;   // under today's name afterwards
        bool enabled;
    };
    const std::string on = AutostartEntry("/usr/bin/spintallies");
    // Relies on the entry ending in a newline; otherwise Hidden=true would be glued to the last
    // line.
    const std::string off = on + "Hidden=true\n";
    const std::string newer = AutostartEntry("/opt/spintallies/bin/spintallies");
    // The cases hold bare pointers into the strings above, which must outlive the loop and stay
    // unchanged.
    const Case cases[] = {
        {"on", on.c_str(), nullptr, true, on.c_str(), true},
        {"switched_off_by_the_desktop", off.c_str(), nullptr, true, off.c_str(), false},
        {"beside_a_newer_entry", on.c_str(), newer.c_str(), false, newer.c_str(), true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(root_ / "config");
        std::filesystem::create_directories(root_ / "config/autostart");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the move looks at it.
        std::ofstream(earlier) << c.earlierText;
        if (c.todayText) std::ofstream(today) << c.todayText;
        EXPECT_EQ(MoveEarlierAutostartEntry(earlier, today), c.moved) << c.name;
        // Holds for the third case too: there the move returns false, yet the earlier entry is
        // gone. False means that nothing was moved, not that nothing changed.
        EXPECT_FALSE(std::filesystem::exists(earlier)) << c.name;
        EXPECT_EQ(Read(today), c.expected) << c.name;
        EXPECT_EQ(AutostartEnabled(today), c.enabled) << c.name;
    }
}

TEST_F(AutostartFolder, OnWritesTheEntryAndOffRemovesIt) {
    const std::string path = AutostartEntryPath();
    EXPECT_FALSE(AutostartEnabled(path));
    SetAutostart(path, "/home/a b/spintallies", true);  // the autostart folder is made too
    EXPECT_TRUE(AutostartEnabled(path));
    const std::string text = Read(path);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    // The newlines on both sides make the match cover a whole line, quotes included.
    EXPECT_NE(text.find("\nExec=\"/home/a b/spintallies\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("--show"), std::string::npos) << "it starts hidden in the tray";

    SetAutostart(path, "/usr/bin/spintallies", true);  // again: replaced whole
    EXPECT_NE(Read(path).find("\nExec=/usr/bin/spintallies\n"), std::string::npos);

    SetAutostart(path, "/usr/bin/spintallies", false);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(AutostartEnabled(path));
    EXPECT_NO_THROW(SetAutostart(path, "/usr/bin/spintallies", false)) << "removing what is not there is no error";
}

TEST_F(AutostartFolder, AnEntrySwitchedOffByTheDesktopCountsAsOff) {
    const std::string path = AutostartEntryPath();
    SetAutostart(path, "/usr/bin/spintallies", true);
    // Append mode keeps the entry that was just written; a plain open would truncate it and leave
    // only this line.
    std::ofstream(path, std::ios::app) << "Hidden=true\n";
    EXPECT_FALSE(AutostartEnabled(path));
}

TEST_F(AutostartFolder, AnEntryThatCannotBeWrittenIsReportedWithTheFile) {
    // A file where the autostart folder should be: no folder can be made there.
    std::filesystem::create_directories(root_ / "config");
    std::ofstream(root_ / "config/autostart") << "not a folder";
    const std::string path = AutostartEntryPath();
    try {
        SetAutostart(path, "/usr/bin/spintallies", true);
        FAIL() << "no error";
    } catch (const SpinTalliesError& e) {
        // The message has to name the entry itself, not just the folder that could not be made. An
        // exception of another type isn't caught here and fails the test.
        EXPECT_NE(std::string(e.what()).find("page.spintallies.SpinTallies.desktop"), std::string::npos) << e.what();
    }
}

TEST(TrayWatch, AddsTheIconWhenTheTrayComesAndThenStops) {
    // Both callbacks capture these by reference, so they are declared before the watch and outlive
    // it.
    int looks = 0, arrivals = 0;
    bool trayThere = false;
    TrayWatch watch([&] { ++looks; return trayThere; }, [&] { ++arrivals; }, 10);
    watch.Start();
    EXPECT_FALSE(watch.Check());
    EXPECT_FALSE(watch.Check());
    // Two looks without a tray neither end the watch nor report an arrival.
    EXPECT_TRUE(watch.Watching());
    EXPECT_EQ(arrivals, 0);
    trayThere = true;
    EXPECT_TRUE(watch.Check());
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(watch.Watching()) << "one arrival, then no more looks";
    // Three calls to Check gave three looks, so Start made none itself.
    EXPECT_EQ(looks, 3);
}

}  // namespace
}  // namespace spintallies
