// HttpClient through libcurl (the Linux build): HTTP and HTTPS, the system's
// certificates, checked.
#pragma once

#include "send/http_client.h"

namespace spintallies {

struct CurlHttpClient : HttpClient {
    CurlHttpClient();
    HttpAnswer Exchange(const HttpRequest& request) override;
};

}  // namespace spintallies
