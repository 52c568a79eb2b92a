/*
 * Tests the sender profile's file, in which three single lines hold user id, password and server
 * number and everything after them is the signature, line breaks included. Loading and saving are
 * each checked against exact bytes, then together in round trips. Further cases cover values the
 * save must refuse because a load would change them, and what a load does with an oversized file
 * or a pipe. Profiles are compared through Fields, and each refusal is checked against an old file
 * that has to survive it.
 */
#include "storage/profile_file.h"

#include "temp_folder.h"
#include "tests/support/test_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace std::string_literals;
using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

const std::string kFile(kProfileFileName);

// Gives the comparisons something that has == and prints value by value. A profile field missing
// from this list would go unchecked in every load and round-trip test.
std::vector<std::string> Fields(const SenderProfile& p) {
    return {p.userId, p.password, p.serverNumber, p.signature};
}

struct LoadCase {
    std::string name;
    std::optional<std::string> bytes; // no file when empty
    SenderProfile expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// Outer spaces are stripped from the id and the server number only; password and signature keep
// theirs. Line ends inside the signature come back as CRLF whatever the file used, so "G1\nG2\n"
// loads as "G1\r\nG2\r\n", and a final break belongs to the signature. In the NUL case the s
// suffix keeps the bytes after the first NUL, and \000 is written in full so that the digit 4
// behind it stays a character of its own.
std::vector<LoadCase> LoadCases() {
    return {
        {"NoFile", std::nullopt, {}},
        {"EmptyFile", "", {}},
        {"OneEmptyLine", "\r\n", {}},
        {"TwoLines", "123\r\npw\r\n", {"123", "pw", "", ""}},
        {"IdAndServerTrimmedTabsKept", " 123 \r\n\tpw\t\r\n 4\r\n  sig  ", {"123", "\tpw\t", "4", "  sig  "}},
        {"PasswordKeepsOuterSpaces", "1\r\n geh eim \r\n4\r\n", {"1", " geh eim ", "4", ""}},
        {"EmptySignature", "123\r\npw\r\n4\r\n", {"123", "pw", "4", ""}},
        {"MultiLineSignature", "1\r\np\r\n4\r\nG1\r\n\r\n  G3  ", {"1", "p", "4", "G1\r\n\r\n  G3  "}},
        {"SignatureEndingInLineBreak", "1\r\np\r\n4\r\nG1\r\n", {"1", "p", "4", "G1\r\n"}},
        {"SignatureStartingWithLineBreak", "1\r\np\r\n4\r\n\r\nG", {"1", "p", "4", "\r\nG"}},
        {"LfTerminators", "1\np\n4\nG1\nG2\n", {"1", "p", "4", "G1\r\nG2\r\n"}},
        {"LoneCrTerminators", "1\rp\r4\rG1\rG2", {"1", "p", "4", "G1\r\nG2"}},
        {"BinaryWithNul", "1\0p\0004\0G\xff"s, {"1", "p", "4", "G\xff"}},
    };
}

class ProfileLoad : public InTempFolder, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ProfileLoad, ReadsTheValuesTheFileHolds) {
    const LoadCase& c = GetParam();
    // Without bytes nothing is written, so the load meets a missing file and must return an empty
    // profile.
    if (c.bytes) {
        WriteBytes(kFile, *c.bytes);
    }
    EXPECT_EQ(Fields(LoadProfile().profile), Fields(c.expected));
    EXPECT_EQ(std::filesystem::exists(kFile), c.bytes.has_value()) << "loading must not create the file";
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileLoad, ::testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return info.param.name; });

