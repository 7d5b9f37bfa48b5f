/*
 * Carries out one HTTP exchange through libcurl. Exchange sets up a fresh easy handle, runs it to
 * its end on the calling thread and turns the outcome into an HttpAnswer. While it runs, libcurl
 * calls TakeBody and TakeHeader, which fill that answer in place, and CheckStop, which reads the
 * caller's stop flag. Only libcurl's global setup, made by the constructor, carries over from one
 * exchange to the next.
 */
#include "send/curl_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "core/version.h"

namespace spintallies {

namespace {

// An answer's body is read up to this size; the rest is dropped (the server's
// answers to these requests are a few hundred bytes).
constexpr size_t kLongestBody = size_t{1} << 20;

size_t TakeBody(char* bytes, size_t size, size_t count, void* data) {
    auto* body = static_cast<std::string*>(data);
    const size_t n = size * count;
    if (body->size() < kLongestBody) body->append(bytes, std::min(n, kLongestBody - body->size()));
    // The full count goes back even when bytes are dropped: libcurl takes a smaller number as a
    // write error and fails the exchange. With 1,048,570 bytes held and 100 arriving, 6 are kept.
    return n;
}

size_t TakeHeader(char* bytes, size_t size, size_t count, void* data) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(data);
    const size_t n = size * count;
    std::string line(bytes, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        headers->clear();  // a new answer (after "100 Continue")
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return n;
    std::string value = line.substr(colon + 1);
    const size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first);
    headers->emplace_back(line.substr(0, colon), value);
    return n;
}

// Called by libcurl about once a second and whenever bytes move: a nonzero
// answer ends the exchange.
int CheckStop(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* stop = static_cast<const std::atomic<bool>*>(data);
    return stop != nullptr && stop->load() ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpAnswer CurlHttpClient::Exchange(const HttpRequest& request) {
    HttpAnswer answer;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        answer.failure = "libcurl could not start";
        return answer;
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers) list = curl_slist_append(list, (name + ": " + value).c_str());
    // A name with nothing after its colon makes libcurl leave out its own "Expect: 100-continue",
    // so a larger POST does not wait for an interim answer.
    list = curl_slist_append(list, "Expect:");
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(list, curl_slist_free_all);
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // libcurl takes 0 as no limit, hence the floor of 1. Connecting gets at most 15 s of the
    // whole: 30 gives 30 and 15, 5 gives 5 and 5.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, request.timeoutSeconds)));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::clamp(request.timeoutSeconds, 1, 15)));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A redirect comes back as its own 3xx status; the token in the headers is not sent on to
    // another address.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_USERAGENT, (std::string("SpinTallies/") + kVersion).c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer.headers);
    if (request.stop != nullptr) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckStop);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, request.stop);
    }
    if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so request.body must stay unchanged until the transfer
        // ends. The explicit size spares it from looking for a terminating zero.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    const CURLcode code = curl_easy_perform(c);
    // A status such as 500 is still CURLE_OK and goes on below. What arrived before a transport
    // failure is dropped, so no caller can take half an answer for a whole one.
    if (code != CURLE_OK) {
        answer.failure = error[0] != '\0' ? error : curl_easy_strerror(code);
        answer.headers.clear();
        answer.body.clear();
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    answer.answered = true;
    answer.status = static_cast<int>(status);
    return answer;
}

}  // namespace spintallies
