// The options dialog's "Send plays" page, the same in both windows: sending
// switched on or off, the server's API root, the user's token (typed masked,
// never shown again once kept), "Check" (whose token it is), whether to tell
// the server what plays now, and how sending stands (app/send_status.h).
// Apply and OK write send.conf and the token file; the window then wakes its
// sender (app/send_worker.h). The token is never put into a message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/send_pass.h"
#include "core/file_io.h"
#include "send/http_client.h"
#include "send/listen_requests.h"
#include "send/send_settings.h"

namespace spintallies {

inline constexpr char kSendPageTitle[] = "Send plays";
inline constexpr char kSendPageTip[] = "Send Plays On";
inline constexpr char kSendOnBox[] = "Send my plays to a ListenBrainz-compatible server";
inline constexpr char kSendServerLabel[] = "Server:";
inline constexpr char kSendTokenLabel[] = "User token:";
inline constexpr char kSendTokenKept[] = "(kept; type a new one to change it)";
inline constexpr char kSendCheckButton[] = "Check";
inline constexpr char kSendPlayingNowBox[] = "Also tell the server what is playing now";
inline constexpr char kSendChecking[] = "Checking\xE2\x80\xA6";  // "Checking…"

struct SendPage {
    SendSettings settings;  // as read when the page opened or was last applied
    bool tokenKept = false; // the token file holds a token
    // What the page's controls hold.
    bool enabled = false;
    std::string server;
    std::string typedToken;  // empty: the kept token stays
    bool playingNow = false;
    // How sending stands (SendStatusLines), or why it cannot be told.
    std::vector<std::string> status;
};

// The page of the data folder as it is now: its settings, whether a token is
// kept, and how sending stands (the journal is read for it). Never throws.
SendPage ReadSendPage(const std::string& folder, FileSystem& files);

// What is wrong with the server's root, in words; none when it will do
// ("http://" or "https://" and a host).
std::optional<std::string> ServerRootProblem(const std::string& root);

// True when Apply would change something.
bool SendPageChanged(const SendPage& page);

// Apply: the token file first (when a token was typed; a token typed, even
// the one the server refused, is tried again), then send.conf. The
// first switch on marks the journal's last save: the plays counted after it
// wait to be sent. Then the page is read again. The failure's message when a
// file could not be written or the server's root will not do; the page then
// keeps its changes, to be applied again. Never throws.
std::optional<std::string> ApplySendPage(SendPage& page, const std::string& folder, FileSystem& files);

// The validate-token request of "Check": the typed token, or else the kept
// one; none, with `problem` set, when there is no token or the server's root
// will not do.
std::optional<HttpRequest> CheckTokenRequest(const SendPage& page, const std::string& folder, FileSystem& files,
                                             std::string& problem);

// The answer of "Check" in words: "Valid: the token of rob." or why not.
std::string CheckTokenText(const HttpAnswer& answer);

// The tray's message when a pass found the server refusing the token, told
// once (SendPassOutcome::tokenJustRefused); none otherwise.
std::optional<std::string> SendNoticeOf(const SendPassOutcome& outcome);

}  // namespace spintallies
