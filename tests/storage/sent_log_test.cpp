// The log of sent messages: records come back as written, a torn or garbled
// entry costs only itself, the file stays within its bounds, and a file the
// log cannot use is moved aside untouched rather than lost or overwritten.
#include "storage/sent_log.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::FolderEntries;
using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

const std::string kFile(kSentLogFileName);

// Every field of a record in one string, so that a mismatch shows what differs.
std::string Describe(const SentRecord& r) {
    std::ostringstream out;
    out << r.sentAt << "|" << r.subject << "|" << r.message << "|" << r.signature;
    for (const SentRecipient& to : r.recipients)
        out << "|" << to.name << "=" << OutcomeWord(to.outcome) << ":" << to.serverLine;
    return out.str();
}

std::vector<std::string> Describe(const std::vector<SentRecord>& records) {
    std::vector<std::string> out;
    for (const SentRecord& r : records)
        out.push_back(Describe(r));
    return out;
}

SentRecord Numbered(std::int64_t n, std::string message = "Text") {
    return {n,
            "Betreff " + std::to_string(n),
            std::move(message),
            "",
            {{"anna", RecipientOutcome::Delivered, ""}}};
}

// Computed here, apart from the log's writer.
std::string Md5Hex(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Appends and expects success.
void Append(const SentRecord& record) {
    const SentLogWrite write = AppendToSentLog(record);
    ASSERT_TRUE(write.saved.ok) << write.saved.reason;
    EXPECT_TRUE(write.setAsideAs.empty());
}

using SentLogTest = InTempFolder;

TEST_F(SentLogTest, RecordsComeBackAsWrittenOldestFirst) {
    const std::vector<SentRecord> records = {
        {1767225600,
         "Treffen",
         "Hallo\r\nzusammen \xE4\xF6\xFC\x80",
         "Gru\xDF\r\nChef",
         {{"anna", RecipientOutcome::Delivered, ""},
          {" bo ", RecipientOutcome::Refused, "Empf\xE4nger unbekannt"},
          {"", RecipientOutcome::Unknown, ""},
          {"carl", RecipientOutcome::NotSent, ""}}},
        // Empty texts, a refusal with an empty line, and values that look
        // like the file's own marks and field lines.
        {-5, "", "", "", {{"x", RecipientOutcome::Refused, ""}}},
        {7, "#gesendet 12 abc\n", "an 4\nanna\nergebnis 10\nzugestellt\n", "\n", {}},
    };
    for (const SentRecord& record : records)
        Append(record);

    const SentLogLoad loaded = LoadSentLog();
    EXPECT_EQ(loaded.state, SentLogState::Read);
    EXPECT_EQ(Describe(loaded.records), Describe(records));
    EXPECT_EQ(ModeOf(kFile), 0600u);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{kFile});
}

