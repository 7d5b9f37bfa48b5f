// send: sends the plays that wait on to a ListenBrainz-compatible server
// (src/send/outbox.h), shows how the sending stands (--status), checks the
// token (--check), and switches sending on and off with its server and token.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/send_status.h"
#include "app/play_text.h"
#include "cli_common.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/text.h"
#include "core/version.h"
#include "send/outbox.h"
#include "send/send_settings.h"
#ifdef SPINTALLIES_HAVE_CURL
#include "send/curl_client.h"
#endif
#ifdef SPINTALLIES_HAVE_WINHTTP
#include "send/winhttp_client.h"
#endif

namespace spintallies::cli {

namespace {

// Bound to the parser by RegisterSendCommand and read once the parsing is over. An empty string
// means the option was not given, so the saved setting stands.
struct SendOptions {
    CommonOptions common;
    std::string server;
    std::string tokenFile;
    std::string since;
    bool dryRun = false;
    bool status = false;
    bool check = false;
    bool enable = false;
    bool disable = false;
    bool setToken = false;
    std::string playingNow;  // "yes", "no" or empty: as it is
    int timeout = 30;
    // The parser's range check keeps this from 1 to 1000, so the code below need not handle zero.
    size_t perRequest = kMaxListensPerRequest;
};

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// The settings of the folder with this run's --server and --token-file.
SendSettings SettingsOfRun(const SendOptions& options, const std::string& folder, FileSystem& files) {
    // The saved settings are the base, and only options that were given replace a field. Nothing
    // is written here: the overrides last for this run unless the caller saves the result, as
    // RunSettingsChange does.
    SendSettings settings = ReadSendSettings(folder, files);
    if (!options.server.empty()) settings.server = TrimServerRoot(options.server);
    if (!options.tokenFile.empty()) settings.tokenFile = options.tokenFile;
    return settings;
}

// The token of the run; a missing or empty token file says how to keep one.
std::string TokenOfRun(const std::string& folder, const SendSettings& settings, FileSystem& files) {
    try {
        // The path comes from the run's settings, so a --token-file given now is honoured without
        // being saved.
        return ReadToken(TokenFilePath(folder, settings), files);
    } catch (const SpinTalliesError& e) {
        // The kind and the file of the first error are kept; only the hint is added to its text.
        throw SpinTalliesError(e.kind, e.file, e.problem + " (keep the token with send --set-token, or name its file "
                                                           "with --token-file)");
    }
}

// With both libraries built in, curl is taken. With neither, this throws, so --check and a real
// send fail, while --status, --dry-run and the settings switches still work because they never ask
// for a client.
std::unique_ptr<HttpClient> MakeClient() {
#ifdef SPINTALLIES_HAVE_CURL
    return std::make_unique<CurlHttpClient>();
#elif defined(SPINTALLIES_HAVE_WINHTTP)
    return std::make_unique<WinHttpClient>();
#else
    throw SpinTalliesError(ErrorKind::Io, "", "sending plays is not built into this command line yet");
#endif
}

// Handles --enable, --disable, --set-token and --playing-now, which may come together except for
// the first two. Each of them ends in one write of the whole settings, so a --server or
// --token-file given along with any of them is saved too.
void RunSettingsChange(const SendOptions& options, const std::string& folder, FileSystem& files) {
    // Held from the read to the write, so that a change made by another holder of this lock in
    // between is not overwritten with older values.
    FileLock lock = LockSendSettings(folder, kCommandLockWait);
    SendSettings settings = SettingsOfRun(options, folder, files);
    if (options.setToken) {
        std::string token;
        // Only the first line of standard input counts. An empty one throws before either the
        // token file or the settings are written, so an --enable in the same command is dropped as
        // well.
        std::getline(std::cin, token);
        token = TrimSpaces(token);
        if (token.empty()) throw SpinTalliesError(ErrorKind::Format, "", "no token on standard input; nothing was saved");
        const std::string path = TokenFilePath(folder, settings);
        WriteTokenFile(path, token, files);
        Print("The token is saved in " + path + " (readable by you alone).\n");
    }
    if (options.enable) {
        // A starting mark that is already set stays. Switching off and on again therefore does not
        // move the mark past the plays counted in the meantime.
        if (!settings.fromSave) settings.fromSave = ReadCountedPlays(folder, files, kCommandLockWait).lastSave;
        settings.enabled = true;
    }
    if (options.disable) settings.enabled = false;
    if (options.playingNow == "yes") settings.playingNow = true;
    if (options.playingNow == "no") settings.playingNow = false;
    WriteSendSettings(folder, settings, files);
    // After --set-token alone the line about the token file is enough; the state of the sending is
    // printed only when an option that touches it was given.
    if (options.enable || options.disable || !options.server.empty() || !options.tokenFile.empty() ||
        !options.playingNow.empty()) {
        Print(std::string("Sending plays is ") + (settings.enabled ? "on" : "off") + ": to " + settings.server +
              ", the token in " + TokenFilePath(folder, settings) + (settings.playingNow ? ", with what plays now" : "") +
              ".\n");
    }
}

// Writes nothing and, unlike RunCheck and RunSend, does not take the outbox lock itself. A
// --server or --token-file given with --status shows up in the output but is not saved.
void RunStatus(const SendOptions& options, const std::string& folder, FileSystem& files) {
    const SendSettings settings = SettingsOfRun(options, folder, files);
    const OutboxState state = ReadOutboxState(folder, files);
    const JournalContents contents = ReadCountedPlays(folder, files, kCommandLockWait);
    Print(std::string("Sending: ") + (settings.enabled ? "on" : "off") + ", to " + settings.server + ", the token in " +
          TokenFilePath(folder, settings) + (settings.since ? ", plays from " + FormatIsoDate(*settings.since) + " on" : "") +
          "\n");
    for (const std::string& line : SendStatusLines(settings, state, contents.plays)) Print(line + "\n");
}

void RunCheck(const SendOptions& options, const std::string& folder, FileSystem& files) {
    const SendSettings settings = SettingsOfRun(options, folder, files);
    std::unique_ptr<HttpClient> client = MakeClient();
    const std::string token = TokenOfRun(folder, settings, files);
    // The request is made before the outbox is locked, so a slow server does not keep other runs
    // waiting for up to the whole timeout.
    const TokenVerdict verdict = JudgeValidateAnswer(client->Exchange(ValidateTokenRequest(settings.server, token, options.timeout)));
    if (!verdict.answered || !verdict.valid) throw SpinTalliesError(ErrorKind::Io, "", verdict.message);
    FileLock lock = LockOutbox(folder, kCommandLockWait);
    // Read only under the lock, so the write below cannot undo what another run has just stored. A
    // token the server has now accepted clears the remembered refusal; with none remembered the
    // file is left alone.
    OutboxState state = ReadOutboxState(folder, files);
    if (!state.refusedToken.empty()) {
        state.refusedToken.clear();
        WriteOutboxState(folder, state, files);
    }
    Print("The token is valid" + (verdict.user.empty() ? std::string() : " (" + verdict.user + ")") + " at " +
          settings.server + ".\n");
}

// The order matters: settle the settings, take the outbox lock, store an earlier --since, and only
// then read the state and pick the plays. A dry run or an empty list returns before a client or a
// token is needed.
void RunSend(const SendOptions& options, const std::string& folder, FileSystem& files) {
    SendSettings settings = SettingsOfRun(options, folder, files);
    if (!options.since.empty()) {
        SerialDay day = 0;
        if (!ParseIsoDate(options.since, day)) throw CLI::ValidationError("--since", IsoDateProblem(options.since));
        // The day can only move back. With 2024-03-01 saved, --since 2024-06-01 changes nothing,
        // while --since 2024-01-01 takes its place.
        if (!settings.since || day < *settings.since) settings.since = day;
    }
    // A start day is enough even with sending off, whether it comes from this run or was saved by
    // an earlier one.
    if (!settings.enabled && !settings.since) {
        throw SpinTalliesError(ErrorKind::Io, "", "sending plays is off: switch it on with send --enable (or send older "
                                                  "plays with --since DATE)");
    }
    // Kept until the function returns, so two runs cannot both read the same state and send the
    // same plays twice.
    FileLock lock = LockOutbox(folder, kCommandLockWait);
    if (!options.dryRun && !options.since.empty()) {
        // The older plays stay asked for: what a killed run leaves still waits.
        const FileLock settingsLock = LockSendSettings(folder, kCommandLockWait);
        // Read afresh instead of writing `settings`, which carries this run's --server and
        // --token-file; those must not be saved here. The settings lock ends with this block, so a
        // long send does not hold up a settings change.
        SendSettings saved = ReadSendSettings(folder, files);
        if (!saved.since || *settings.since < *saved.since) {
            saved.since = settings.since;
            WriteSendSettings(folder, saved, files);
        }
    }
    OutboxState state = ReadOutboxState(folder, files);
    const JournalContents contents = ReadCountedPlays(folder, files, kCommandLockWait);
    const std::vector<JournalPlay> waiting = WaitingPlays(contents.plays, settings, state);
    if (options.dryRun) {
        for (const JournalPlay& play : waiting) Print(SendPlayText(play) + "  " + play.id + "\n");
        // The batches are really built rather than worked out by division, so the number printed
        // follows whatever rules MakeBatches applies.
        const std::vector<ListenBatch> batches = MakeBatches(waiting, kVersion, options.perRequest);
        Print(PlaysText(waiting.size()) + " would be sent to " + settings.server + " in " +
              WithThousands(static_cast<long long>(batches.size())) +
              (batches.size() == 1 ? " request" : " requests") + "; nothing was sent.\n");
        return;
    }
    if (waiting.empty()) {
        Print("Nothing waits to be sent.\n");
        return;
    }
    std::unique_ptr<HttpClient> client = MakeClient();
    const std::string token = TokenOfRun(folder, settings, files);
    SendRun run;
    run.root = settings.server;
    run.token = token;
    run.clientVersion = kVersion;
    run.timeoutSeconds = options.timeout;
    run.mostPerRequest = options.perRequest;
    run.now = Now;
    run.sleep = [](int64_t seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); };
    // Progress is shown only when one request cannot hold everything: at 1000 per request, 1000
    // plays pass silently and 1001 are reported. It goes to standard error, so standard output
    // holds just the result.
    if (waiting.size() > options.perRequest) {
        run.progress = [](size_t sent, size_t total) {
            std::fprintf(stderr, "sent %s of %s listens\n", WithThousands(static_cast<long long>(sent)).c_str(),
                         WithThousands(static_cast<long long>(total)).c_str());
        };
    }
    // Lets SendWaiting store the state while it runs, still under the outbox lock. The captured
    // references stay valid because both objects outlive the call.
    run.keep = [&folder, &files](const OutboxState& now) { WriteOutboxState(folder, now, files); };
    const SendReport report = SendWaiting(waiting, state, run, *client);
    if (report.end != SendEnd::Done) {
        // With 2500 waiting, 1000 accepted and 3 set aside, 1497 are left. The numbers are
        // unsigned, so this relies on the two counts never exceeding the plays handed over. Ending
        // early is a failure (exit 1) even if part was accepted.
        const size_t left = waiting.size() - report.accepted - report.setAside;
        throw SpinTalliesError(ErrorKind::Io, "", PlaysText(left) + (left == 1 ? " still waits: " : " still wait: ") + report.why);
    }
    std::string done = "Sent " + PlaysText(report.accepted) + " to " + settings.server;
    if (report.setAside > 0) done += "; " + PlaysText(report.setAside) + " set aside (send --status tells why)";
    Print(done + ".\n");
}

}  // namespace

