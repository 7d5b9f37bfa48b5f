/*
 * Turns D-Bus messages from MPRIS players into per-player records and answers play detection from
 * those records. Signals and answers to calls are decoded by the helpers at the top into an
 * MprisReport, which ApplyMprisReport merges into the entry of players_ filed under the sender's
 * unique bus name. IsPlayerRunning then picks one entry and stores its unique name in followed_.
 * The getters look that name up afresh, so they answer for the choice made by the last
 * IsPlayerRunning call, which has to come first in each round. Handlers that find their player
 * gone drop the message, and Changed() wakes the listener after the records move.
 */
#include "player/mpris/mpris_link.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>
#include <algorithm>

#include "core/name_storage.h"
#include "core/text.h"
#include "player/mpris/mpris_text.h"

namespace spintallies {

namespace {

// The closing dot matters: the prefix matches "org.mpris.MediaPlayer2.mpv" but not the bare
// "org.mpris.MediaPlayer2", which serves below as an interface name.
const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
// How long an answer may take before it is given up (nothing waits for it).
constexpr int kAnswerTimeoutMs = 10000;

// D-Bus hands nested values over as QDBusArgument or QDBusVariant; unwrap them.
QVariant Unwrap(QVariant value) {
    // Takes off one variant layer; a value that is not wrapped passes through unchanged.
    if (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

QVariantMap ToMap(const QVariant& value) {
    const QVariant v = Unwrap(value);
    // A map nested in a variant arrives still marshalled, and toMap() would give an empty map for
    // it, so it has to be read out with qdbus_cast.
    if (v.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

// A number that players send as int64, uint64, int32 or double.
std::optional<double> ToNumber(const QVariant& value) {
    bool ok = false;
    // An absent property comes in as an invalid QVariant, which fails the conversion and ends as
    // nullopt, so callers can tell "not given" from a real 0.
    const double n = Unwrap(value).toDouble(&ok);
    if (!ok) return std::nullopt;
    return n;
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// A text, or an object path (mpris:trackid is one; some players send a text).
QString ToText(const QVariant& value) {
    const QVariant v = Unwrap(value);
    // An object path is a type of its own that toString() does not turn into text, so its path is
    // taken out explicitly.
    if (v.userType() == qMetaTypeId<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
    return v.toString();
}

// xesam:artist is a list of names; some players send one name as a plain text.
std::vector<std::string> ToNames(const QVariant& value) {
    // A missing value or another type leaves the list empty. A plain text stays one name, so "A,
    // B" is not split.
    QVariant v = Unwrap(value);
    QStringList names;
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        names = qdbus_cast<QStringList>(v.value<QDBusArgument>());
    } else if (v.userType() == QMetaType::QStringList) {
        names = v.toStringList();
    } else if (v.userType() == QMetaType::QString) {
        names << v.toString();
    }
    std::vector<std::string> out;
    for (const QString& name : names) out.push_back(ToUtf8(name));
    return out;
}

// Fields the player leaves out come through as empty texts and a length of 0, since value() gives
// an invalid QVariant for a missing key.
MprisTrack TrackOf(const QVariantMap& meta) {
    MprisTrack t;
    t.trackId = ToUtf8(ToText(meta.value(QStringLiteral("mpris:trackid"))));
    t.url = ToUtf8(ToText(meta.value(QStringLiteral("xesam:url"))));
    const std::string title = ToUtf8(ToText(meta.value(QStringLiteral("xesam:title"))));
    const std::vector<std::string> artists = ToNames(meta.value(QStringLiteral("xesam:artist")));
    // The title joins all artists while artistName takes only the first: artists "A" and "B" with
    // the title "Song" give "A, B - Song" here and "A" below. The text is composed in UTF-8 and
    // converted last, because ComposeWindowText works on UTF-8.
    t.title = NameFromUtf8(ComposeWindowText(artists, title, t.url));
    t.artistName = artists.empty() ? "" : NameFromUtf8(TrimSpaces(artists.front()));
    t.titleName = NameFromUtf8(TrimSpaces(title));
    t.albumName = NameFromUtf8(TrimSpaces(ToUtf8(ToText(meta.value(QStringLiteral("xesam:album"))))));
    t.filePath = LocalPathFromUrl(t.url);
    // A length of 215400000 microseconds becomes 215 seconds; one that is missing or not a number
    // becomes 0, which stands for unknown.
    t.lengthSeconds = LengthSecondsFromMicros(ToNumber(meta.value(QStringLiteral("mpris:length"))).value_or(0));
    return t;
}

// The Player interface's properties, as GetAll or PropertiesChanged give them.
MprisReport ReportOf(const QVariantMap& props) {
    MprisReport r;
    // Each key is tested before it is read, so a field stays unset when the message did not
    // mention it. Without the tests, a signal that carries only Rate would also report an empty
    // status and an empty track and wipe what is known.
    if (props.contains(QStringLiteral("PlaybackStatus"))) {
        r.status = ToUtf8(ToText(props.value(QStringLiteral("PlaybackStatus"))));
    }
    if (props.contains(QStringLiteral("Rate"))) r.rate = ToNumber(props.value(QStringLiteral("Rate")));
    if (props.contains(QStringLiteral("Position"))) {
        r.positionUs = ToNumber(props.value(QStringLiteral("Position")));
    }
    if (props.contains(QStringLiteral("Metadata"))) r.track = TrackOf(ToMap(props.value(QStringLiteral("Metadata"))));
    return r;
}

// The call goes to the unique name, so the connection that is on record answers even if its
// well-known name has since passed to another. Callers append the arguments.
QDBusMessage PropertiesCall(const QString& owner, const QString& method) {
    return QDBusMessage::createMethodCall(owner, kObjectPath, kPropertiesInterface, method);
}

}  // namespace

MprisLink::MprisLink(QDBusConnection bus, PlayerChoices choices)
    : bus_(bus), choices_(std::move(choices)), epoch_(std::chrono::steady_clock::now()) {
    // Signals are taken from any sender and sorted here by the sender's unique
    // name: naming a service would make Qt ask the bus for its owner and wait.
    bus_.connect(QString(), kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
                 SLOT(OnNameOwnerChanged(QString, QString, QString)));
    // The string list matches the signal's first argument, the interface whose properties changed,
    // so changes to other interfaces do not reach the slot and it need not check args[0].
    bus_.connect(QString(), kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                 QStringList{kPlayerInterface}, QString(), this, SLOT(OnPropertiesChanged(QDBusMessage)));
    bus_.connect(QString(), kObjectPath, kPlayerInterface, QStringLiteral("Seeked"), this,
                 SLOT(OnSeeked(QDBusMessage)));

    // The players already there: their names, then each name's owner.
    const QDBusMessage list = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                             QStringLiteral("ListNames"));
    // The signals are connected before this request goes out, so a player that appears in between
    // is not missed. If a signal and the list both report it, AddName keeps the name once.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(list, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // The watcher is still emitting its signal here, so it is deleted later from the event
        // loop and not at once. The same holds for each watcher below.
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) return;
        for (const QString& name : reply.value()) {
            if (!name.startsWith(kPlayerPrefix)) continue;
            QDBusMessage ask = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                              QStringLiteral("GetNameOwner"));
            ask << name;
            auto* owner = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kAnswerTimeoutMs), this);
            connect(owner, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher* o) {
                o->deleteLater();
                const QDBusPendingReply<QString> ownerReply = *o;
                // An error means the name lost its owner between the two answers; there is nothing
                // to add then.
                if (!ownerReply.isError()) AddName(name, ownerReply.value());
            });
        }
    });
}

