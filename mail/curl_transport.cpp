/*
 * Hands out one process-wide transport that sets libcurl up at the first Start, keeps the outcome,
 * and leaves Open to OpenCurlMailConnection.
 */
#include "mail/curl_transport.h"

#include <curl/curl.h>

namespace morvane {
namespace {

class LibcurlTransport final : public Transport {
  public:
    bool Start() override {
        // A failed set-up is remembered too: later calls return false without another try until
        // Stop clears both flags.
        if (!tried_) {
            tried_ = true;
            started_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        }
        return started_;
    }

    void Stop() override {
        if (started_)
            curl_global_cleanup();
        tried_ = false;
        started_ = false;
    }

    std::unique_ptr<MailConnection> Open(const MailServer& server, std::string_view connectionHost) override {
        return OpenCurlMailConnection(server, connectionHost);
    }

  private:
    bool tried_ = false;   // Start ran since the last Stop
    bool started_ = false; // ... and libcurl's global set-up succeeded
};

} // namespace

Transport& CurlTransport() {
    static LibcurlTransport transport;
    return transport;
}

} // namespace morvane
