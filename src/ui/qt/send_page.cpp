#include "ui/qt/send_page.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QMetaObject>
#include <QStyle>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "ui/model/send_window.h"
#include "ui/qt/options_dialog.h"

namespace spintallies {

// A Check's thread holds a share of this: the page it answers to (none once
// the page is gone) and the stop of its request.
struct SendCheckShared {
    std::mutex mutex;
    SendPageWidget* page = nullptr;
    std::atomic<bool> stop{false};
};

namespace {

QLabel* Label(QWidget* parent, const char* name, const char* text, const QRect& place) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// A check box's caption does not wrap by itself: one too wide for the box is
// broken before the last word that does not fit.
void FitCaption(QCheckBox* box) {
    const QString caption = box->text();
    const int room = box->width() - box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
                     box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) - 4;
    const QFontMetrics metrics(box->font());
    if (metrics.horizontalAdvance(caption) <= room) return;
    qsizetype cut = caption.size();
    while ((cut = caption.lastIndexOf(QLatin1Char(' '), cut - 1)) > 0) {
        if (metrics.horizontalAdvance(caption.left(cut)) <= room) {
            box->setText(caption.left(cut) + QLatin1Char('\n') + caption.mid(cut + 1));
            break;
        }
    }
    box->setAccessibleName(caption);
}

}  // namespace

SendPageWidget::SendPageWidget(std::string folder, FileSystem& files, SendPageLinks links, QWidget* parent)
    : QWidget(parent),
      folder_(std::move(folder)),
      files_(files),
      links_(std::move(links)),
      page_(ReadSendPage(folder_, files_)),
      checkShared_(std::make_shared<SendCheckShared>()) {
    checkShared_->page = this;
    setObjectName(QStringLiteral("picOptionsSend"));
    // The page is 314 by 160: the box's caption takes two lines.
    on_ = new QCheckBox(QString::fromUtf8(kSendOnBox), this);
    on_->setObjectName(QStringLiteral("chkSendOn"));
    on_->setToolTip(on_->text());
    on_->setGeometry(6, 0, 302, 31);
    FitCaption(on_);

    QLabel* serverLabel = Label(this, "lblSendServer", kSendServerLabel, QRect(6, 32, 70, 22));
    server_ = new QLineEdit(this);
    serverLabel->setBuddy(server_);
    server_->setObjectName(QStringLiteral("txtSendServer"));
    server_->setGeometry(78, 32, 230, 22);
    server_->setPlaceholderText(QString::fromUtf8(kListenBrainzRoot));

    QLabel* tokenLabel = Label(this, "lblSendToken", kSendTokenLabel, QRect(6, 56, 70, 22));
    token_ = new QLineEdit(this);
    tokenLabel->setBuddy(token_);
    token_->setObjectName(QStringLiteral("txtSendToken"));
    token_->setGeometry(78, 56, 164, 22);
    token_->setEchoMode(QLineEdit::Password);
    token_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    check_ = new QPushButton(QString::fromUtf8(kSendCheckButton), this);
    check_->setObjectName(QStringLiteral("cmdCheckToken"));
    check_->setGeometry(246, 55, 62, 24);
    check_->setAutoDefault(false);
    checkResult_ = new QLabel(this);
    checkResult_->setObjectName(QStringLiteral("lblCheckResult"));
    checkResult_->setGeometry(78, 79, 230, 15);

    playingNow_ = new QCheckBox(QString::fromUtf8(kSendPlayingNowBox), this);
    playingNow_->setObjectName(QStringLiteral("chkPlayingNow"));
    playingNow_->setToolTip(playingNow_->text());
    playingNow_->setGeometry(6, 94, 302, 19);

    // How sending stands, in a smaller type to show more of it; it scrolls.
    status_ = new QPlainTextEdit(this);
    status_->setObjectName(QStringLiteral("txtSendStatus"));
    status_->setReadOnly(true);
    status_->setTabChangesFocus(true);
    QFont small = status_->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    status_->setFont(small);
    status_->document()->setDocumentMargin(2);
    // Whole lines, at most to the page's foot.
    const int lines = std::max(1, (160 - 114 - 4 - 2 * status_->frameWidth()) / QFontMetrics(small).lineSpacing());
    status_->setGeometry(6, 114, 302, lines * QFontMetrics(small).lineSpacing() + 4 + 2 * status_->frameWidth());

    connect(check_, &QPushButton::clicked, this, [this] { Check(); });
    Show();
}