TEST_F(SentLogTest, NoFileIsNoSends) {
    const SentLogLoad loaded = LoadSentLog();
    EXPECT_EQ(loaded.state, SentLogState::Missing);
    EXPECT_TRUE(loaded.records.empty());
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(SentLogTest, ARecordIsWholeOrAbsentWhereverTheWriteWasCut) {
    Append(Numbered(1));
    const std::string first = ReadBytes(kFile);
    Append(Numbered(2, "zweite\r\nNachricht"));
    const std::string both = ReadBytes(kFile);

    for (std::size_t cut = first.size(); cut < both.size(); ++cut) {
        WriteBytes(kFile, both.substr(0, cut));
        EXPECT_EQ(Describe(LoadSentLog().records), Describe(std::vector<SentRecord>{Numbered(1)}))
            << "cut at " << cut;
    }
}

// After a torn or garbled entry the entries behind it still count, also
// the ones appended after the damage.
TEST_F(SentLogTest, DamageCostsOnlyTheEntryItHits) {
    Append(Numbered(1));
    const std::size_t firstSize = ReadBytes(kFile).size();
    Append(Numbered(2));
    const std::string intact = ReadBytes(kFile);

    struct Damage {
        const char* name;
        std::string bytes;
        std::vector<std::int64_t> left;
    };
    std::string flippedFirst = intact;
    flippedFirst[firstSize - 3] ^= 0x20; // in the first payload
    std::string flippedLength = intact;
    flippedLength[10] = flippedLength[10] == '9' ? '8' : '9'; // the first header's length
    const Damage damages[] = {
        {"torn second entry", intact.substr(0, intact.size() - 4), {1}},
        {"junk appended", intact + "\x01\x02 garbage #gesendet 5 zz\n", {1, 2}},
        {"junk in front", "Hallo\r\n" + intact, {1, 2}},
        {"payload byte flipped", flippedFirst, {2}},
        {"length changed", flippedLength, {2}},
    };
    for (const Damage& d : damages) {
        WriteBytes(kFile, d.bytes);
        std::vector<SentRecord> expected;
        for (std::int64_t n : d.left)
            expected.push_back(Numbered(n));
        EXPECT_EQ(Describe(LoadSentLog().records), Describe(expected)) << d.name;

        Append(Numbered(3));
        expected.push_back(Numbered(3));
        EXPECT_EQ(Describe(LoadSentLog().records), Describe(expected)) << d.name << ", then appended";
    }
}

// Nothing but marks and headers that lead nowhere, as much as the log may
// hold: no sends, and no time lost on them (a fraction of a second; the
// bound is for a loaded machine).
TEST_F(SentLogTest, AFileOfBrokenHeadersLoadsAsNoSendsAtOnce) {
    std::string marks;
    while (marks.size() < kMaxSentLogBytes - 64)
        marks += "#gesendet #gesendet 99999999 ";
    for (const std::string& bytes : {marks, std::string(kMaxSentLogBytes, '#')}) {
        WriteBytes(kFile, bytes);
        const auto start = std::chrono::steady_clock::now();
        const SentLogLoad loaded = LoadSentLog();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(loaded.state, SentLogState::Read);
        EXPECT_TRUE(loaded.records.empty());
        Append(Numbered(1));
        EXPECT_EQ(LoadSentLog().records.size(), 1u);
    }
}

// A frame with the right length and checksum around a payload that breaks
// the field rules: such bytes were not written by the log and are skipped.
TEST_F(SentLogTest, AnEntryWithAValidChecksumButBrokenFieldsIsSkipped) {
    Append(Numbered(1));
    const std::string good = ReadBytes(kFile);
    const std::string head = "zeit 1\n1\nbetreff 0\n\nnachricht 0\n\nsignatur 0\n\n";
    const std::string payloads[] = {
        "betreff 1\nx\n",                                         // no time
        "zeit 2\n1x\nbetreff 0\n\nnachricht 0\n\nsignatur 0\n\n", // time not a number
        head + "an 1\na\n",                                       // recipient without outcome
        head + "an 1\na\nergebnis 2\nja\n",                       // no such outcome
        head + "an 1\na\nergebnis 9\nabgelehnt\n",                // refused without the server's line
        head + "an 5\na\n",                                       // value shorter than announced
        head + "xyz",                                             // trailing bytes that are no field
    };
    for (const std::string& payload : payloads) {
        WriteBytes(kFile, good + "#gesendet " + std::to_string(payload.size()) + " " + Md5Hex(payload) +
                              "\n" + payload);
        EXPECT_EQ(Describe(LoadSentLog().records), Describe(std::vector<SentRecord>{Numbered(1)})) << payload;
    }
    // The same frame around a well-formed payload is read: the frame is right.
    WriteBytes(kFile, good + "#gesendet " + std::to_string(head.size()) + " " + Md5Hex(head) + "\n" + head);
    EXPECT_EQ(LoadSentLog().records.size(), 2u);
}

TEST_F(SentLogTest, TheThousandAndFirstSendDropsTheOldestInOneRewrite) {
    for (std::int64_t n = 1; n <= static_cast<std::int64_t>(kMaxSentLogEntries); ++n)
        Append(Numbered(n));
    ASSERT_EQ(LoadSentLog().records.size(), kMaxSentLogEntries);

    Append(Numbered(1001));
    const std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_EQ(records.size(), kKeptSentLogEntries);
    EXPECT_EQ(records.front().sentAt, 1001 - static_cast<std::int64_t>(kKeptSentLogEntries) + 1);
    EXPECT_EQ(records.back().sentAt, 1001);
    EXPECT_EQ(ModeOf(kFile), 0600u);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{kFile});
}

