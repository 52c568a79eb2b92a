// The 8-bit encodings the program meets, by table: Windows' Western code
// page (cp1252), in which the program keeps its texts, and those a Hunspell
// dictionary may name for its files (ISO 8859-1 and ISO 8859-15). Plain C++
// with tables of its own, so that a text converts the same way on every
// system, with or without a system converter.
//
// Decoding never fails: every byte has a character (cp1252's five undefined
// bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for the C1 controls of the
// same value). Encoding fails only for a character the encoding lacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class ByteEncoding { Cp1252, Latin1, Latin9 };

// The encoding a dictionary's .aff names with SET ("ISO8859-1",
// "ISO8859-15", "microsoft-cp1252"; in any case, with or without the dash
// after ISO); none for a name not known here, UTF-8 included.
std::optional<ByteEncoding> ByteEncodingNamed(std::string_view name);

// The character (a Unicode code point) of `byte`.
char32_t CharacterOfByte(ByteEncoding encoding, unsigned char byte);

// The byte of `character`, or -1 when the encoding has none.
int ByteOfCharacter(ByteEncoding encoding, char32_t character);

// UTF-8 text in the encoding; none when the UTF-8 is malformed (an overlong
// form, a surrogate, a cut sequence) or holds a character the encoding lacks.
std::optional<std::string> EncodeUtf8(ByteEncoding encoding, std::string_view utf8);

// The encoding's bytes as UTF-8.
std::string DecodeToUtf8(ByteEncoding encoding, std::string_view bytes);

} // namespace morvane
