// Sending plays on from the Linux window, on the offscreen platform: the
// options' "Send plays" page (switching on with a token that is never shown
// again, "Check" in a thread of its own, a failed Apply that keeps what was
// typed), and the running window sending what it counts to the project's
// stand-in ListenBrainz server on 127.0.0.1 through libcurl: each play once,
// a refused token told once, the ticks going on while the server hangs.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/app_state.h"
#include "app/startup.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "send/outbox.h"
#include "send/send_settings.h"
#include "support/temp_folder.h"
#include "ui/model/send_page.h"
#include "ui/qt/main_window.h"
#include "ui/qt/options_dialog.h"
#include "ui/qt/send_page.h"

using namespace spintallies;
using spintallies::testing::TempFolder;

namespace {

// A player that is there and plays `title`, 4 minutes long, past its first
// seconds, while `playing` is set.
struct StillPlayer : PlayerLink {
    bool running = true;
    bool playing = false;
    std::string title;
    bool IsPlayerRunning() override { return running; }
    PlayState GetPlayState() override { return playing ? PlayState::Playing : PlayState::Stopped; }
    double GetPlayPositionMs() override { return playing ? 5000 : 0; }
    int32_t GetTrackLengthSeconds() override { return playing ? 240 : 0; }
    std::string GetCleanTitle() override { return title; }
    std::string GetCurrentFilePath() override { return ""; }
    std::string GetPlayerIdentity() override { return "mpv"; }
};

HttpAnswer Answered(int status, const std::string& body) {
    HttpAnswer answer;
    answer.answered = true;
    answer.status = status;
    answer.body = body;
    return answer;
}

// A server in the test's hands: it answers every request with its answer for
// the method, and while `hold` is set keeps each request waiting (until let
// go, or until the request's own stop). Shared by the clients it makes, which
// refer to nothing else.
struct ScriptedServer {
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;
    int held = 0;                      // requests waiting now
    std::vector<HttpRequest> requests;  // every request, as it came
    HttpAnswer validate = Answered(200, R"({"code":200,"valid":true,"user_name":"rob"})");
    HttpAnswer submit = Answered(200, R"({"status":"ok"})");

    void Hold(bool on) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            hold = on;
        }
        changed.notify_all();
    }
    int Held() {
        const std::lock_guard<std::mutex> lock(mutex);
        return held;
    }
    std::vector<HttpRequest> Requests() {
        const std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
};

struct ScriptedClient : HttpClient {
    std::shared_ptr<ScriptedServer> server;
    HttpAnswer Exchange(const HttpRequest& request) override {
        std::unique_lock<std::mutex> lock(server->mutex);
        HttpRequest kept = request;
        kept.stop = nullptr;
        server->requests.push_back(kept);
        ++server->held;
        const auto stopped = [&] { return request.stop != nullptr && request.stop->load(); };
        while (server->hold && !stopped()) server->changed.wait_for(lock, std::chrono::milliseconds(20));
        --server->held;
        if (stopped()) {
            HttpAnswer none;
            none.failure = "the request was stopped";
            return none;
        }
        return request.method == "GET" ? server->validate : server->submit;
    }
};

std::function<std::unique_ptr<HttpClient>()> ClientsOf(const std::shared_ptr<ScriptedServer>& server) {
    return [server]() -> std::unique_ptr<HttpClient> {
        auto client = std::make_unique<ScriptedClient>();
        client->server = server;
        return client;
    };
}

std::string AuthorizationOf(const HttpRequest& request) {
    for (const auto& [name, value] : request.headers) {
        if (name == "Authorization") return value;
    }
    return "";
}

// The track names of the listens a submit-listens body holds.
QStringList TitlesOf(const std::string& body) {
    QStringList titles;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    for (const QJsonValue listen : object.value(QStringLiteral("payload")).toArray()) {
        titles << listen.toObject().value(QStringLiteral("track_metadata")).toObject().value(QStringLiteral("track_name")).toString();
    }
    return titles;
}

