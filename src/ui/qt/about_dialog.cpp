#include "ui/qt/about_dialog.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "ui/model/about_box.h"

namespace spintallies {

QUrl AboutLinks::WebPage() { return QUrl(QString::fromLatin1(kAboutWebsite)); }
QUrl AboutLinks::ProjectMail() { return QUrl(QString::fromLatin1(kAboutEmail)); }
QUrl AboutLinks::ThanksMail() { return QUrl(QString::fromLatin1(kAboutThankedEmail)); }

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

QRect ToRect(const Place& p) { return QRect(p.x, p.y, p.width, p.height); }

}  // namespace

AboutDialog::AboutDialog() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromLatin1(kAboutTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(kAboutWidth, kAboutHeight);
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // The small dialog font of the Windows program (8 pt at 96 dots per inch),
    // so the texts fit the same places.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    auto* frame = new QFrame(this);
    frame->setObjectName(QString::fromLatin1(kAboutFrameName));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(ToRect(kAboutFramePlace));
    for (const AboutLabel& l : kAboutLabels) {
        QWidget* parent = l.inFrame ? static_cast<QWidget*>(frame) : this;
        const QString text = QString::fromLatin1(l.text);
        QLabel* label = nullptr;
        if (l.target) {
            const QUrl url(QString::fromLatin1(l.target));
            label = new LinkLabel(text, parent, [this, url] { openUrl(url); });
        } else {
            label = new QLabel(text, parent);
        }
        label->setObjectName(QString::fromLatin1(l.name));
        QRect place = ToRect(l.place);
        if (l.inFrame) place.translate(-kAboutFramePlace.x, -kAboutFramePlace.y);
        label->setGeometry(place);
        if (l.title) {
            QFont big = label->font();
            big.setPixelSize(13);  // 9.75 pt
            label->setFont(big);
            label->setAlignment(Qt::AlignCenter);
        }
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

}  // namespace spintallies
