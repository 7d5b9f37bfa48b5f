// One exchange through WinHttpClient (src/send/winhttp_client.h), for the
// scenario send_winhttp of run_e2e.py, which runs it under Wine against its
// own servers on 127.0.0.1 and checks what came back.
//
//   http-exchange.exe [--timeout S] [--stop-after MS] [--header "Name: value"]...
//                     [--body-file FILE] METHOD URL
//   http-exchange.exe --trust CERTIFICATE.der
//
// Prints one JSON object: answered, failure, status, headers, body (when
// shorter than 64 KiB), body_length, and elapsed_ms from the start of the
// exchange to its end. --stop-after turns the request's stop flag true after
// that many milliseconds. The body comes from a file, since the command line
// reaches the program in the ANSI code page.
//
// --trust adds the certificate to the machine's trusted root authorities (of
// the scenario's throwaway Wine prefix) and prints nothing.

#include <windows.h>
#include <wincrypt.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "send/winhttp_client.h"

namespace {

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Trust(const char* path) {
    const std::string der = FileBytes(path);
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (store == nullptr) {
        std::fprintf(stderr, "http-exchange: the root store does not open (%lu)\n", GetLastError());
        return 1;
    }
    const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                                        reinterpret_cast<const BYTE*>(der.data()),
                                                        static_cast<DWORD>(der.size()),
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    if (!added) std::fprintf(stderr, "http-exchange: %s is not added (%lu)\n", path, GetLastError());
    CertCloseStore(store, 0);
    return added ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--trust") return Trust(argv[2]);
    spintallies::HttpRequest request;
    int stopAfterMs = -1;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--timeout") {
            request.timeoutSeconds = std::atoi(value.c_str());
        } else if (option == "--stop-after") {
            stopAfterMs = std::atoi(value.c_str());
        } else if (option == "--header") {
            const size_t colon = value.find(": ");
            if (colon == std::string::npos) {
                std::fprintf(stderr, "http-exchange: a header is \"Name: value\"\n");
                return 2;
            }
            request.headers.emplace_back(value.substr(0, colon), value.substr(colon + 2));
        } else if (option == "--body-file") {
            request.body = FileBytes(value.c_str());
        } else {
            std::fprintf(stderr, "http-exchange: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: http-exchange [options] METHOD URL\n");
        return 2;
    }
    request.method = argv[i];
    request.url = argv[i + 1];

    std::atomic<bool> stop{false};
    std::thread stopper;
    if (stopAfterMs >= 0) {
        request.stop = &stop;
        stopper = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(stopAfterMs));
            stop = true;
        });
    }
    spintallies::WinHttpClient client;
    const auto start = std::chrono::steady_clock::now();
    const spintallies::HttpAnswer answer = client.Exchange(request);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (stopper.joinable()) stopper.join();

    std::string out = "{\"answered\": " + std::string(answer.answered ? "true" : "false") +
                      ", \"failure\": " + Json(answer.failure) + ", \"status\": " + std::to_string(answer.status) +
                      ", \"headers\": [";
    for (size_t h = 0; h < answer.headers.size(); ++h)
        out += (h ? ", [" : "[") + Json(answer.headers[h].first) + ", " + Json(answer.headers[h].second) + "]";
    out += "], \"body\": " + Json(answer.body.size() < 65536 ? answer.body : std::string()) +
           ", \"body_length\": " + std::to_string(answer.body.size()) +
           ", \"elapsed_ms\": " + std::to_string(elapsed) + "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
