// The options dialog's "Send plays" page of the Linux program: sending
// switched on, the server's root, the user token (typed masked, never shown
// again once kept), "Check" (whose token it is, asked in a thread of its own
// so that a slow server never holds up the window), "playing now", and how
// sending stands. What it shows and writes is ui/model/send_page.h's
// SendPage; Apply and OK write send.conf and the token file, then wake the
// sender.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/file_io.h"
#include "send/http_client.h"
#include "app/send_pass.h"
#include "ui/model/send_page.h"

namespace spintallies {

class OptionsDialog;

// What the page needs of the window.
struct SendPageLinks {
    // The HTTP client "Check" uses, made in Check's own thread; it must not
    // refer to the window or the page (the thread may outlive both).
    std::function<std::unique_ptr<HttpClient>()> makeClient;
    // The window's last pass of the sender; none before the first. May be
    // empty.
    std::function<std::optional<SendPassOutcome>()> lastSend;
    // Run after an Apply that changed the settings: wakes the sender.
    std::function<void()> applied;
};

struct SendCheckShared;  // what a Check's thread and the page share

class SendPageWidget : public QWidget {
    Q_OBJECT  // found by its type (findChild) in the dialog

public:
    SendPageWidget(std::string folder, FileSystem& files, SendPageLinks links, QWidget* parent = nullptr);
    // A Check still running gives up soon; its answer is dropped.
    ~SendPageWidget() override;

    // Writes the changes; false when that failed (the user has been told and
    // the page keeps its changes).
    bool Apply();
    // After a pass of the sender: how sending stands as the pass told it,
    // keeping what the controls hold.
    void ShowStatus();
    // A Check is on its way.
    bool Checking() const { return checking_; }

    QCheckBox* OnBox() const { return on_; }
    QLineEdit* ServerBox() const { return server_; }
    QLineEdit* TokenBox() const { return token_; }
    QPushButton* CheckButton() const { return check_; }
    QLabel* CheckResult() const { return checkResult_; }
    QCheckBox* PlayingNowBox() const { return playingNow_; }
    QPlainTextEdit* Status() const { return status_; }

private:
    // The controls from the page, and back.
    void Show();
    void ShowStatusText();
    void ShowTokenKept();
    void TakeControls();
    void Check();
    void ShowCheck(const std::string& text);

    std::string folder_;
    FileSystem& files_;
    SendPageLinks links_;
    SendPage page_;
    std::shared_ptr<SendCheckShared> checkShared_;
    bool checking_ = false;
    QCheckBox* on_ = nullptr;
    QLineEdit* server_ = nullptr;
    QLineEdit* token_ = nullptr;
    QPushButton* check_ = nullptr;
    QLabel* checkResult_ = nullptr;
    QCheckBox* playingNow_ = nullptr;
    QPlainTextEdit* status_ = nullptr;
};

// Adds the Send plays page to an options dialog, for the data folder.
void AddSendPage(OptionsDialog& dialog, const std::string& folder, FileSystem& files, SendPageLinks links);

}  // namespace spintallies
