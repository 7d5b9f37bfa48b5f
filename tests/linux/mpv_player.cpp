/*
 * Makes short audio files with outside tools and runs two kinds of MPRIS player as child processes
 * for the tests. Both player classes start their process in the constructor and wait for a sign of
 * life, a "ready" line or a bus name, so a test should check Started() before relying on one.
 * Waiting goes through WaitFor and Pump, which keep Qt's event loop turning. Kill, also run by the
 * destructors, waits for the bus names to go, so that one test's player does not linger into the
 * next.
 */
#include "linux/mpv_player.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace spintallies::testing {

std::string MpvProgram() { return QStandardPaths::findExecutable(QStringLiteral("mpv")).toStdString(); }

// The first candidate that can be opened for reading wins, so the order of the list is the order
// of preference.
std::string MpvMprisPlugin() {
    for (const char* candidate : {"/usr/lib/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so",
                                  "/usr/lib/x86_64-linux-gnu/mpv/scripts/mpris.so"}) {
        if (std::ifstream(candidate).good()) return candidate;
    }
    return "";
}

namespace {

// Runs a tool to its end and throws with its standard error if it cannot start, takes over 60
// seconds, crashes or returns a nonzero code. The file makers can therefore count on the output of
// one step in the next.
void Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        throw std::runtime_error(program.toStdString() + " failed: " +
                                 QString::fromLocal8Bit(p.readAllStandardError()).toStdString());
    }
}

// Appends the low bytes of value, lowest first, whatever the host's byte order. For example, 8000
// (0x1F40) in 4 bytes becomes 40 1F 00 00.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

void MakeFlac(const std::string& path, int seconds, const std::string& artist, const std::string& title,
              const std::string& album) {
    Run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"),
                                QStringLiteral("1"), QString::fromStdString(path), QStringLiteral("synth"),
                                QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440"),
                                QStringLiteral("vol"), QStringLiteral("0.01")});
    // The path and tags travel as arguments, not as part of the script text, so quotes in a title
    // need no escaping. With -c, sys.argv[0] is "-c" itself and the path is sys.argv[1].
    Run(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys; from mutagen.flac import FLAC; f = FLAC(sys.argv[1]); "
                        "f['ARTIST'] = sys.argv[2]; f['TITLE'] = sys.argv[3]; f['ALBUM'] = sys.argv[4]; f.save()"),
         QString::fromStdString(path), QString::fromStdString(artist), QString::fromStdString(title),
         QString::fromStdString(album)});
}

void MakeMp3(const std::string& path, int seconds, const std::string& artist, const std::string& title,
             const std::string& album) {
    const uint32_t rate = 8000;
    // Two bytes per mono sample: 10 seconds make 8000 * 2 * 10 = 160000 bytes.
    const uint32_t dataBytes = rate * 2 * static_cast<uint32_t>(seconds);
    std::string wav = "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header. The 36 covers "WAVE" (4), the fmt
    // chunk (8 + 16) and the data chunk's header (8).
    PutLe(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2);         // PCM
    PutLe(wav, 1, 2);         // mono
    PutLe(wav, rate, 4);
    PutLe(wav, rate * 2, 4);  // bytes per second
    PutLe(wav, 2, 2);         // block
    PutLe(wav, 16, 2);        // bits
    wav += "data";
    PutLe(wav, dataBytes, 4);
    wav.append(dataBytes, '\0');
    const std::string wavPath = path + ".wav";
    // The temporary stream is closed at the end of this statement, so the whole file is on hand
    // before lame opens it.
    std::ofstream(wavPath, std::ios::binary).write(wav.data(), static_cast<std::streamsize>(wav.size()));
    Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("16"),
                                 QString::fromStdString(wavPath), QString::fromStdString(path)});
    std::remove(wavPath.c_str());
    // An album alone is enough to bring in id3v2. Empty fields get no option, and with all three
    // empty the MP3 is left without this tagging step.
    if (!artist.empty() || !title.empty() || !album.empty()) {
        QStringList args;
        if (!artist.empty()) args << QStringLiteral("-a") << QString::fromStdString(artist);
        if (!title.empty()) args << QStringLiteral("-t") << QString::fromStdString(title);
        if (!album.empty()) args << QStringLiteral("-A") << QString::fromStdString(album);
        args << QString::fromStdString(path);
        Run(QStringLiteral("id3v2"), args);
    }
}

void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Tests the condition before the first pause, so one that already holds costs no wait, and once
// more after the deadline, so a change during the last pause still counts. done may run many
// times.
bool WaitFor(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        Pump(20);
    }
    return done();
}