// The project's stand-in ListenBrainz server (tests/listenbrainz_standin.py)
// on 127.0.0.1, with a free port, a control file and the file of the listens
// it accepted.
struct StandIn {
    TempFolder place;
    QProcess process;
    int port = 0;

    // Starts it; only `token` is valid.
    bool Start(const std::string& token) {
        Control(R"({"mode": "ok"})");
        process.start(QStringLiteral("python3"),
                      {QStringLiteral(SPINTALLIES_SOURCE_DIR "/tests/listenbrainz_standin.py"), QStringLiteral("--record"),
                       QString::fromStdString(place.File("accepted.jsonl")), QStringLiteral("--control"),
                       QString::fromStdString(place.File("control.json")), QStringLiteral("--token"),
                       QString::fromStdString(token)});
        if (!process.waitForStarted(10000)) return false;
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(10000)) return false;
        }
        port = process.readLine().trimmed().toInt();
        return port > 0;
    }
    ~StandIn() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    std::string Root() const { return "http://127.0.0.1:" + std::to_string(port); }
    // How the stand-in behaves from its next request on (replaced in one step).
    void Control(const std::string& json) {
        place.Write("control.json.new", json);
        std::filesystem::rename(place.File("control.json.new"), place.File("control.json"));
    }
    // The track names of the listens it accepted, in the order they came.
    QStringList Accepted() const {
        QStringList titles;
        if (!place.Has("accepted.jsonl")) return titles;
        std::istringstream lines(place.Read("accepted.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            const QJsonObject listen =
                QJsonDocument::fromJson(QByteArray::fromStdString(line)).object().value(QStringLiteral("listen")).toObject();
            titles << listen.value(QStringLiteral("track_metadata")).toObject().value(QStringLiteral("track_name")).toString();
        }
        return titles;
    }
};

QList<QMessageBox*> MessageBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes << box;
    }
    return boxes;
}

void CloseMessageBoxes() {
    for (QMessageBox* box : MessageBoxes()) box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every text any widget of the program shows or holds: labels, buttons,
// boxes, tips, placeholders, titles.
QStringList TextsOnShow() {
    QStringList texts;
    for (QWidget* w : QApplication::allWidgets()) {
        texts << w->windowTitle() << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* line = qobject_cast<QLineEdit*>(w)) texts << line->text() << line->placeholderText();
        if (auto* area = qobject_cast<QPlainTextEdit*>(w)) texts << area->toPlainText();
        if (auto* box = qobject_cast<QMessageBox*>(w)) texts << box->text() << box->informativeText();
    }
    return texts;
}

}  // namespace

class QtSendTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> folder;
    AppState state;
    FixedClock clock;
    DiskFileSystem files;
    StillPlayer player;
    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ScriptedServer> server;
    int songs = 0;

    // The options dialog on its Send plays page.
    SendPageWidget* OpenSendPage() {
        window->ShowOptions();
        OptionsDialog* options = window->Options();
        if (!options) return nullptr;
        auto* page = options->findChild<SendPageWidget*>(QStringLiteral("picOptionsSend"));
        const int last = options->Tabs()->count() - 1;
        if (!page || options->Tabs()->tabText(last) != QString::fromUtf8(kSendPageTitle)) return nullptr;
        options->Tabs()->setCurrentIndex(last);
        return page->isVisible() ? page : nullptr;
    }

    // Switches sending on through the page's model, as Apply does.
    void SwitchSendingOn(const std::string& root, const std::string& token, bool playingNow = false) {
        SendPage page = ReadSendPage(folder->path, files);
        page.enabled = true;
        page.server = root;
        page.typedToken = token;
        page.playingNow = playingNow;
        QCOMPARE(ApplySendPage(page, folder->path, files), std::nullopt);
    }

    // A new song played until it counts, through the window's own ticks
    // (StartTicking's timer): the tray tip tells when the tick saw it.
    void PlayASong(const QString& title) {
        player.playing = true;
        player.title = "Band - " + title.toStdString();
        const QString song = QStringLiteral("Band - ") + title;
        QTRY_VERIFY2(window->TrayTip().contains(song + QStringLiteral(": counts in")), qPrintable(window->TrayTip()));
        clock.seconds += 300;
        QTRY_VERIFY2(window->TrayTip().contains(song + QStringLiteral(": counted")), qPrintable(window->TrayTip()));
        player.playing = false;
        QTRY_VERIFY(!window->TrayTip().contains(song));
        clock.seconds += 10;
    }

    // The titles of the plays the journal holds as counted (and saved).
    QStringList CountedTitles() {
        QStringList titles;
        for (const JournalPlay& play : ReadCountedPlays(folder->path, files, kProgramLockWait).plays) {
            titles << QString::fromStdString(play.title);
        }
        return titles;
    }

    // The titles sent in submit-listens requests to the scripted server.
    QStringList SentTitles() {
        QStringList titles;
        for (const HttpRequest& request : server->Requests()) {
            if (request.method == "POST" && request.body.find("\"playing_now\"") == std::string::npos) {
                titles << TitlesOf(request.body);
            }
        }
        return titles;
    }