SendPageWidget::~SendPageWidget() {
    std::lock_guard<std::mutex> lock(checkShared_->mutex);
    checkShared_->page = nullptr;
    checkShared_->stop = true;
}

void SendPageWidget::Show() {
    on_->setChecked(page_.enabled);
    server_->setText(FromUtf8(page_.server));
    // The kept token is never read back into the box: it stays empty, and
    // says that one is kept.
    token_->setText(FromUtf8(page_.typedToken));
    ShowTokenKept();
    playingNow_->setChecked(page_.playingNow);
    ShowStatusText();
}

void SendPageWidget::ShowStatusText() {
    QStringList lines;
    const std::optional<SendPassOutcome> last = links_.lastSend ? links_.lastSend() : std::nullopt;
    for (const std::string& line : SendStatusBoxLines(page_.status, last)) lines << FromUtf8(line);
    const QString text = lines.join(QLatin1Char('\n'));
    if (status_->toPlainText() != text) status_->setPlainText(text);
}

void SendPageWidget::TakeControls() {
    page_.enabled = on_->isChecked();
    page_.server = ToUtf8(server_->text());
    page_.typedToken = ToUtf8(token_->text());
    page_.playingNow = playingNow_->isChecked();
}

void SendPageWidget::ShowStatus() {
    // The controls are left alone: the person may be typing in one. How
    // sending stands comes with the pass, read in the sender's thread.
    if (links_.lastSend) {
        if (const std::optional<SendPassOutcome> last = links_.lastSend()) TakeStatusOfPass(page_.status, *last);
    }
    ShowStatusText();
}

void SendPageWidget::ShowTokenKept() {
    // Also as the box's tip: the box is too narrow for all of it.
    const QString kept = page_.tokenKept ? QString::fromUtf8(kSendTokenKept) : QString();
    token_->setPlaceholderText(kept);
    token_->setToolTip(kept);
}

bool SendPageWidget::Apply() {
    TakeControls();
    const bool changed = SendPageChanged(page_);
    if (const std::optional<std::string> failure = ApplySendPage(page_, folder_, files_)) {
        // Not modal to the program: the ticks go on while it is up. The
        // controls keep what was typed, to be applied again.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("SpinTallies"), FromUtf8(*failure),
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("sendApplyProblem"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return false;
    }
    Show();
    if (changed && links_.applied) links_.applied();
    return true;
}

void SendPageWidget::Check() {
    if (checking_) return;
    TakeControls();
    std::string problem;
    std::optional<HttpRequest> request = CheckTokenRequest(page_, folder_, files_, problem);
    if (!request || !links_.makeClient) {
        ShowCheck(problem);
        return;
    }
    checking_ = true;
    check_->setEnabled(false);
    checkResult_->setText(QString::fromUtf8(kSendChecking));
    checkResult_->setToolTip(QString());
    request->stop = &checkShared_->stop;
    // The exchange in a thread of its own: the window goes on meanwhile. The
    // answer comes back in words (never the token) to the page's thread, if
    // the page is still there.
    std::thread([shared = checkShared_, request = std::move(*request), make = links_.makeClient] {
        std::string text;
        if (std::unique_ptr<HttpClient> client = make()) {
            text = CheckTokenText(client->Exchange(request));
        } else {
            text = CheckTokenText(HttpAnswer{});
        }
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (SendPageWidget* page = shared->page) {
            // Dropped with the page if it goes before this is delivered.
            QMetaObject::invokeMethod(
                page,
                [page, text] {
                    page->checking_ = false;
                    page->check_->setEnabled(true);
                    page->ShowCheck(text);
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

void SendPageWidget::ShowCheck(const std::string& text) {
    checkResult_->setText(FromUtf8(text));
    checkResult_->setToolTip(checkResult_->text());  // a long one is cut at the page's edge
}

void AddSendPage(OptionsDialog& dialog, const std::string& folder, FileSystem& files, SendPageLinks links) {
    auto* page = new SendPageWidget(folder, files, std::move(links));
    dialog.AddPage(QString::fromUtf8(kSendPageTitle), QString::fromUtf8(kSendPageTip), page,
                   [page] { return page->Apply(); });
}

}  // namespace spintallies