// Tidying (the program does it when it ends) makes the rewrite ahead of
// time: the sends after it are appends until the bound is reached again.
TEST_F(SentLogTest, TidyingKeepsTheNewestAndLeavesASmallerLogAlone) {
    for (std::int64_t n = 1; n <= static_cast<std::int64_t>(kKeptSentLogEntries); ++n)
        Append(Numbered(n));
    const std::string kept = ReadBytes(kFile);
    ASSERT_TRUE(TidySentLog().ok);
    EXPECT_EQ(ReadBytes(kFile), kept) << "a log within the kept bounds stays as it is";

    for (std::int64_t n = kKeptSentLogEntries + 1; n <= static_cast<std::int64_t>(kMaxSentLogEntries); ++n)
        Append(Numbered(n));
    ASSERT_TRUE(TidySentLog().ok);
    std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_EQ(records.size(), kKeptSentLogEntries);
    EXPECT_EQ(records.front().sentAt,
              static_cast<std::int64_t>(kMaxSentLogEntries - kKeptSentLogEntries + 1));
    EXPECT_EQ(records.back().sentAt, static_cast<std::int64_t>(kMaxSentLogEntries));
    EXPECT_EQ(ModeOf(kFile), 0600u);

    // A hundred more are appended: every earlier entry stays.
    const std::string tidied = ReadBytes(kFile);
    for (std::int64_t n = 1001; n <= 1100; ++n)
        Append(Numbered(n));
    EXPECT_EQ(ReadBytes(kFile).substr(0, tidied.size()), tidied);
    EXPECT_EQ(LoadSentLog().records.size(), kMaxSentLogEntries);
}

TEST_F(SentLogTest, TheFileNeverPassesSixteenMebibytes) {
    const std::string message(1024 * 1024, 'm');
    std::uintmax_t largest = 0;
    for (std::int64_t n = 1; n <= 20; ++n) {
        Append(Numbered(n, message));
        largest = std::max(largest, fs::file_size(kFile));
    }
    EXPECT_LE(largest, kMaxSentLogBytes);
    const std::vector<SentRecord> records = LoadSentLog().records;
    ASSERT_FALSE(records.empty());
    EXPECT_LT(records.size(), 16u);
    EXPECT_EQ(records.back().sentAt, 20);
    // What is left is the newest sends, without a gap.
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].sentAt, records[i - 1].sentAt + 1);
}

TEST_F(SentLogTest, ASendLargerThanTheWholeLogIsRefusedAndChangesNothing) {
    Append(Numbered(1));
    const std::string before = ReadBytes(kFile);
    const SentLogWrite write = AppendToSentLog(Numbered(2, std::string(kMaxSentLogBytes, 'x')));
    EXPECT_FALSE(write.saved.ok);
    EXPECT_FALSE(write.saved.reason.empty());
    EXPECT_EQ(ReadBytes(kFile), before);
}

// A file the log cannot read is reported on load and left as it is; the next
// send moves it aside, bytes untouched, and starts a new file.
struct UnusableCase {
    const char* name;
    std::function<void()> make;
    SentLogState state;
};

void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableLogTest : public InTempFolder, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableLogTest, IsReportedLeftAsItIsAndMovedAsideForTheNextSend) {
    const UnusableCase& c = GetParam();
    c.make();
    const bool folder = fs::is_directory(kFile);
    const std::string bytes = folder ? std::string() : ReadBytes(kFile);

    EXPECT_EQ(LoadSentLog().state, c.state);
    EXPECT_EQ(fs::is_directory(kFile), folder);
    if (!folder) {
        EXPECT_EQ(ReadBytes(kFile), bytes);
    }

    const SentLogWrite write = AppendToSentLog(Numbered(5));
    ASSERT_TRUE(write.saved.ok) << write.saved.reason;
    EXPECT_EQ(write.setAsideAs, "sent_messages.old.log");
    EXPECT_EQ(write.setAsideBecause, c.state);
    EXPECT_EQ(fs::is_directory("sent_messages.old.log"), folder);
    if (!folder) {
        EXPECT_EQ(ReadBytes("sent_messages.old.log"), bytes);
    }
    EXPECT_EQ(Describe(LoadSentLog().records), Describe(std::vector<SentRecord>{Numbered(5)}));

    // Another one later takes the next free name.
    fs::remove(kFile);
    c.make();
    const SentLogWrite again = AppendToSentLog(Numbered(6));
    ASSERT_TRUE(again.saved.ok) << again.saved.reason;
    EXPECT_EQ(again.setAsideAs, "sent_messages.old-2.log");
    EXPECT_EQ(Describe(LoadSentLog().records), Describe(std::vector<SentRecord>{Numbered(6)}));
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableLogTest,
                         ::testing::Values(UnusableCase{"TooLarge",
                                                        [] {
                                                            WriteBytes(kFile, "");
                                                            fs::resize_file(kFile, kMaxSentLogBytes + 1);
                                                        },
                                                        SentLogState::TooLarge},
                                           UnusableCase{"Folder", [] { fs::create_directory(kFile); },
                                                        SentLogState::Unreadable}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvane
