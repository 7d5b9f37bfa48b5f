// The one way the sending of plays reaches a server: a request in, an answer
// or a transport failure out. libcurl stands behind it in the Linux build
// (send/curl_client.h), WinHTTP in the Windows build (send/winhttp_client.h);
// a test gives scripted answers.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace spintallies {

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    std::string body;                                          // POST only
    int timeoutSeconds = 30;                                   // for the whole exchange
    // When given, the exchange gives up soon after it turns true (a program
    // that is closing), as a failure that was not answered.
    const std::atomic<bool>* stop = nullptr;
};

struct HttpAnswer {
    // False when no HTTP answer came: no connection, a timeout, bytes that are
    // not HTTP, a certificate refused. `failure` then says why.
    bool answered = false;
    std::string failure;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // as received
    std::string body;
};

struct HttpClient {
    virtual ~HttpClient() = default;
    // Never throws: every failure is an answer that was not answered.
    virtual HttpAnswer Exchange(const HttpRequest& request) = 0;
};

// The value of the header `name` (compared without regard to case), or "".
std::string HeaderValue(const HttpAnswer& answer, const std::string& name);

}  // namespace spintallies
