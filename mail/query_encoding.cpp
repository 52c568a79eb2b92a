/*
 * Turns bytes into query-ready text by two independent routes, percent-encoding for a value and a
 * hash for the password; neither keeps state, and a digest, being only hex digits, would pass
 * through the encoder unchanged.
 */
#include "mail/query_encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

namespace morvane {
namespace {

// Spelled-out ranges keep the answer independent of the locale, which isalnum would consult.
bool IsPlainByte(unsigned char b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '-' ||
           b == '_' || b == '.';
}

} // namespace

Text EncodeQueryValue(std::string_view value) {
    Text encoded;
    encoded.reserve(value.size() * 3);
    for (size_t i = 0; i < value.size(); ++i) {
        const auto b = static_cast<unsigned char>(value[i]);
        if (IsPlainByte(b)) {
            encoded.push_back(static_cast<char>(b));
        } else if (b == ' ') {
            encoded.push_back('+');
        } else {
            encoded.push_back('%');
            // The padding matters for bytes below 16: a line feed, 10, gives "A" and so "%0A";
            // unpadded, the next character could be read as the second digit.
            encoded += PadLeft(HexDigits(static_cast<unsigned>(ByteValue(value.substr(i, 1)))), 2, '0');
        }
    }
    return encoded;
}

Text PasswordDigest(std::string_view password) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(password.data(), static_cast<qsizetype>(password.size())), QCryptographicHash::Md5);
    // toHex() writes lower-case digits, which is the form the server compares.
    const QByteArray hex = digest.toHex();
    return Text(hex.constData(), static_cast<size_t>(hex.size()));
}

} // namespace morvane
