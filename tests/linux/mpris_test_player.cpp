// mpris-test-player: a silent MPRIS player for the tests, with the quirks real
// players have. It plays a list of songs by the clock (no sound), publishes
// itself on the session bus and is driven by lines on its standard input.
//
//   mpris-test-player [OPTIONS] "Artist|Title|SECONDS[|FILE[|ALBUM]]" ...
//
// FILE is a local path, told as a file:// address, or an http(s) address (a
// stream), told as it is; ALBUM is told as xesam:album.
//
// Options:
//   --name NAME            bus name org.mpris.MediaPlayer2.NAME (default spintallies_test)
//   --second-name NAME     also takes org.mpris.MediaPlayer2.NAME, on the same connection
//   --identity TEXT        the Identity property (default "SpinTallies Test Player")
//   --desktop-entry TEXT   the DesktopEntry property (default none)
//   --position MODE        moving (default), frozen (always 0), frozen=MS, or none
//                          (no Position property at all)
//   --no-trackid           Metadata without mpris:trackid
//   --no-url               Metadata without xesam:url (FILE is then not told)
//   --duplicate-signals    every PropertiesChanged and Seeked is sent twice
//   --repeat-one           a song that ends starts again (Seeked to 0, same track id)
//   --no-seeked            jumps (seek, restart, repeat) send no Seeked signal
//   --hang                 answers no method call at all, but keeps its bus names
//   --paused, --stopped    the state at start (default playing)
//
// Commands, one a line on standard input: play, pause, stop, next, restart,
// seek MS, hang, quit. End of input quits too. It prints "ready" once its
// names are on the bus. The MPRIS methods Play, Pause, PlayPause, Stop, Next,
// Previous and Seek work as well.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Plays a list of songs by a timer and tells of it over D-Bus as the options ask. Lines from
// standard input and method calls from the bus end in the same command function, which changes the
// position, status or song, arms the end timer again and then sends the signal. The position is
// never stored as it runs: it is a base plus the time since the clock was last restarted, so each
// change must set both. The options alter what is told, not how the songs run, so a player with a
// frozen position still ends its songs on time.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

struct Song {
    QString artist;
    QString title;
    // Times inside the program are milliseconds; they are multiplied by 1000 where they go out on
    // the bus.
    qint64 lengthMs = 0;
    QString file;
    QString album;
};

struct Options {
    QString name = QStringLiteral("spintallies_test");
    QString secondName;
    QString identity = QStringLiteral("SpinTallies Test Player");
    QString desktopEntry;
    enum class Position { Moving, Frozen, None } position = Position::Moving;
    // Told only when the mode is Frozen, so plain "frozen" tells 0.
    qint64 frozenMs = 0;
    bool trackId = true;
    bool url = true;
    bool duplicates = false;
    bool repeatOne = false;
    bool seeked = true;
    bool hang = false;
    // Holds the status as MPRIS spells it, since it is later sent unchanged as PlaybackStatus.
    QString start = QStringLiteral("Playing");
    std::vector<Song> songs;
};

class TestPlayer : public QDBusVirtualObject {
public:
    // Needs at least one song: the end timer and the metadata index the list without asking. main
    // refuses an empty list before it gets here.
    TestPlayer(Options options, QDBusConnection bus) : o_(std::move(options)), bus_(bus) {
        status_ = o_.start;
        if (status_ == QStringLiteral("Playing")) clock_.start();
        // Fires once a song; whatever starts, moves or resumes a song has to arm it again.
        endTimer_.setSingleShot(true);
        QObject::connect(&endTimer_, &QTimer::timeout, [this] { SongEnded(); });
        ArmEndTimer();
    }

