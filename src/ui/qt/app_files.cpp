/*
 * Finds the program's files and lets a second start call up the first. TakeSingleCopyLock has to
 * come first: the copy that gets the lock listens on a socket in the data folder, and one told
 * otherCopyRuns can connect to it. The connection itself is the request; no data is sent.
 */
#include "ui/qt/app_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace spintallies {

std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : QDir::homePath().toStdString()) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // With the trailing slashes gone, /data// gives /data/spintallies.
    return base + "/spintallies";
}

bool MakeFolder(const std::string& folder, std::string& reason) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is no error; what counts is what is at the path now. reason is
    // written only when the result is false.
    if (!error && std::filesystem::is_directory(folder, error)) return true;
    reason = error ? error.message() : "it is no folder";
    return false;
}

std::string OutlineFilePath() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/SpinTallies.dat");
    // From /usr/bin this is /usr/share/spintallies/SpinTallies.dat.
    const QString shared = QDir::cleanPath(dir + QStringLiteral("/../share/spintallies/SpinTallies.dat"));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(shared)) return shared.toStdString();
    return beside.toStdString();
}

SingleCopyLock TakeSingleCopyLock(const std::string& dataFolder) {
    SingleCopyLock result;
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(dataFolder + "/spintallies.lock"));
    lock->setStaleLockTime(0);  // only a dead owner makes the lock stale
    // 0 means no waiting. The lock is let go when the QLockFile is destroyed, so the caller must
    // keep the result for as long as the copy runs.
    if (lock->tryLock(0)) {
        result.lock = std::move(lock);
        return result;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        result.otherCopyRuns = true;
        return result;
    }
    // Why the folder cannot be used, in the system's words: a file made and
    // written there on trial.
    const std::string trial = dataFolder + "/.spintallies-trial";
    const int fd = open(trial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // errno is taken at once, since later calls may change it.
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // fsync brings out errors, such as a full disk, that a write into the cache may not
        // report.
        if (write(fd, "trial", 5) != 5 || fsync(fd) != 0) error = errno;
        close(fd);
        unlink(trial.c_str());
    }
    result.problem = error != 0 ? std::strerror(error) : "its lock file spintallies.lock cannot be made";
    return result;
}

namespace {

QString ShowRequestsName(const std::string& dataFolder) {
    return QString::fromStdString(dataFolder + "/spintallies.socket");
}

}  // namespace

bool ListenForShowRequests(const std::string& dataFolder, QObject* parent, std::function<void()> onShow) {
    const QString name = ShowRequestsName(dataFolder);
    // Called with the single-copy lock held: a socket left there is a dead copy's.
    QLocalServer::removeServer(name);
    auto* server = new QLocalServer(parent);
    if (!server->listen(name)) {
        delete server;
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, onShow] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            // Connected before disconnectFromServer, which may send disconnected at once. It is
            // deleteLater because the socket is still inside its own signal then.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            onShow();
        }
    });
    return true;
}

bool AskRunningCopyToShow(const std::string& dataFolder) {
    QLocalSocket socket;
    socket.connectToServer(ShowRequestsName(dataFolder));
    // Waits up to two seconds. true means that the connection was made, not that the window is
    // showing.
    if (!socket.waitForConnected(2000)) return false;
    socket.disconnectFromServer();
    return true;
}

}  // namespace spintallies