struct SaveCase {
    std::string name;
    SenderProfile profile;
    std::string bytes;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

// The first three values each end in CRLF, but the signature is written without a terminator,
// since a break added there would load as part of it. Nothing is trimmed on the way out: the id "
// 1 " keeps its spaces in the file, although a load would then return "1".
std::vector<SaveCase> SaveCases() {
    return {
        {"AllEmpty", {}, "\r\n\r\n\r\n"},
        {"EmptySignatureEndsWithCrLf", {"123", "pw", "4", ""}, "123\r\npw\r\n4\r\n"},
        {"ValuesUntrimmedSignatureUnterminated",
         {" 1 ", "p w ", "4", " G1\r\nG2 "},
         " 1 \r\np w \r\n4\r\n G1\r\nG2 "},
    };
}

class ProfileSave : public InTempFolder, public ::testing::WithParamInterface<SaveCase> {};

// An old file with lines past the fourth shows that saving rewrites it whole.
TEST_P(ProfileSave, WritesExactlyTheseBytes) {
    WriteBytes(kFile, "old\r\nold\r\nold\r\nold\r\nextra\r\nextra and longer\r\n");
    const SaveResult saved = SaveProfile(GetParam().profile);
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(ReadBytes(kFile), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileSave, ::testing::ValuesIn(SaveCases()),
                         [](const auto& info) { return info.param.name; });

class ProfileRoundTrip : public InTempFolder, public ::testing::WithParamInterface<SenderProfile> {};

// The ids and server numbers used here have no outer spaces, as the load strips those and the
// comparison would fail.
TEST_P(ProfileRoundTrip, LoadGivesBackWhatWasSaved) {
    const SaveResult saved = SaveProfile(GetParam());
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(Fields(LoadProfile().profile), Fields(GetParam()));
}

// SenderProfile carries no name, so the name is picked by position. The list must keep the order
// and the length of the values in the instantiation below; a value added there needs its name here
// at the same place.
std::string RoundTripName(const ::testing::TestParamInfo<SenderProfile>& info) {
    static const char* const names[] = {"MultiLineSignature",
                                        "SignatureStartsWithBreak",
                                        "EmptyLineAndIndentInSignature",
                                        "HighBytesInPassword",
                                        "AllEmpty",
                                        "PasswordWithOuterSpacesSignatureEndingInBreak",
                                        "SignatureOfLineBreaksAndSpaces"};
    return names[info.index];
}

// The literal "einger\xfc" is split before "ckt" because a hex escape takes in every hex digit
// that follows, and c is one.
INSTANTIATE_TEST_SUITE_P(Profiles, ProfileRoundTrip,
                         ::testing::Values(SenderProfile{"4711", "geheim", "3",
                                                         "Gru\xdf\r\nder H\xe4uptling"},
                                           SenderProfile{"1", "p", "2", "\r\nerste Zeile leer"},
                                           SenderProfile{"1", "p", "2",
                                                         "a\r\n\r\n  einger\xfc"
                                                         "ckt  \r\nz"},
                                           SenderProfile{"1", "\x80\xff", "2", ""}, SenderProfile{},
                                           SenderProfile{"1", "  geh eim  ", "2", "Gru\xdf\r\n"},
                                           SenderProfile{"1", "p", "2", " \r\n\r\n"}),
                         RoundTripName);

// A value that could not be read back as it is: the save refuses it, names
// the field, and leaves the old file as it was.
struct RefusedCase {
    std::string name;
    SenderProfile profile;
    // The label the refusal must contain, compared in the program's single-byte encoding, as \xF6
    // for the umlaut shows.
    std::string field;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileRefused : public InTempFolder, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ProfileRefused, LeavesTheOldFileAndNamesTheField) {
    const std::string old = "1\r\nalt\r\n2\r\nSig";
    WriteBytes(kFile, old);
    const SaveResult saved = SaveProfile(GetParam().profile);
    EXPECT_FALSE(saved.ok);
    // Searching with the quotation marks makes the whole label match, not just a word that happens
    // to occur in the message.
    EXPECT_NE(saved.reason.find("\"" + GetParam().field + "\""), std::string::npos) << saved.reason;
    EXPECT_EQ(ReadBytes(kFile), old);
}

// In the first three fields any line end, NUL included, would push the later values down a line. A
// signature may contain CRLF, but a lone LF or CR would load as CRLF: "a\nb" would return as
// "a\r\nb". The last case is one byte over the limit for a single value.
INSTANTIATE_TEST_SUITE_P(
    Values, ProfileRefused,
    ::testing::Values(RefusedCase{"LfInPassword", {"1", "geh\neim", "3", ""}, "Passwort"},
                      RefusedCase{"CrLfInUserId", {"1\r\n2", "p", "3", ""}, "BenutzerID"},
                      RefusedCase{"NulInServerNumber", {"1", "p", "3\0"s, ""}, "Server-Nummer"},
                      RefusedCase{"LoneLfInSignature", {"1", "p", "3", "a\nb"}, "Pers\xF6nliche Signatur"},
                      RefusedCase{"LoneCrEndsSignature", {"1", "p", "3", "a\r"}, "Pers\xF6nliche Signatur"},
                      RefusedCase{"SignatureTooLong",
                                  {"1", "p", "3", std::string(kMaxProfileValueBytes + 1, 'x')},
                                  "Pers\xF6nliche Signatur"}),
    [](const auto& info) { return info.param.name; });

using ProfileLimitTest = InTempFolder;

// A huge file is refused whole, without reading it, and stays as it was.
TEST_F(ProfileLimitTest, OversizedFileIsRefusedQuicklyAndUntouched) {
    // The file begins with a valid profile, so a load that read only the start would return "4711"
    // and fail the check for empty fields.
    WriteBytes(kFile, "4711\r\ngeheim\r\n1\r\n");
    std::filesystem::resize_file(kFile, 100u * 1024 * 1024);
    const auto start = std::chrono::steady_clock::now();
    const auto loaded = LoadProfile();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(loaded.tooLarge);
    EXPECT_EQ(Fields(loaded.profile), Fields(SenderProfile{}));
    EXPECT_EQ(std::filesystem::file_size(kFile), 100u * 1024 * 1024);
}

// A pipe in the file's place, with nobody writing to it, loads as no
// profile at once instead of waiting for a writer.
TEST_F(ProfileLimitTest, APipeInPlaceOfTheFileHoldsNothingUp) {
    if (!test_support::MakePipe(kFile))
        GTEST_SKIP() << "no pipe in a folder on this system";
    // The load runs on its own thread so that the test can limit the wait. Without launch::async
    // the call might be deferred, and then wait_for would never start it.
    auto loading = std::async(std::launch::async, [] { return LoadProfile(); });
    if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Lets the waiting open go on, so the test fails instead of hanging.
        test_support::TouchPipe(kFile);
        FAIL() << "loading waited for a writer to the pipe";
    }
    const auto loaded = loading.get();
    EXPECT_EQ(Fields(loaded.profile), Fields(SenderProfile{}));
}

// The largest profile a save writes loads again; one byte more in the
// signature, written by hand, is refused rather than loaded in part.
TEST_F(ProfileLimitTest, LimitIsWhatASaveCanWrite) {
    // All four values are at their limit, so the file holds four times that size plus 6 bytes for
    // three CRLFs, which must equal the file limit. Digits leave nothing for the load to trim.
    const std::string value(kMaxProfileValueBytes, '7');
    const SenderProfile largest{value, value, value, value};
    ASSERT_TRUE(SaveProfile(largest).ok);
    EXPECT_EQ(std::filesystem::file_size(kFile), kMaxProfileFileBytes);
    const auto loaded = LoadProfile();
    EXPECT_FALSE(loaded.tooLarge);
    EXPECT_EQ(Fields(loaded.profile), Fields(largest));

    // The whole file is only 10 bytes longer than one value may be, far below the file limit, so
    // it is the limit on the single value that sets tooLarge here.
    WriteBytes(kFile, "1\r\np\r\n3\r\n" + std::string(kMaxProfileValueBytes + 1, 's'));
    EXPECT_TRUE(LoadProfile().tooLarge);
}

} // namespace

// Keeps test listings short: the case's name says what it holds.
void PrintTo(const SenderProfile& profile, std::ostream* out) {
    *out << "profile of " << profile.userId.size() << "+" << profile.password.size() << "+"
         << profile.serverNumber.size() << "+" << profile.signature.size() << " bytes";
}

} // namespace morvane