double MprisLink::Now() const {
    // A steady clock keeps positions from jumping when the system time is set. Reports are stamped
    // and positions worked out with this same value, so only differences count and the starting
    // point is arbitrary.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

// A name can arrive (old owner empty), leave (new owner empty) or pass straight from one
// connection to another; in the last case both steps run, the removal first.
void MprisLink::OnNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner) {
    if (!name.startsWith(kPlayerPrefix)) return;
    if (!oldOwner.isEmpty()) RemoveName(name, oldOwner);
    if (!newOwner.isEmpty()) AddName(name, newOwner);
    Changed();
}

void MprisLink::AddName(const QString& name, const QString& owner) {
    // Must be read before the next line, because operator[] creates the entry and the player would
    // then look known and never be asked.
    const bool known = players_.count(owner) > 0;
    MprisPlayerState& p = players_[owner];
    p.owner = ToUtf8(owner);
    const std::string n = ToUtf8(name);
    if (std::find(p.names.begin(), p.names.end(), n) == p.names.end()) {
        p.names.push_back(n);
        // Kept sorted so that names.front() is stable whatever order the names arrived in; the
        // player's key and its place among the candidates come from it.
        std::sort(p.names.begin(), p.names.end());
    }
    if (!known) AskAll(owner);
}

void MprisLink::RemoveName(const QString& name, const QString& owner) {
    const auto it = players_.find(owner);
    if (it == players_.end()) return;
    std::vector<std::string>& names = it->second.names;
    names.erase(std::remove(names.begin(), names.end(), ToUtf8(name)), names.end());
    // A connection holding two names stays on record until the second is gone too.
    if (names.empty()) {
        players_.erase(it);
        asking_.erase(owner);
    }
}

