/*
 * Builds the text by appending to a copy, leaving the viewed message and signature unchanged.
 */
#include "mail/signature_block.h"

namespace morvane {

Text WithSignatureBlock(std::string_view message, std::string_view signature) {
    Text result(message);
    if (!signature.empty()) {
        result += kSignatureSeparator;
        result += signature;
    }
    return result;
}

} // namespace morvane
