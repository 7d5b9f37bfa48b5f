// HttpClient through WinHTTP (the Windows build): HTTP and HTTPS, the
// system's certificates, checked; no redirect followed.
#pragma once

#include "send/http_client.h"

namespace spintallies {

struct WinHttpClient : HttpClient {
    WinHttpClient() = default;
    HttpAnswer Exchange(const HttpRequest& request) override;
};

}  // namespace spintallies