TestPlayer::TestPlayer(const std::vector<std::string>& options, const std::vector<std::string>& songs)
    : process_(std::make_unique<QProcess>()) {
    QStringList args;
    QString name = QStringLiteral("spintallies_test");
    // Options pass through unchanged; the loop only notes which bus names to expect. A
    // --second-name adds to the default name, while --name replaces it: "--name a --second-name b"
    // yields the names ending in b and a.
    for (size_t i = 0; i < options.size(); ++i) {
        args << QString::fromStdString(options[i]);
        if ((options[i] == "--name" || options[i] == "--second-name") && i + 1 < options.size()) {
            if (options[i] == "--name") name = QString::fromStdString(options[i + 1]);
            else names_.push_back(QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromStdString(options[i + 1]));
        }
    }
    names_.push_back(QStringLiteral("org.mpris.MediaPlayer2.") + name);
    for (const std::string& song : songs) args << QString::fromStdString(song);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral(MPRIS_TEST_PLAYER), args);
    // On a failed start started_ stays false, and Kill later finds nothing to end.
    if (!process_->waitForStarted(10000)) return;
    // Each poll reads at most one full line, and lines before "ready" are dropped.
    started_ = WaitFor(10, [&] { return process_->canReadLine() && process_->readLine().startsWith("ready"); });
}

TestPlayer::~TestPlayer() { Kill(); }

// The wait pushes the line out of QProcess's buffer without an event loop. It does not tell
// whether the player has acted on it, so a test has to wait for the effect itself.
void TestPlayer::Command(const std::string& line) {
    process_->write(QByteArray::fromStdString(line + "\n"));
    process_->waitForBytesWritten(1000);
}

// May be called again: the names are cleared after the first round, so a later call, such as the
// destructor's, has no name left to wait for. Each name gets up to 5 seconds.
void TestPlayer::Kill() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& name : names_) WaitFor(5, [&] { return !bus->isServiceRegistered(name).value(); });
    names_.clear();
    Pump(20);
}

MpvPlayer::MpvPlayer(const std::vector<std::string>& files, const std::vector<std::string>& extraArgs)
    : process_(std::make_unique<QProcess>()) {
    // The user's own settings and scripts are kept out, and the plugin is named outright so that
    // it is loaded from the path found above. With --idle=no mpv exits after the last file.
    QStringList args{QStringLiteral("--no-config"),
                     QStringLiteral("--load-scripts=no"),
                     QStringLiteral("--script=") + QString::fromStdString(MpvMprisPlugin()),
                     QStringLiteral("--ao=null"),
                     QStringLiteral("--vo=null"),
                     QStringLiteral("--no-terminal"),
                     QStringLiteral("--idle=no")};
    for (const std::string& a : extraArgs) args << QString::fromStdString(a);
    // Ends the options, so a file name that starts with a dash is still taken as a file.
    args << QStringLiteral("--");
    for (const std::string& f : files) args << QString::fromStdString(f);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start(QString::fromStdString(MpvProgram()), args);
    if (!process_->waitForStarted(10000)) return;
    const qint64 pid = process_->processId();
    // The plugin takes the name "org.mpris.MediaPlayer2.mpv", or a numbered
    // one when that is taken; find ours by its process.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // The prefix test comes first and spares a bus query for the owner of each unrelated name. If
    // nothing matches in 10 seconds, busName_ stays empty and Started() is false.
    WaitFor(10, [&] {
        for (const QString& name : bus->registeredServiceNames().value()) {
            if (name.startsWith(QStringLiteral("org.mpris.MediaPlayer2.")) &&
                bus->servicePid(name).value() == static_cast<uint>(pid)) {
                busName_ = name;
                return true;
            }
        }
        return false;
    });
}

MpvPlayer::~MpvPlayer() { Kill(); }

// Blocks for up to 5 seconds and is true only for a proper reply; a D-Bus error or a timeout gives
// false.
bool MpvPlayer::Call(const QString& method) {
    if (busName_.isEmpty()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(busName_, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                       QStringLiteral("org.mpris.MediaPlayer2.Player"), method);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

// busName_ is kept afterwards, so Started() tells that the player was once found, not that it
// still runs.
void MpvPlayer::Kill() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    // Wait until the bus has dropped the player's name.
    if (!busName_.isEmpty()) {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        WaitFor(5, [&] { return !bus->isServiceRegistered(busName_).value(); });
    }
    Pump(20);  // the bus's word that the player left reaches the link
}

}  // namespace spintallies::testing
