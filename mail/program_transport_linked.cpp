// The program's transport linked in: libcurl's, in a program that is one
// static file (Windows).
#include "mail/curl_transport.h"
#include "mail/program_transport.h"

namespace morvane {
namespace {

bool obtained = false;

} // namespace

Transport* ProgramTransport(Text&) {
    obtained = true;
    return &CurlTransport();
}

Transport* ObtainedProgramTransport() {
    return obtained ? &CurlTransport() : nullptr;
}

} // namespace morvane
