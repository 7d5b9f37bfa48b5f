/*
 * Builds the About dialog out of the label list from AboutLabelsOf, with links to the documents
 * found on disk. Each link's address is looked up while the dialog is built; a click or key on the
 * link runs its callback, which hands that address to openUrl. Left-button mouse events go through
 * OnLinkMouse, which is given the label's click_ and whose answer on release decides whether the
 * link opens.
 */
#include "ui/qt/about_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "ui/model/about_box.h"
#include "ui/model/keys.h"
#include "ui/qt/qt_keys.h"

namespace spintallies {

namespace {

// Paths go to the search as bytes in the file system's encoding and are decoded again for Qt.
// canonicalFilePath resolves symbolic links and .. parts, so the address names the real file.
QUrl DocumentUrl(AboutDocument document) {
    const std::string program = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const std::optional<std::string> found = FindAboutDocument(
        AboutDocumentPlaces(document, PlayerHost::Mpris, program, SPINTALLIES_SOURCE_DIR),
        [](const std::string& path) { return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).isFile(); });
    if (!found) return QUrl();
    return QUrl::fromLocalFile(QFileInfo(QFile::decodeName(QByteArray::fromStdString(*found))).canonicalFilePath());
}

}  // namespace

QUrl AboutLinks::Readme() { return DocumentUrl(AboutDocument::Readme); }
QUrl AboutLinks::Licence() { return DocumentUrl(AboutDocument::Licence); }

namespace {

// A label that opens its target: blue, with a pointing hand. A click opens
// it once (a double-click too); Tab reaches it, and Enter or Space opens it.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {
        setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
        setCursor(Qt::PointingHandCursor);
        // QLabel takes no focus by default; without this Tab would pass it by and no key would
        // reach keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton) OnLinkMouse(click_, LinkMouse::Press);
    }
    // Qt sends the second press of a double-click here. QWidget's own handler would pass it to
    // mousePressEvent, and OnLinkMouse could not tell it from a new click.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton) OnLinkMouse(click_, LinkMouse::DoublePress);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() != Qt::LeftButton) return;
        // The label keeps the mouse while the button is down, so a release outside it arrives here
        // too.
        const bool over = rect().contains(e->position().toPoint());
        if (OnLinkMouse(click_, over ? LinkMouse::ReleaseOver : LinkMouse::ReleaseOff)) Open();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!OpensLink(KeyPressOf(*e))) {
            QLabel::keyPressEvent(e);
            return;
        }
        e->accept();
        if (!e->isAutoRepeat()) Open();  // a key held down opens it once
    }
    // The focus shows as a dotted frame around the text.
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        if (!hasFocus()) return;
        QStylePainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Sized to the text, not the label, and one pixel wider on each side; then centred
        // vertically and cut to the label's own area.
        QRect around = fontMetrics().boundingRect(text()).adjusted(-1, 0, 1, 0);
        around.moveTopLeft(QPoint(contentsRect().left(), (height() - around.height()) / 2));
        focus.rect = around.intersected(rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }

private:
    void Open() {
        if (onClick_) onClick_();
    }
    std::function<void()> onClick_;
    LinkClick click_;
};

QRect ToRect(const Place& p) { return QRect(p.x, p.y, p.width, p.height); }

}  // namespace

AboutDialog::AboutDialog() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QString::fromLatin1(kAboutTitle));
    // Closing deletes the dialog, so it must be made with new and its pointer not used once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(kAboutWidth, kAboutHeight);
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // The small dialog font of the Windows program (8 pt at 96 dots per inch),
    // so the texts fit the same places.
    QFont small = font();
    // 8 * 96 / 72 is 10.67, rounded to 11. A size in pixels does not grow with the screen's dots
    // per inch, which the fixed places could not follow.
    small.setPixelSize(11);
    setFont(small);

    auto* frame = new QFrame(this);
    frame->setObjectName(QString::fromLatin1(kAboutFrameName));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(ToRect(kAboutFramePlace));
    for (const AboutLabel& l : AboutLabelsOf(PlayerHost::Mpris)) {
        QWidget* parent = l.inFrame ? static_cast<QWidget*>(frame) : this;
        const QString text = QString::fromUtf8(l.text);
        QLabel* label = nullptr;
        if (l.opens != AboutDocument::None) {
            const QUrl url = l.opens == AboutDocument::Readme ? AboutLinks::Readme() : AboutLinks::Licence();
            // openUrl is read at the click, so one set after construction is used; url is the copy
            // made here.
            label = new LinkLabel(text, parent, [this, url] { openUrl(url); });
            if (url.isEmpty()) label->hide();  // nothing to open
        } else {
            label = new QLabel(text, parent);
        }
        label->setObjectName(QString::fromLatin1(l.name));
        QRect place = ToRect(l.place);
        // A child's geometry counts from its parent's corner, the places from the dialog's: with
        // the frame at 10, a label placed at 30 goes to 20 inside it.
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