void MprisLink::AskAll(const QString& owner) {
    // Allows one round of questions per player at a time, so a burst of signals does not pile up
    // calls. operator[] gives false for an owner not asked before.
    if (asking_[owner]) return;
    asking_[owner] = true;
    QDBusMessage player = PropertiesCall(owner, QStringLiteral("GetAll"));
    player << kPlayerInterface;
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(player, kAnswerTimeoutMs), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // Cleared before the error check, so that after a failure or timeout a later signal can
        // ask again.
        asking_[owner] = false;
        const QDBusPendingReply<QVariantMap> reply = *call;
        // Looked up again by name because the player may have left while the answer was on its
        // way; an iterator kept from the time of asking could dangle.
        const auto it = players_.find(owner);
        if (reply.isError() || it == players_.end()) return;
        ApplyMprisReport(it->second, ReportOf(reply.value()), Now());
        Changed();
    });
    // Its own name and desktop entry, for the Players page and the browser rule.
    QDBusMessage root = PropertiesCall(owner, QStringLiteral("GetAll"));
    root << kRootInterface;
    // This answer neither reads nor clears asking_; only the Player answer above ends the round.
    auto* r = new QDBusPendingCallWatcher(bus_.asyncCall(root, kAnswerTimeoutMs), this);
    connect(r, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        const auto it = players_.find(owner);
        if (reply.isError() || it == players_.end()) return;
        it->second.identity = ToUtf8(ToText(reply.value().value(QStringLiteral("Identity"))));
        it->second.desktopEntry = ToUtf8(ToText(reply.value().value(QStringLiteral("DesktopEntry"))));
        Changed();  // the browser rule may now leave it out
    });
}

void MprisLink::AskPosition(const QString& owner) {
    QDBusMessage get = PropertiesCall(owner, QStringLiteral("Get"));
    get << kPlayerInterface << QStringLiteral("Position");
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(get, kAnswerTimeoutMs), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        const auto it = players_.find(owner);
        if (reply.isError() || it == players_.end()) return;
        MprisReport r;
        // Only the position is set, so the merge leaves status, rate and track as they were.
        r.positionUs = ToNumber(reply.value().variant());
        if (r.positionUs) ApplyMprisReport(it->second, r, Now());
        Changed();
    });
}

void MprisLink::OnPropertiesChanged(const QDBusMessage& message) {
    // For a received signal, service() is the sender's unique name, the same key that players_
    // uses.
    const auto it = players_.find(message.service());
    const QList<QVariant> args = message.arguments();
    if (it == players_.end() || args.size() < 2) return;
    MprisPlayerState& p = it->second;
    if (!p.heard) {
        // Its first answer is still to come (or never came): ask again.
        AskAll(message.service());
    }
    const MprisReport report = ReportOf(ToMap(args[1]));
    // Copied first, because ApplyMprisReport changes p in place. A track change during play leaves
    // the state at Playing but may take playStarts from 4 to 5, and either difference calls for a
    // fresh position.
    const PlayState stateBefore = p.state;
    const uint64_t startsBefore = p.playStarts;
    ApplyMprisReport(p, report, Now());
    // The third argument lists properties that changed without their new values being sent, so
    // they have to be fetched. That GetAll brings the position as well, which is why the other
    // branch is skipped.
    const bool invalidated = args.size() > 2 && !Unwrap(args[2]).toStringList().isEmpty();
    if (invalidated) {
        AskAll(message.service());
    } else if (p.heard && !report.positionUs && (p.state != stateBefore || p.playStarts != startsBefore)) {
        // The position is not signalled: learn where the player stands now.
        AskPosition(message.service());
    }
    Changed();
}

void MprisLink::OnSeeked(const QDBusMessage& message) {
    const auto it = players_.find(message.service());
    const QList<QVariant> args = message.arguments();
    if (it == players_.end() || args.isEmpty()) return;
    // Seeked carries the new position itself in microseconds, not the distance jumped.
    if (const std::optional<double> us = ToNumber(args[0])) ApplyMprisSeeked(it->second, *us, Now());
    Changed();
}

bool MprisLink::Counts(const MprisPlayerState& p) const {
    // The test for names also guards the front() call below.
    if (!p.heard || p.names.empty()) return false;
    // Identity and desktop entry come in a separate answer and are empty until then, so the result
    // for the same player can change once they arrive.
    return PlayerCounts(choices_, PlayerKeyOfBusName(p.names.front()), p.desktopEntry, p.identity);
}

