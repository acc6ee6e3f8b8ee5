/*
 * Sends one blocking POST through libcurl and sorts the result into a small set of outcomes.
 * httpPost() checks the address, sets up a handle of its own and runs the transfer, during which
 * libcurl calls collect() for arriving data and progress() for the stop flag. Both callbacks work
 * on one Transfer record, which is read again afterwards to tell a stop or an oversized reply from
 * other failures. initNetwork() has to run first.
 */
#include "server/https_post.h"

#include <curl/curl.h>

#include <memory>

namespace app {
namespace {

struct Transfer {
    std::string body;
    long maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stop = nullptr;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never exceeds the limit. With a limit of 10 and 8 bytes
    // held, 2 more fit, but 3 are refused and the body stays at 8.
    if (transfer->body.size() + n > static_cast<size_t>(transfer->maxBytes)) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->body.append(data, n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(user);
    // A non-zero return makes libcurl abort the transfer. Without a stop flag it is always 0.
    return transfer->stop && transfer->stop->load() ? 1 : 0;
}

bool isLoopbackHttp(const std::string& url) {
    // The closing colon makes an explicit port necessary.
    return url.rfind("http://127.0.0.1:", 0) == 0;
}

} // namespace

void initNetwork() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpOutcome httpPost(const std::string& url, const std::string& body, const HttpLimits& limits,
                     bool plainLoopback, const std::atomic<bool>* stop, const std::string& caFile) {
    HttpOutcome out;
    // Plain http needs both the caller's permission and a loopback address. The result also
    // decides the allowed protocol and whether redirects are followed.
    const bool plain = plainLoopback && isLoopbackHttp(url);
    if (!plain && url.rfind("https://", 0) != 0) {
        out.kind = HttpOutcome::BadAddress;
        return out;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        out.kind = HttpOutcome::NoNetwork;
        return out;
    }
    CURL* h = curl.get();
    Transfer transfer;
    transfer.maxBytes = limits.maxReplyBytes;
    transfer.stop = stop;

    if (curl_easy_setopt(h, CURLOPT_URL, url.c_str()) != CURLE_OK) {
        out.kind = HttpOutcome::BadAddress;
        return out;
    }
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
    // Keeps libcurl from using signals for time-outs, which does not suit a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Ampelora/1.0");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so body must live until the transfer ends. The explicit size
    // lets it contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // An empty value removes the header, which libcurl may otherwise add to larger posts and then
    // wait for the server's go-ahead.
    headers = curl_slist_append(headers, "Expect:");
    // The list is not copied by libcurl either, so its owner must outlive the transfer.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers,
                                                                           &curl_slist_free_all);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    // A server sending 5 bytes a second passes this stall test and is ended by the total time
    // instead.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalMs);
    // Refuses early when the server announces the length; collect() handles replies that do not.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxReplyBytes));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    // Redirects stay on https; the loopback test server never redirects.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, plain ? 0L : 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default, and without them the stop flag would go unread.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        out.detail = errorText[0] ? errorText : curl_easy_strerror(code);
        // The order matters. A stop and a refusal by collect() reach this point as general libcurl
        // errors and would end as NoAnswer if the flags were not looked at first.
        if (transfer.stop && transfer.stop->load())
            out.kind = HttpOutcome::Stopped;
        else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            out.kind = HttpOutcome::TooLarge;
        else if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL)
            out.kind = HttpOutcome::BadAddress;
        else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
                 code == CURLE_COULDNT_RESOLVE_PROXY)
            out.kind = HttpOutcome::NoConnection;
        else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_ISSUER_ERROR ||
                 code == CURLE_SSL_PINNEDPUBKEYNOTMATCH || code == CURLE_SSL_INVALIDCERTSTATUS ||
                 code == CURLE_SSL_CACERT_BADFILE)
            out.kind = HttpOutcome::Untrusted;
        else if (code == CURLE_SSL_CONNECT_ERROR)
            out.kind = HttpOutcome::NoSecureLink;
        else
            out.kind = HttpOutcome::NoAnswer; // time-out, cut-off reply
        return out;
    }
    // A status such as 500 gets here too and counts as Ok, so callers must check the status
    // themselves.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
    out.body = std::move(transfer.body);
    out.kind = HttpOutcome::Ok;
    return out;
}

} // namespace app