    // Only describes the object to those who ask. Properties and methods are answered in
    // handleMessage, whether or not they appear here.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.mpris.MediaPlayer2\"/>"
            "<interface name=\"org.mpris.MediaPlayer2.Player\">"
            "<signal name=\"Seeked\"><arg name=\"Position\" type=\"x\"/></signal></interface>");
    }

    // True tells Qt the message is dealt with; false leaves it to Qt to answer with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning true without a reply is what makes the caller wait until its own timeout;
        // false would give it a quick error.
        if (o_.hang) return true;  // taken, never answered
        const QString iface = message.interface();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // An interface this player doesn't know gets an empty map and no error.
        if (iface == kProperties && member == QStringLiteral("GetAll") && args.size() == 1) {
            connection.send(message.createReply(QVariant(AllOf(args[0].toString()))));
            return true;
        }
        if (iface == kProperties && member == QStringLiteral("Get") && args.size() == 2) {
            const QVariantMap all = AllOf(args[0].toString());
            const QString name = args[1].toString();
            // With --position none this is the answer to a Get of Position, as the map then has no
            // such entry.
            if (!all.contains(name)) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                         QStringLiteral("no such property")));
            } else {
                // The Get method returns a variant, so the value is wrapped once more; GetAll's
                // map needs no such step.
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
            }
            return true;
        }
        // D-Bus lets a method call leave out its interface, so an empty one is taken as meant for
        // the player.
        if (iface == kPlayer || iface.isEmpty()) {
            if (member == QStringLiteral("Seek") && !args.isEmpty()) {
                // The bus method gives an offset in microseconds, while the seek command on
                // standard input gives a place in milliseconds. At 10000 ms, an offset of 5000000
                // leads to 15000.
                SeekTo(PositionMs() + args[0].toLongLong() / 1000);
            } else if (!Command(member.toLower())) {
                return false;
            }
            // Goes out after the command has run, so its signals are sent before the reply.
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    // A command of the standard input or of the bus; false when unknown.
    bool Command(const QString& line) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // An empty line is no mistake, so it isn't reported as unknown.
        if (words.isEmpty()) return true;
        const QString& w = words[0];
        if (w == QStringLiteral("play")) {
            // Must come before SetStatus, which works out the new base from the old one.
            if (status_ == QStringLiteral("Stopped")) baseMs_ = 0;
            SetStatus(QStringLiteral("Playing"));
        } else if (w == QStringLiteral("pause")) {
            // A pause while stopped is ignored, so Stopped can't turn into Paused this way.
            if (status_ == QStringLiteral("Playing")) SetStatus(QStringLiteral("Paused"));
        } else if (w == QStringLiteral("playpause")) {
            SetStatus(status_ == QStringLiteral("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing"));
        } else if (w == QStringLiteral("stop")) {
            SetStatus(QStringLiteral("Stopped"));
            // Must come after SetStatus, which has just stored the place where the song stopped as
            // the base.
            baseMs_ = 0;
        } else if (w == QStringLiteral("next")) {
            // Wraps round: with 3 songs, the one after index 2 is index 0.
            StartSong((current_ + 1) % o_.songs.size());
        } else if (w == QStringLiteral("previous")) {
            // The size is added first because the index is unsigned: from song 0 of 3 this gives
            // (0 + 3 - 1) % 3 = 2, where 0 - 1 would be a huge number.
            StartSong((current_ + o_.songs.size() - 1) % o_.songs.size());
        } else if (w == QStringLiteral("restart")) {
            // Tells of the new start by Seeked alone; no metadata is sent, and the track id stays
            // the same.
            SeekTo(0);
        } else if (w == QStringLiteral("seek") && words.size() == 2) {
            // Text that isn't a number reads as 0 and goes to the start.
            SeekTo(words[1].toLongLong());
        } else if (w == QStringLiteral("hang")) {
            // Silences only the answers to method calls. Commands on standard input still work,
            // and their signals still go out.
            o_.hang = true;
        } else if (w == QStringLiteral("quit")) {
            QCoreApplication::quit();
        } else {
            return false;
        }
        return true;
    }

