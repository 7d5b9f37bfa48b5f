// A data folder for the tests of sending plays on from a tray program: plays
// counted into it as a tray program counts them, sending switched on with a
// token, and a scripted server that takes the requests of a worker's thread.
#pragma once

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "send/http_client.h"
#include "send/send_settings.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/song_table.h"
#include "support/temp_folder.h"

namespace spintallies::testing {

inline constexpr int64_t kSendNow = 1797300000;

inline HttpAnswer AnsweredWith(int status, std::string body) {
    HttpAnswer answer;
    answer.answered = true;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

inline HttpAnswer Accepted() { return AnsweredWith(200, R"({"status":"ok"})"); }

// Answers each request with `answer` (accepted, unless a test says
// otherwise) and keeps every request's body. Safe to use from a worker's
// thread.
struct ScriptedSendServer : HttpClient {
    std::mutex mutex;
    std::function<HttpAnswer(const HttpRequest&)> answer = [](const HttpRequest&) { return Accepted(); };
    std::vector<nlohmann::json> bodies;
    HttpAnswer Exchange(const HttpRequest& request) override {
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(nlohmann::json::parse(request.body));
        return answer(request);
    }
    // The track names of the listens of every request of that listen type.
    std::vector<std::string> TitlesOf(const std::string& type) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> titles;
        for (const nlohmann::json& body : bodies) {
            if (body["listen_type"] != type) continue;
            for (const nlohmann::json& listen : body["payload"]) titles.push_back(listen["track_metadata"]["track_name"]);
        }
        return titles;
    }
    size_t Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies.size();
    }
};

// What a worker makes in its thread: the test's server, which outlives it.
struct ForwardToServer : HttpClient {
    ScriptedSendServer* server;
    explicit ForwardToServer(ScriptedSendServer* s) : server(s) {}
    HttpAnswer Exchange(const HttpRequest& request) override { return server->Exchange(request); }
};

struct SendFolder {
    TempFolder folder;
    DiskFileSystem files;
    SongTable table;
    Periods periods;

    // A play of "Band" counted and saved as a tray program does, begun 100 s
    // before kSendNow.
    void Count(const std::string& title) {
        PlayFacts facts;
        facts.listenedAt = kSendNow - 100;
        facts.player = "mpv";
        RecordPlay(table, periods, NowPlaying{"Band", title, "Record"}, SerialFromCivil(2026, 12, 14),
                   folder.File("local.dat"), files, facts, "spintallies");
    }
    // Sending switched on from the first save, with the token "token-1".
    void SwitchOn(bool playingNow = false) {
        SendSettings settings;
        settings.enabled = true;
        settings.server = "http://127.0.0.1:1";
        settings.fromSave = 0;
        settings.playingNow = playingNow;
        WriteSendSettings(folder.path, settings, files);
        WriteTokenFile(folder.File("send.token"), "token-1", files);
    }
};

}  // namespace spintallies::testing
