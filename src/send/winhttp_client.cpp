#include "send/winhttp_client.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/name_storage.h"
#include "core/text.h"
#include "core/version.h"

namespace spintallies {

namespace {

// An answer's body is read up to this size; the rest is not read (the
// server's answers to these requests are a few hundred bytes).
constexpr size_t kLongestBody = size_t{1} << 20;

std::wstring Wide(const std::string& utf8) {
    const std::u16string wide = NameToUtf16(NameFromUtf8(utf8));
    return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(const std::wstring& wide) {
    return NameToUtf8(NameFromUtf16(std::u16string(wide.begin(), wide.end())));
}

std::string WithinWords(int seconds) { return "no answer within " + ToDecimal(seconds) + " s"; }

// The system's own words for an error code (WinHTTP's codes are in its DLL).
std::string SystemWords(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                        FORMAT_MESSAGE_FROM_HMODULE;
    const DWORD n = FormatMessageW(flags, GetModuleHandleW(L"winhttp.dll"), error, 0,
                                   reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = n > 0 && text != nullptr ? Utf8(std::wstring(text, n)) : std::string();
    if (text != nullptr) LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.'))
        words.pop_back();
    return words.empty() ? "WinHTTP failed" : words;
}

// What went wrong, in words, with the code for those who look it up. Wine
// passes on the socket's own codes (WSAE...) where Windows gives WinHTTP's.
std::string FailureWords(DWORD error, int timeoutSeconds) {
    std::string words;
    switch (error) {
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT: words = WithinWords(timeoutSeconds); break;
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case WSAECONNREFUSED: words = "could not connect to the server"; break;
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: words = "the server's name was not found"; break;
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case WSAECONNRESET:
        case WSAECONNABORTED: words = "the connection to the server broke off"; break;
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        case ERROR_WINHTTP_INVALID_HEADER: words = "the server's answer is not HTTP"; break;
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE: words = "the server's certificate was refused"; break;
        // (Wine reports a refused certificate so too.)
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            words = "the secure connection to the server failed (its certificate refused, or no TLS in common)";
            break;
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: words = "the server's address is not an http or https address"; break;
        default: words = SystemWords(error); break;
    }
    return words + " (error " + ToDecimal(static_cast<long long>(error)) + ")";
}

struct Handle {
    HINTERNET h = nullptr;
    explicit Handle(HINTERNET handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (h != nullptr) WinHttpCloseHandle(h);
    }
};

// The answer's headers as received: the lines after the status line.
std::vector<std::pair<std::string, std::string>> HeadersOf(HINTERNET request) {
    std::vector<std::pair<std::string, std::string>> headers;
    DWORD bytes = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return headers;
    std::wstring raw(bytes / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(),
                             &bytes, WINHTTP_NO_HEADER_INDEX))
        return headers;
    raw.resize(bytes / sizeof(wchar_t));
    size_t start = raw.find(L"\r\n");  // past the status line
    while (start != std::wstring::npos) {
        start += 2;
        size_t end = raw.find(L"\r\n", start);
        const std::string line = Utf8(raw.substr(start, end == std::wstring::npos ? end : end - start));
        start = end;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::string value = line.substr(colon + 1);
        const size_t first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? std::string() : value.substr(first);
        headers.emplace_back(line.substr(0, colon), value);
    }
    return headers;
}

// The whole exchange with blocking calls, bounded by WinHTTP's own timeouts.
HttpAnswer Perform(const HttpRequest& request) {
    HttpAnswer answer;
    const int seconds = std::max(1, request.timeoutSeconds);
    auto failed = [&](const std::string& words) {
        answer = HttpAnswer{};
        answer.failure = words;
        return answer;
    };
    auto lastFailure = [&] { return failed(FailureWords(GetLastError(), seconds)); };

    const std::wstring url = Wide(request.url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
        static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return lastFailure();
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return failed("the server's address is not an http or https address");
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    const Handle session(WinHttpOpen(Wide(std::string("SpinTallies/") + kVersion).c_str(),
                                     WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0));
    if (session.h == nullptr) return lastFailure();
    const Handle connection(WinHttpConnect(session.h, host.c_str(), parts.nPort, 0));
    if (connection.h == nullptr) return lastFailure();
    const Handle exchange(WinHttpOpenRequest(connection.h, Wide(request.method).c_str(), path.c_str(), nullptr,
                                             WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                             parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (exchange.h == nullptr) return lastFailure();

    // Certificates are checked as WinHTTP does by default; nothing here turns that off.
    const int connectMs = std::clamp(seconds, 1, 15) * 1000, wholeMs = seconds * 1000;
    DWORD responseMs = static_cast<DWORD>(wholeMs), never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetTimeouts(exchange.h, connectMs, connectMs, wholeMs, wholeMs) ||
        !WinHttpSetOption(exchange.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs, sizeof responseMs) ||
        !WinHttpSetOption(exchange.h, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never))
        return lastFailure();
    for (const auto& [name, value] : request.headers) {
        const std::wstring line = Wide(name + ": " + value);
        if (!WinHttpAddRequestHeaders(exchange.h, line.c_str(), static_cast<DWORD>(line.size()),
                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
            return lastFailure();
    }
    const bool post = request.method == "POST";
    const DWORD length = post ? static_cast<DWORD>(request.body.size()) : 0;
    void* body = post && length > 0 ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA;
    if (!WinHttpSendRequest(exchange.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, length, length, 0) ||
        !WinHttpReceiveResponse(exchange.h, nullptr))
        return lastFailure();

    // Wine's WinHTTP takes any first line with three digits between two spaces
    // for a status line ("SPIN 200 TALLIES"): the version it read must be HTTP's.
    wchar_t version[32] = {};
    DWORD versionBytes = sizeof version;
    if (!WinHttpQueryHeaders(exchange.h, WINHTTP_QUERY_VERSION, WINHTTP_HEADER_NAME_BY_INDEX, version,
                             &versionBytes, WINHTTP_NO_HEADER_INDEX) ||
        std::wstring(version).rfind(L"HTTP/", 0) != 0)
        return failed("the server's answer is not HTTP");
    DWORD status = 0, statusBytes = sizeof status;
    if (!WinHttpQueryHeaders(exchange.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusBytes, WINHTTP_NO_HEADER_INDEX) ||
        status < 100 || status > 999)
        return failed("the server's answer is not HTTP");
    answer.status = static_cast<int>(status);
    answer.headers = HeadersOf(exchange.h);

    char buffer[16384];
    while (answer.body.size() < kLongestBody) {
        DWORD got = 0;
        if (!WinHttpReadData(exchange.h, buffer, sizeof buffer, &got)) return lastFailure();
        if (got == 0) break;
        answer.body.append(buffer, std::min<size_t>(got, kLongestBody - answer.body.size()));
    }
    answer.answered = true;
    return answer;
}

// What the thread of one exchange hands back.
struct Outcome {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    HttpAnswer answer;
};

}  // namespace

// The blocking calls run on a thread of their own while this one waits for
// them, for the whole exchange's time at most and only while the stop flag
// is false. Closing a request handle from another thread does not end a
// pending call under Wine (it ends at its own timeout), so a stopped or
// overdue exchange is left to its thread instead: that thread holds its own
// copy of the request and its own handles, and ends within WinHTTP's
// timeouts, which are set to the same time. No handle is touched by two
// threads.
HttpAnswer WinHttpClient::Exchange(const HttpRequest& request) {
    const int seconds = std::max(1, request.timeoutSeconds);
    auto outcome = std::make_shared<Outcome>();
    HttpAnswer gaveUp;
    try {
        HttpRequest own = request;
        own.stop = nullptr;
        std::thread([outcome, own = std::move(own)] {
            HttpAnswer answer;
            try {
                answer = Perform(own);
            } catch (const std::exception&) {
                answer = HttpAnswer{};
                answer.failure = "out of memory";
            }
            const std::lock_guard<std::mutex> hold(outcome->lock);
            outcome->answer = std::move(answer);
            outcome->done = true;
            outcome->ended.notify_all();
        }).detach();

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::unique_lock<std::mutex> hold(outcome->lock);
        while (!outcome->done) {
            if (request.stop != nullptr && request.stop->load()) {
                gaveUp.failure = "stopped";
                return gaveUp;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                gaveUp.failure = WithinWords(seconds);
                return gaveUp;
            }
            outcome->ended.wait_for(hold, std::chrono::milliseconds(50));
        }
        return std::move(outcome->answer);
    } catch (const std::exception& e) {
        gaveUp.failure = std::string("the exchange could not start: ") + e.what();
        return gaveUp;
    }
}

}  // namespace spintallies