bool MprisLink::IsPlayerRunning() {
    // Candidates in the order of their first bus name.
    std::vector<const MprisPlayerState*> players;
    for (const auto& entry : players_) {
        if (Counts(entry.second)) players.push_back(&entry.second);
    }
    // The map runs in order of unique names, which says nothing about the program, so the
    // candidates are sorted by their well-known names.
    std::sort(players.begin(), players.end(),
              [](const MprisPlayerState* a, const MprisPlayerState* b) { return a->names < b->names; });
    const MprisPlayerState* followed = nullptr;
    for (const MprisPlayerState* p : players) {
        // Searched among the candidates only, so a followed player that no longer counts is let go
        // even though it is still on the bus.
        if (QString::fromStdString(p->owner) == followed_) followed = p;
    }
    const MprisPlayerState* chosen = nullptr;
    // With A followed but paused and B playing, B is chosen. When B pauses too, the choice stays
    // with B, as it is now the followed one, and does not fall back to A.
    if (followed && followed->state == PlayState::Playing) chosen = followed;
    for (const MprisPlayerState* p : players) {
        if (!chosen && p->state == PlayState::Playing) chosen = p;
    }
    if (!chosen) chosen = followed;
    if (!chosen && !players.empty()) chosen = players.front();

    const QString owner = chosen ? QString::fromStdString(chosen->owner) : QString();
    const uint64_t starts = chosen ? chosen->playStarts : 0;
    // Going from a player to none raises the count as well. If it stood at 3, losing A makes it 4
    // and finding B makes it 5; DetectPlay only compares for a difference, and returns before
    // comparing while no player is followed, so B still begins one play.
    if (owner != followed_) {
        ++playStarts_;
    } else if (starts != followedStarts_) {
        ++playStarts_;  // one new play, however many signals told of it since the last look
    }
    followed_ = owner;
    // Stored on a switch too: a new player that already stands at 7 raises the count once for the
    // switch, and the next look finds 7 again and adds nothing.
    followedStarts_ = starts;
    return chosen != nullptr;
}

PlayState MprisLink::GetPlayState() {
    const auto it = players_.find(followed_);
    return it == players_.end() ? PlayState::Stopped : MprisShownState(it->second);
}

double MprisLink::GetPlayPositionMs() {
    const auto it = players_.find(followed_);
    // Worked out anew at each call from the last report, so it advances during play without any
    // message from the player.
    return it == players_.end() ? 0 : MprisPositionMsAt(it->second, Now());
}

int32_t MprisLink::GetTrackLengthSeconds() {
    const auto it = players_.find(followed_);
    return it == players_.end() ? 0 : it->second.track.lengthSeconds;
}

std::string MprisLink::GetCleanTitle() {
    const auto it = players_.find(followed_);
    return it == players_.end() ? "" : it->second.track.title;
}

std::string MprisLink::GetCurrentFilePath() {
    const auto it = players_.find(followed_);
    return it == players_.end() ? "" : it->second.track.filePath;
}

PlayerNames MprisLink::GetPlayerNames() {
    const auto it = players_.find(followed_);
    if (it == players_.end()) return {};
    const MprisTrack& t = it->second.track;
    return PlayerNames{t.artistName, t.titleName, t.albumName};
}

std::string MprisLink::GetPlayerIdentity() {
    const auto it = players_.find(followed_);
    if (it == players_.end()) return "";
    if (!it->second.identity.empty()) return it->second.identity;
    return it->second.names.empty() ? "" : PlayerKeyOfBusName(it->second.names.front());
}

QString MprisLink::FollowedPlayer() const {
    const auto it = players_.find(followed_);
    // followed_ holds a unique name, so the readable bus name is taken from the record.
    if (it == players_.end() || it->second.names.empty()) return {};
    return QString::fromStdString(it->second.names.front());
}

// Players that do not count or have not answered yet are listed too, unlike the candidates in
// IsPlayerRunning.
std::vector<SeenPlayer> MprisLink::SeenPlayers() const {
    std::vector<SeenPlayer> seen;
    for (const auto& entry : players_) {
        const MprisPlayerState& p = entry.second;
        if (p.names.empty()) continue;
        SeenPlayer s;
        s.key = PlayerKeyOfBusName(p.names.front());
        s.shownName = p.identity.empty() ? s.key : p.identity;
        s.isBrowser = IsWebBrowser(s.key, p.desktopEntry, p.identity);
        // Two running copies of one program are separate connections with the same key; the first
        // one met in the map stands for both.
        if (std::none_of(seen.begin(), seen.end(), [&](const SeenPlayer& o) { return o.key == s.key; })) {
            seen.push_back(s);
        }
    }
    std::sort(seen.begin(), seen.end(), [](const SeenPlayer& a, const SeenPlayer& b) { return a.key < b.key; });
    return seen;
}

}  // namespace spintallies