void RegisterSendCommand(CLI::App& app) {
    // Shared because the parser fills the fields and runs the callback after this function has
    // returned; the callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<SendOptions>();
    CLI::App* command = app.add_subcommand(
        "send", "Send the plays that wait on to ListenBrainz or a server that speaks its API, each once; "
                "--status tells how it stands, --enable switches sending on");
    AddCommonOptions(*command, options->common);
    command->add_option("--server", options->server,
                        "The server's API root (default: the saved one, else https://api.listenbrainz.org); "
                        "saved with --enable");
    command->add_option("--token-file", options->tokenFile,
                        "The file holding the token (default: the saved one, else send.token in the folder); "
                        "saved with --enable");
    CLI::Option* since = command->add_option("--since", options->since,
                                             "Send the journal's older plays too, imported history included, "
                                             "from this day (YYYY-MM-DD) on");
    CLI::Option* dryRun = command->add_flag("--dry-run", options->dryRun, "Show what would be sent; send nothing");
    command->add_option("--timeout", options->timeout, "Give up on a request after this many seconds (default: 30)")
        ->check(CLI::Range(1, 3600));
    command->add_option("--per-request", options->perRequest,
                        "At most this many listens in one request, for a server that takes fewer (default and "
                        "most: 1000)")
        ->check(CLI::Range(1, 1000));
    CLI::Option* status =
        command->add_flag("--status", options->status, "Show what waits, what was set aside and why, the last answer");
    CLI::Option* check = command->add_flag("--check", options->check, "Ask the server whose the token is");
    CLI::Option* enable = command->add_flag(
        "--enable", options->enable, "Switch sending on (with --server and --token-file, if given): the plays counted "
                                     "from now on wait to be sent");
    CLI::Option* disable = command->add_flag("--disable", options->disable, "Switch sending off (the plays wait)");
    CLI::Option* setToken = command->add_flag(
        "--set-token", options->setToken, "Read the token from standard input and keep it in the token file, "
                                          "readable by you alone");
    CLI::Option* playingNow = command->add_option("--playing-now", options->playingNow,
                                                  "Tell the server what plays now too (the tray program): yes or no")
                                  ->check(CLI::IsMember({"yes", "no"}));
    // One call bars the pair in both orders, as CLI11 records an exclusion on both options. The
    // four settings switches are not barred from each other here.
    for (CLI::Option* setting : {enable, disable, setToken, playingNow}) {
        setting->excludes(status)->excludes(check)->excludes(since)->excludes(dryRun);
    }
    enable->excludes(disable);
    status->excludes(check)->excludes(since)->excludes(dryRun);
    check->excludes(since)->excludes(dryRun);
    command->callback([options] {
        RequireFolder(options->common);
        const std::string folder = DataFilesOf(options->common).folder;
        DiskFileSystem files;
        // The exclusions above leave at most one of these groups set, so the order of the tests
        // decides nothing. With none set, the command sends, or lists with --dry-run.
        if (options->enable || options->disable || options->setToken || !options->playingNow.empty()) {
            RunSettingsChange(*options, folder, files);
        } else if (options->status) {
            RunStatus(*options, folder, files);
        } else if (options->check) {
            RunCheck(*options, folder, files);
        } else {
            RunSend(*options, folder, files);
        }
    });
}

}  // namespace spintallies::cli
