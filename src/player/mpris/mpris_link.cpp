#include "player/mpris/mpris_link.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QVariantMap>
#include <vector>

#include "core/name_storage.h"
#include "player/mpris/mpris_text.h"

namespace spintallies {

namespace {

const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// D-Bus hands nested values over as QDBusArgument or QDBusVariant; unwrap them.
QVariant Unwrap(QVariant value) {
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

QVariantMap ToMap(const QVariant& value) {
    const QVariant v = Unwrap(value);
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    }
    return v.toMap();
}

// A number that players send as int64, uint64, int32 or double.
double ToNumber(const QVariant& value) {
    bool ok = false;
    const double n = Unwrap(value).toDouble(&ok);
    return ok ? n : 0;
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// xesam:artist is a list of names; some players send one name as a plain text.
std::vector<std::string> ToNames(const QVariant& value) {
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

}  // namespace

MprisLink::MprisLink(QDBusConnection bus, int callTimeoutMs) : bus_(bus), timeoutMs_(callTimeoutMs) {}

QStringList MprisLink::PlayerNames() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs_);
    QStringList players;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return players;
    for (const QString& name : reply.arguments().first().toStringList()) {
        if (name.startsWith(kPlayerPrefix)) players << name;
    }
    players.sort();
    return players;
}

QString MprisLink::Status(const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(name, kObjectPath, kPropertiesInterface,
                                                       QStringLiteral("Get"));
    call << kPlayerInterface << QStringLiteral("PlaybackStatus");
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return Unwrap(reply.arguments().first()).toString();
}

MprisLink::Reading MprisLink::Read(const QString& name) {
    Reading r;
    QDBusMessage call = QDBusMessage::createMethodCall(name, kObjectPath, kPropertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << kPlayerInterface;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return r;
    r.present = true;
    const QVariantMap props = ToMap(reply.arguments().first());
    r.state = PlayStateFromStatus(ToUtf8(Unwrap(props.value(QStringLiteral("PlaybackStatus"))).toString()));
    r.positionMs = PositionMsFromMicros(ToNumber(props.value(QStringLiteral("Position"))));
    const QVariantMap meta = ToMap(props.value(QStringLiteral("Metadata")));
    r.lengthSeconds = LengthSecondsFromMicros(ToNumber(meta.value(QStringLiteral("mpris:length"))));
    const std::string url = ToUtf8(Unwrap(meta.value(QStringLiteral("xesam:url"))).toString());
    const std::string title = ToUtf8(Unwrap(meta.value(QStringLiteral("xesam:title"))).toString());
    r.title = NameFromUtf8(ComposeWindowText(ToNames(meta.value(QStringLiteral("xesam:artist"))), title, url));
    r.filePath = LocalPathFromUrl(url);
    // A player that plays but has not yet said what (mpv right after it opens
    // a file) counts as stopped: an empty song must not begin a play.
    if (r.state == 1 && r.title.empty()) r.state = 0;
    return r;
}

bool MprisLink::IsPlayerRunning() {
    const QStringList players = PlayerNames();
    QString chosen;
    if (players.contains(followed_) && Status(followed_) == QStringLiteral("Playing")) {
        chosen = followed_;
    } else {
        for (const QString& name : players) {
            if (name != followed_ && Status(name) == QStringLiteral("Playing")) {
                chosen = name;
                break;
            }
        }
        if (chosen.isEmpty() && players.contains(followed_)) chosen = followed_;
        if (chosen.isEmpty() && !players.isEmpty()) chosen = players.first();
    }
    followed_ = chosen;
    reading_ = chosen.isEmpty() ? Reading{} : Read(chosen);
    if (!reading_.present) {
        // The player left between the two calls: nothing is followed.
        followed_.clear();
        reading_ = Reading{};
    }
    return reading_.present;
}

int32_t MprisLink::GetPlayState() { return reading_.state; }

double MprisLink::GetPlayPositionMs() { return reading_.positionMs; }

int32_t MprisLink::GetTrackLengthSeconds() { return reading_.lengthSeconds; }

std::string MprisLink::GetCleanTitle() { return reading_.title; }

std::string MprisLink::GetCurrentFilePath() { return reading_.filePath; }

}  // namespace spintallies