private:
    // The clock counts only while playing; paused or stopped, the base alone is the position. It
    // is not held at the song's length.
    qint64 PositionMs() const {
        qint64 ms = baseMs_;
        if (status_ == QStringLiteral("Playing")) ms += clock_.elapsed();
        return ms;
    }

    // Empty texts are left out altogether rather than sent as empty values.
    QVariantMap Metadata() const {
        QVariantMap m;
        const Song& s = o_.songs[current_];
        if (o_.trackId) {
            // Made from the index, so a repeated song keeps its id, and two entries with the same
            // names have different ones. It is sent as an object path, not as a string.
            m.insert(QStringLiteral("mpris:trackid"),
                     QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/spintallies/track/%1").arg(current_))));
        }
        if (!s.title.isEmpty()) m.insert(QStringLiteral("xesam:title"), s.title);
        // MPRIS gives artists as a list, even when there is one.
        if (!s.artist.isEmpty()) m.insert(QStringLiteral("xesam:artist"), QStringList{s.artist});
        m.insert(QStringLiteral("mpris:length"), s.lengthMs * 1000);
        if (!s.album.isEmpty()) m.insert(QStringLiteral("xesam:album"), s.album);
        if (o_.url && !s.file.isEmpty()) {
            const bool stream = s.file.startsWith(QStringLiteral("http:")) || s.file.startsWith(QStringLiteral("https:"));
            // A local path is percent-encoded, a space becoming %20, so the result is plain ASCII
            // and Latin-1 loses nothing.
            m.insert(QStringLiteral("xesam:url"),
                     stream ? s.file : QString::fromLatin1(QUrl::fromLocalFile(s.file).toEncoded()));
        }
        return m;
    }

    // Serves both Get and GetAll, so the two can't disagree. The map is built anew for each call,
    // which keeps a moving position current.
    QVariantMap AllOf(const QString& iface) const {
        QVariantMap all;
        if (iface == kRoot) {
            all.insert(QStringLiteral("Identity"), o_.identity);
            if (!o_.desktopEntry.isEmpty()) all.insert(QStringLiteral("DesktopEntry"), o_.desktopEntry);
            all.insert(QStringLiteral("CanQuit"), false);
            all.insert(QStringLiteral("CanRaise"), false);
            all.insert(QStringLiteral("HasTrackList"), false);
        } else if (iface == kPlayer) {
            all.insert(QStringLiteral("PlaybackStatus"), status_);
            all.insert(QStringLiteral("Rate"), 1.0);
            all.insert(QStringLiteral("Metadata"), Metadata());
            all.insert(QStringLiteral("LoopStatus"), o_.repeatOne ? QStringLiteral("Track") : QStringLiteral("None"));
            // In mode None neither this line nor the next adds an entry, so the property is
            // missing rather than 0.
            if (o_.position == Options::Position::Moving) all.insert(QStringLiteral("Position"), PositionMs() * 1000);
            if (o_.position == Options::Position::Frozen) all.insert(QStringLiteral("Position"), o_.frozenMs * 1000);
            all.insert(QStringLiteral("CanPlay"), true);
            all.insert(QStringLiteral("CanPause"), true);
            all.insert(QStringLiteral("CanSeek"), true);
            all.insert(QStringLiteral("CanControl"), true);
            all.insert(QStringLiteral("CanGoNext"), true);
        }
        return all;
    }

    void Send(const QDBusMessage& signal) {
        bus_.send(signal);
        if (o_.duplicates) bus_.send(signal);
    }

    // The empty list at the end is for properties that changed without their value being told;
    // here the values are always sent.
    void Changed(const QVariantMap& changed) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
        signal << kPlayer << changed << QStringList();
        Send(signal);
    }

    void Seeked(qint64 ms) {
        if (!o_.seeked) return;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kPlayer, QStringLiteral("Seeked"));
        // The value must stay a 64-bit integer, the type the signal has in introspect.
        signal << ms * 1000;
        Send(signal);
    }

    void SetStatus(const QString& status) {
        // A status that doesn't change sends no signal and leaves the clock alone.
        if (status == status_) return;
        // Reads the position while the old status and the old clock still hold. After either of
        // the next two steps, the time played since the last change would be lost on a pause.
        baseMs_ = PositionMs();
        status_ = status;
        clock_.restart();
        ArmEndTimer();
        Changed({{QStringLiteral("PlaybackStatus"), status_}});
    }

    void SeekTo(qint64 ms) {
        // Held at 0 from below but not at the song's length: a jump past the end leaves no time,
        // so a playing song ends at once.
        baseMs_ = qMax<qint64>(0, ms);
        clock_.restart();
        ArmEndTimer();
        Seeked(baseMs_);
    }

    void StartSong(size_t index) {
        current_ = index;
        baseMs_ = 0;
        clock_.restart();
        // Built after the index has moved, otherwise it would describe the song before.
        QVariantMap changed{{QStringLiteral("Metadata"), Metadata()}};
        // Choosing a song also starts a paused or stopped player. Status and metadata then go out
        // in one signal, so a listener gets one report; a player already playing doesn't repeat
        // its status.
        if (status_ != QStringLiteral("Playing")) {
            status_ = QStringLiteral("Playing");
            changed.insert(QStringLiteral("PlaybackStatus"), status_);
        }
        ArmEndTimer();
        Changed(changed);
    }

    void SongEnded() {
        if (o_.repeatOne) {
            SeekTo(0);
        } else if (current_ + 1 < o_.songs.size()) {
            StartSong(current_ + 1);
        } else {
            // The index stays on the last song, so a later play starts that one again. The timer
            // has already fired and needs no stopping.
            baseMs_ = 0;
            status_ = QStringLiteral("Stopped");
            Changed({{QStringLiteral("PlaybackStatus"), status_}});
        }
    }

    void ArmEndTimer() {
        // Stops the old countdown first, so a paused or stopped song can't end.
        endTimer_.stop();
        if (status_ != QStringLiteral("Playing")) return;
        // A 4000 ms song jumped to 1500 has 2500 left. Past the end the value is negative and is
        // raised to 0, which fires on the next turn of the event loop.
        const qint64 left = o_.songs[current_].lengthMs - PositionMs();
        endTimer_.start(static_cast<int>(qMax<qint64>(0, left)));
    }

    Options o_;
    QDBusConnection bus_;
    size_t current_ = 0;
    QString status_;
    qint64 baseMs_ = 0;      // position when clock_ was last restarted
    QElapsedTimer clock_;    // runs from the last change of position or state
    QTimer endTimer_;
};