private slots:
    void init() {
        folder = std::make_unique<TempFolder>();
        state = AppState{};
        clock.today = SerialFromCivil(2026, 12, 8);
        clock.seconds = 12 * 3600;
        LoadProgramData(state, folder->path, clock, files);
        state.settings.Counting = TagRule::AnySong;
        player = StillPlayer{};
        server = std::make_shared<ScriptedServer>();
        window = std::make_unique<MainWindow>(state, player, clock, files);
        window->BuildFirstChart();
        window->ShowFromTray();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() {
        CloseMessageBoxes();
        server->Hold(false);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        folder.reset();
    }

    // Switched on with a typed server and token: send.conf and send.token
    // (mode 0600) written, the box empty afterwards saying a token is kept,
    // and the token shown nowhere. The sender, woken, finds nothing waiting.
    void pageSwitchesSendingOnWithATypedToken() {
        window->makeSendClient = ClientsOf(server);
        window->StartTicking();
        SendPageWidget* page = OpenSendPage();
        QVERIFY(page);
        QVERIFY(!page->OnBox()->isChecked());
        // Broken in two to fit the page; the same words.
        QCOMPARE(page->OnBox()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), QString::fromUtf8(kSendOnBox));
        QCOMPARE(page->OnBox()->toolTip(), QString::fromUtf8(kSendOnBox));
        QCOMPARE(page->ServerBox()->text(), QStringLiteral("https://api.listenbrainz.org"));
        QCOMPARE(page->TokenBox()->echoMode(), QLineEdit::Password);
        QVERIFY(page->TokenBox()->text().isEmpty());
        QVERIFY(page->TokenBox()->placeholderText().isEmpty());  // no token kept yet
        QVERIFY(!page->PlayingNowBox()->isChecked());
        QVERIFY2(page->Status()->toPlainText().startsWith(QStringLiteral("Waiting: 0 plays")),
                 qPrintable(page->Status()->toPlainText()));
        QVERIFY(page->Status()->isReadOnly());

        const QString token = QStringLiteral("8c3f-typed-token-77");
        QTest::mouseClick(page->OnBox(), Qt::LeftButton);
        page->ServerBox()->selectAll();
        QTest::keyClicks(page->ServerBox(), QStringLiteral("http://127.0.0.1:9/"));
        QTest::keyClicks(page->TokenBox(), token);
        QTest::mouseClick(page->PlayingNowBox(), Qt::LeftButton);
        QVERIFY(!files.Exists(folder->File("send.conf")));  // not before Apply
        QTest::mouseClick(window->Options()->findChild<QWidget*>(QStringLiteral("applyButton")), Qt::LeftButton);
        QVERIFY(MessageBoxes().isEmpty());

        const SendSettings saved = ReadSendSettings(folder->path, files);
        QVERIFY(saved.enabled);
        QCOMPARE(saved.server, std::string("http://127.0.0.1:9"));
        QVERIFY(saved.playingNow);
        QCOMPARE(ReadToken(folder->File("send.token"), files), token.toStdString());
        QCOMPARE(std::filesystem::status(folder->File("send.token")).permissions() & std::filesystem::perms::all,
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        QVERIFY(page->TokenBox()->text().isEmpty());
        QCOMPARE(page->TokenBox()->placeholderText(), QString::fromUtf8(kSendTokenKept));
        QCOMPARE(page->ServerBox()->text(), QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(page->OnBox()->isChecked() && page->PlayingNowBox()->isChecked());
        for (const QString& text : TextsOnShow()) QVERIFY2(!text.contains(token), qPrintable(text));

        // The sender, woken by Apply, makes a pass with the new settings.
        QTRY_VERIFY(window->LastSend() && window->LastSend()->end == SendPassEnd::NothingWaits);
        QTRY_VERIFY2(page->Status()->toPlainText().endsWith(QStringLiteral("Nothing waits to be sent.")),
                     qPrintable(page->Status()->toPlainText()));
        QVERIFY(server->Requests().empty());

        // Opened again, the page shows the same without the token.
        window->Options()->close();
        QTRY_VERIFY(!window->Options());
        page = OpenSendPage();
        QVERIFY(page);
        QVERIFY(page->OnBox()->isChecked());
        QVERIFY(page->TokenBox()->text().isEmpty());
        QCOMPARE(page->TokenBox()->placeholderText(), QString::fromUtf8(kSendTokenKept));
        for (const QString& text : TextsOnShow()) QVERIFY2(!text.contains(token), qPrintable(text));
    }

    // An Apply that fails tells why and keeps what was typed, to be applied
    // again; OK leaves the dialog open.
    void failedApplyTellsAndKeepsTheChanges_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("tokenFileIsAFolder");
        QTest::addColumn<QString>("told");
        QTest::newRow("a server root that will not do") << "ftp://127.0.0.1" << false
                                                        << "The server must be a web address that begins with https://";
        QTest::newRow("a token file that cannot be written")
            << "http://127.0.0.1:9" << true << "The settings of sending plays were not saved: ";
    }

    void failedApplyTellsAndKeepsTheChanges() {
        QFETCH(QString, root);
        QFETCH(bool, tokenFileIsAFolder);
        QFETCH(QString, told);
        if (tokenFileIsAFolder) std::filesystem::create_directory(folder->File("send.token"));
        SendPageWidget* page = OpenSendPage();
        QVERIFY(page);
        page->OnBox()->setChecked(true);
        page->ServerBox()->setText(root);
        page->TokenBox()->setText(QStringLiteral("typed-token"));
        QTest::mouseClick(window->Options()->findChild<QWidget*>(QStringLiteral("okButton")), Qt::LeftButton);
        QTRY_COMPARE(MessageBoxes().size(), 1);
        QCOMPARE(MessageBoxes().front()->objectName(), QStringLiteral("sendApplyProblem"));
        QVERIFY2(MessageBoxes().front()->text().startsWith(told), qPrintable(MessageBoxes().front()->text()));
        QVERIFY(!MessageBoxes().front()->text().contains(QStringLiteral("typed-token")));
        QVERIFY(window->Options() && window->Options()->isVisible());
        QVERIFY(page->OnBox()->isChecked());
        QCOMPARE(page->ServerBox()->text(), root);
        QCOMPARE(page->TokenBox()->text(), QStringLiteral("typed-token"));
        QVERIFY(!ReadSendSettings(folder->path, files).enabled);
        CloseMessageBoxes();
    }

    // "Check" asks the server in a thread of its own, with the token typed
    // (or else the one kept), and says what it answered.
    void checkSaysWhatTheServerAnswered_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("shown");
        QTest::newRow("valid") << 200 << R"({"code":200,"valid":true,"user_name":"rob"})" << true
                               << "Valid: the token of rob.";
        QTest::newRow("not valid") << 200 << R"({"code":200,"valid":false,"message":"Token invalid."})" << true
                                   << "Not valid: the server does not know this token.";
        QTest::newRow("refused") << 401 << R"({"code":401,"error":"Invalid authorization token."})" << true
                                 << "Not valid: the server does not know this token.";
        QTest::newRow("no answer") << 0 << "" << false << "No answer from the server: Connection refused.";
    }

    void checkSaysWhatTheServerAnswered() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, answered);
        QFETCH(QString, shown);
        server->validate = Answered(status, body.toStdString());
        if (!answered) {
            server->validate = HttpAnswer{};
            server->validate.failure = "Connection refused";
        }
        window->makeSendClient = ClientsOf(server);
        SendPageWidget* page = OpenSendPage();
        QVERIFY(page);
        page->ServerBox()->setText(QStringLiteral("http://127.0.0.1:9"));
        page->TokenBox()->setText(QStringLiteral("checked-token"));
        QTest::mouseClick(page->CheckButton(), Qt::LeftButton);
        QTRY_COMPARE(page->CheckResult()->text(), shown);
        QVERIFY(!page->Checking() && page->CheckButton()->isEnabled());
        const std::vector<HttpRequest> requests = server->Requests();
        QCOMPARE(requests.size(), size_t{1});
        QCOMPARE(requests[0].method, std::string("GET"));
        QCOMPARE(requests[0].url, std::string("http://127.0.0.1:9/1/validate-token"));
        QCOMPARE(AuthorizationOf(requests[0]),
                 std::string("Token checked-token"));
        for (const QString& text : TextsOnShow()) {
            if (text != page->TokenBox()->text()) QVERIFY2(!text.contains(QStringLiteral("checked-token")), qPrintable(text));
        }
        QVERIFY(!files.Exists(folder->File("send.conf")));  // Check applies nothing
    }

    // Without a token typed Check asks with the one kept; with none, it says
    // so without asking; a server root that will not do is told too.
    void checkWithoutATypedToken() {
        window->makeSendClient = ClientsOf(server);
        SendPageWidget* page = OpenSendPage();
        QVERIFY(page);
        page->ServerBox()->setText(QStringLiteral("http://127.0.0.1:9"));
        QTest::mouseClick(page->CheckButton(), Qt::LeftButton);
        QCOMPARE(page->CheckResult()->text(),
                 QStringLiteral("Type the user token first: ListenBrainz shows it on its settings page."));
        page->ServerBox()->setText(QStringLiteral("127.0.0.1:9"));
        page->TokenBox()->setText(QStringLiteral("x"));
        QTest::mouseClick(page->CheckButton(), Qt::LeftButton);
        QVERIFY(page->CheckResult()->text().startsWith(QStringLiteral("The server must be a web address")));
        QVERIFY(server->Requests().empty());

        window->Options()->close();
        QTRY_VERIFY(!window->Options());
        WriteTokenFile(folder->File("send.token"), "kept-token", files);
        page = OpenSendPage();
        QVERIFY(page);
        page->ServerBox()->setText(QStringLiteral("http://127.0.0.1:9"));
        QTest::mouseClick(page->CheckButton(), Qt::LeftButton);
        QTRY_COMPARE(page->CheckResult()->text(), QStringLiteral("Valid: the token of rob."));
        QCOMPARE(server->Requests().size(), size_t{1});
        QCOMPARE(AuthorizationOf(server->Requests()[0]),
                 std::string("Token kept-token"));
    }

    // While the server keeps Check waiting, the dialog and the window go on:
    // the dialog takes keys and switches pages, the ticks follow the player.
    // A page closed meanwhile drops the answer that comes after.
    void windowGoesOnWhileCheckWaits() {
        window->makeSendClient = ClientsOf(server);
        window->StartTicking();
        SendPageWidget* page = OpenSendPage();
        QVERIFY(page);
        page->ServerBox()->setText(QStringLiteral("http://127.0.0.1:9"));
        page->TokenBox()->setText(QStringLiteral("slow-token"));
        server->Hold(true);
        QTest::mouseClick(page->CheckButton(), Qt::LeftButton);
        QCOMPARE(page->CheckResult()->text(), QString::fromUtf8(kSendChecking));
        QTRY_COMPARE(server->Held(), 1);
        QVERIFY(page->Checking() && !page->CheckButton()->isEnabled());

        bool timerFired = false;
        QTimer::singleShot(0, [&] { timerFired = true; });
        QTRY_VERIFY(timerFired);
        QTest::keyClicks(page->ServerBox(), QStringLiteral("/x"));
        QCOMPARE(page->ServerBox()->text(), QStringLiteral("http://127.0.0.1:9/x"));
        OptionsDialog* options = window->Options();
        options->Tabs()->setCurrentIndex(0);
        QVERIFY(options->Panel(0)->isVisible() && !page->isVisible());
        player.playing = true;
        player.title = "Band - While Checking";
        QTRY_VERIFY(window->TrayTip().contains(QStringLiteral("Band - While Checking: counts in")));
        QCOMPARE(server->Held(), 1);
        QCOMPARE(page->CheckResult()->text(), QString::fromUtf8(kSendChecking));

        options->Tabs()->setCurrentIndex(options->Tabs()->count() - 1);
        QVERIFY(page->isVisible());
        server->Hold(false);
        QTRY_COMPARE(page->CheckResult()->text(), QStringLiteral("Valid: the token of rob."));
        QVERIFY(page->CheckButton()->isEnabled());

        // Again, and the dialog closed while the server holds it.
        server->Hold(true);
        QTest::mouseClick(page->CheckButton(), Qt::LeftButton);
        QTRY_COMPARE(server->Held(), 1);
        options->close();
        QTRY_VERIFY(!window->Options());
        server->Hold(false);
        QTRY_COMPARE(server->Held(), 0);
        QTest::qWait(50);  // what the thread might post, were it not dropped
        QCOMPARE(server->Requests().size(), size_t{2});
    }

    // The running window sends a play it counts to the stand-in server once,
    // through libcurl, and the page shows it: Check finds the token, the
    // status tells what was sent.
    void runningWindowSendsACountedPlayToTheStandIn() {
        StandIn standin;
        QVERIFY(standin.Start("good-token"));
        SwitchSendingOn(standin.Root(), "good-token", true);
        window->StartTicking();
        PlayASong(QStringLiteral("Sent Once"));
        QCOMPARE(CountedTitles(), QStringList{"Sent Once"});
        QTRY_COMPARE_WITH_TIMEOUT(standin.Accepted(), QStringList{"Sent Once"}, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(window->LastSend() && window->LastSend()->end == SendPassEnd::Sent, 15000);
        QCOMPARE(window->LastSend()->accepted, size_t{1});

        // Woken again, the sender finds nothing waiting: nothing goes twice.
        window->WakeSender();
        QTRY_VERIFY_WITH_TIMEOUT(window->LastSend() && window->LastSend()->end == SendPassEnd::NothingWaits, 15000);
        QCOMPARE(standin.Accepted(), QStringList{"Sent Once"});

        SendPageWidget* page = OpenSendPage();
        QVERIFY(page);
        QVERIFY(page->OnBox()->isChecked() && page->PlayingNowBox()->isChecked());
        QCOMPARE(page->ServerBox()->text(), QString::fromStdString(standin.Root()));
        QVERIFY(page->TokenBox()->text().isEmpty());
        QCOMPARE(page->TokenBox()->placeholderText(), QString::fromUtf8(kSendTokenKept));
        const QString status = page->Status()->toPlainText();
        QVERIFY2(status.startsWith(QStringLiteral("Waiting: 0 plays\nSent: 1 play\n")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("accepted 1 listen")), qPrintable(status));
        QVERIFY2(status.endsWith(QStringLiteral("\nNothing waits to be sent.")), qPrintable(status));
        QTest::mouseClick(page->CheckButton(), Qt::LeftButton);  // the kept token, through libcurl
        QTRY_COMPARE_WITH_TIMEOUT(page->CheckResult()->text(), QStringLiteral("Valid: the token of standin."), 15000);
        for (const QString& text : TextsOnShow()) QVERIFY2(!text.contains(QStringLiteral("good-token")), qPrintable(text));
        QDir().mkpath(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts"));
        QVERIFY(window->Options()->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/send-page.png")));
    }

    // A 401: one notice (no tray here: a message box), however many plays and
    // ticks come after; the page, open meanwhile, shows the refusal. A new
    // token typed on the page sends what waited.
    void refusedTokenIsToldOnce() {
        StandIn standin;
        QVERIFY(standin.Start("good-token"));
        standin.Control(R"({"mode": "unauthorized"})");
        SwitchSendingOn(standin.Root(), "good-token");
        window->StartTicking();
        SendPageWidget* page = OpenSendPage();
        QVERIFY(page);
        PlayASong(QStringLiteral("First"));
        QTRY_COMPARE_WITH_TIMEOUT(window->SendNoticesShown(), 1, 15000);
        QCOMPARE(MessageBoxes().size(), 1);
        SendPassOutcome refused;
        refused.tokenJustRefused = true;
        QCOMPARE(MessageBoxes().front()->text().toStdString(), *SendNoticeOf(refused));
        QTRY_VERIFY2(page->Status()->toPlainText().contains(
                         QStringLiteral("The server refused the token: nothing is sent until it is changed.")),
                     qPrintable(page->Status()->toPlainText()));

        standin.Control(R"({"mode": "ok"})");  // the token stays refused all the same
        PlayASong(QStringLiteral("Second"));
        PlayASong(QStringLiteral("Third"));
        window->WakeSender();
        QTRY_VERIFY(window->LastSend() && window->LastSend()->end == SendPassEnd::RefusedToken &&
                    !window->LastSend()->tokenJustRefused);
        QTest::qWait(1000);  // more ticks and passes
        QCOMPARE(window->SendNoticesShown(), 1);
        QCOMPARE(MessageBoxes().size(), 1);
        QVERIFY(standin.Accepted().isEmpty());
        QCOMPARE(CountedTitles(), (QStringList{"First", "Second", "Third"}));
        CloseMessageBoxes();

        // The token typed again on the page: what waited goes.
        page->TokenBox()->setText(QStringLiteral("good-token"));
        QVERIFY(window->Options()->Apply());
        QTRY_COMPARE_WITH_TIMEOUT(standin.Accepted(), (QStringList{"First", "Second", "Third"}), 15000);
        QTRY_VERIFY(!page->Status()->toPlainText().contains(QStringLiteral("refused")));
        QCOMPARE(window->SendNoticesShown(), 1);
    }

    // While the server keeps the sender waiting, the ticks go on: songs are
    // followed, counted and saved. Let go, the server gets every play once.
    void ticksGoOnWhileTheServerHangs() {
        window->makeSendClient = ClientsOf(server);
        SwitchSendingOn("http://127.0.0.1:9", "good-token");
        server->Hold(true);
        window->StartTicking();
        PlayASong(QStringLiteral("One"));
        QTRY_COMPARE(server->Held(), 1);  // the sender waits for the server

        PlayASong(QStringLiteral("Two"));
        PlayASong(QStringLiteral("Three"));
        QCOMPARE(CountedTitles(), (QStringList{"One", "Two", "Three"}));
        AppState read;
        LoadProgramData(read, folder->path, clock, files);  // local.dat as another program reads it
        int64_t plays = 0;
        for (const SongRow& row : read.store.table.rows) plays += row.TotalPlays;
        QCOMPARE(plays, int64_t{3});
        QCOMPARE(server->Held(), 1);
        QCOMPARE(server->Requests().size(), size_t{1});

        server->Hold(false);
        QTRY_COMPARE(SentTitles(), (QStringList{"One", "Two", "Three"}));
        QTRY_VERIFY(window->LastSend() && window->LastSend()->end == SendPassEnd::Sent);
        window->WakeSender();
        QTRY_VERIFY(window->LastSend() && window->LastSend()->end == SendPassEnd::NothingWaits);
        QCOMPARE(SentTitles(), (QStringList{"One", "Two", "Three"}));
    }
};

QTEST_MAIN(QtSendTest)
#include "qt_send_test.moc"
