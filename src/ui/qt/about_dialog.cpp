#include "ui/qt/about_dialog.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

// The names and addresses are kept in one place for both programs; the header
// is plain text constants, free of any Windows header.
#include "core/version.h"
#include "ui/model/about_links.h"

namespace spintallies {

QUrl AboutLinks::WebPage() { return QUrl(QString::fromLatin1(win32::kAboutWebsite)); }
QUrl AboutLinks::ProjectMail() { return QUrl(QString::fromLatin1(win32::kAboutEmail)); }
QUrl AboutLinks::ThanksMail() { return QUrl(QString::fromLatin1(win32::kAboutThankedEmail)); }

namespace {

// A label that opens its target when clicked: blue, with a pointing hand.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {
        setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
};

QLabel* Place(QLabel* label, const char* name, const QRect& place) {
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

}  // namespace

AboutDialog::AboutDialog() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(255, 135);
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // The small dialog font of the Windows program (8 pt at 96 dots per inch),
    // so the texts fit the same places.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    auto* title = Place(new QLabel(QStringLiteral("SpinTallies Winamp Plugin"), this), "Label2",
                        QRect(42, 8, 176, 17));
    QFont big = title->font();
    big.setPixelSize(13);  // 9.75 pt
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(8, 24, 241, 81);
    Place(new QLabel(QString::fromLatin1(kVersionLine), frame), "Label7", QRect(10, 32, 104, 17));
    Place(new LinkLabel(QStringLiteral("SpinTallies Website"), frame, [this] { openUrl(AboutLinks::WebPage()); }),
          "Label1", QRect(120, 24, 105, 17));
    Place(new LinkLabel(QStringLiteral("SpinTallies E-mail"), frame, [this] { openUrl(AboutLinks::ProjectMail()); }),
          "Label6", QRect(123, 48, 94, 17));
    Place(new QLabel(QStringLiteral("Thanks to"), this), "Label3", QRect(6, 112, 57, 17));
    Place(new LinkLabel(QString::fromLatin1(win32::kAboutThankedName), this, [this] { openUrl(AboutLinks::ThanksMail()); }), "Label4",
          QRect(63, 112, 33, 17));
    Place(new QLabel(QString::fromLatin1(win32::kAboutHostLine), this), "Label5", QRect(99, 112, 153, 17));

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

}  // namespace spintallies