// SECONDS may have a fraction: 2.5 gives 2500 ms. A length that comes to 0 ms or less is refused,
// as is text that isn't a number. To give an album without a file, leave the fourth part empty.
bool ParseSong(const QString& text, Song& song) {
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() < 3 || parts.size() > 5) return false;
    bool ok = false;
    song.artist = parts[0];
    song.title = parts[1];
    song.lengthMs = static_cast<qint64>(parts[2].toDouble(&ok) * 1000);
    if (parts.size() >= 4) song.file = parts[3];
    if (parts.size() == 5) song.album = parts[4];
    return ok && song.lengthMs > 0;
}

int Usage(const QString& problem) {
    std::fprintf(stderr, "mpris-test-player: %s\n", problem.toLocal8Bit().constData());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Steps the loop's index past the value it takes, so the value isn't read again as an
        // option or a song. At the end of the arguments it gives an empty string.
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QStringLiteral("--name")) o.name = value();
        else if (a == QStringLiteral("--second-name")) o.secondName = value();
        else if (a == QStringLiteral("--identity")) o.identity = value();
        else if (a == QStringLiteral("--desktop-entry")) o.desktopEntry = value();
        else if (a == QStringLiteral("--position")) {
            const QString mode = value();
            if (mode == QStringLiteral("moving")) o.position = Options::Position::Moving;
            else if (mode == QStringLiteral("none")) o.position = Options::Position::None;
            else if (mode == QStringLiteral("frozen")) o.position = Options::Position::Frozen;
            else if (mode.startsWith(QStringLiteral("frozen="))) {
                o.position = Options::Position::Frozen;
                // The 7 characters skipped are "frozen=", so "frozen=12000" gives 12000.
                o.frozenMs = mode.mid(7).toLongLong();
            } else return Usage(QStringLiteral("unknown position mode ") + mode);
        }
        else if (a == QStringLiteral("--no-trackid")) o.trackId = false;
        else if (a == QStringLiteral("--no-url")) o.url = false;
        else if (a == QStringLiteral("--duplicate-signals")) o.duplicates = true;
        else if (a == QStringLiteral("--repeat-one")) o.repeatOne = true;
        else if (a == QStringLiteral("--no-seeked")) o.seeked = false;
        else if (a == QStringLiteral("--hang")) o.hang = true;
        else if (a == QStringLiteral("--paused")) o.start = QStringLiteral("Paused");
        else if (a == QStringLiteral("--stopped")) o.start = QStringLiteral("Stopped");
        else if (a.startsWith(QStringLiteral("--"))) return Usage(QStringLiteral("unknown option ") + a);
        else {
            Song song;
            if (!ParseSong(a, song)) return Usage(QStringLiteral("a song is Artist|Title|SECONDS[|FILE]: ") + a);
            o.songs.push_back(song);
        }
    }
    if (o.songs.empty()) return Usage(QStringLiteral("no song given"));

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return Usage(QStringLiteral("no session bus"));
    // Copied now because the options are moved into the player on the next line, and the names are
    // needed after that.
    const QString first = o.name, second = o.secondName;
    TestPlayer player(std::move(o), bus);
    // The object is published before the names are taken, so whoever sees a name appear and asks
    // at once finds something to answer.
    if (!bus.registerVirtualObject(kPath, &player, QDBusConnection::SingleNode)) {
        return Usage(QStringLiteral("cannot publish the player object"));
    }
    if (!bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + first)) {
        return Usage(QStringLiteral("the bus name is taken"));
    }
    if (!second.isEmpty() && !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + second)) {
        return Usage(QStringLiteral("the second bus name is taken"));
    }

    // Keeps the start of a line whose end hasn't come yet: "pla" and then "y\n" make one command.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // At end of input the descriptor stays readable, so the notifier would go on firing
            // until the loop has ended.
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            // Decoded only once the line is whole, so a UTF-8 letter split between two reads isn't
            // broken.
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (!player.Command(line)) std::fprintf(stderr, "mpris-test-player: unknown command %s\n", line.toUtf8().constData());
        }
    });
    std::printf("ready\n");
    // Output into a pipe is buffered, so without this a waiting test wouldn't see the word.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
