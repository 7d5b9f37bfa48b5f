#include "ui/qt/app_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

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
    return base + "/spintallies";
}

bool MakeFolder(const std::string& folder) { return QDir().mkpath(QString::fromStdString(folder)); }

std::string OutlineFilePath() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/SpinTallies.dat");
    const QString shared = QDir::cleanPath(dir + QStringLiteral("/../share/spintallies/SpinTallies.dat"));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(shared)) return shared.toStdString();
    return beside.toStdString();
}

std::unique_ptr<QLockFile> TakeSingleCopyLock(const std::string& dataFolder) {
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(dataFolder + "/spintallies.lock"));
    lock->setStaleLockTime(0);  // only a dead owner makes the lock stale
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

}  // namespace spintallies
