// The log of sent messages: records come back as written, a torn or garbled
// entry costs only itself, the file stays within its bounds, and a file the
// log cannot use is moved aside untouched rather than lost or overwritten.
#include "storage/sent_log.h"

#include "temp_folder.h"
#include "tests/support/sent_outcomes.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_system.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
    EXPECT_TRUE(test_support::OwnerOnly(kFile));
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
        head + "folgt 2\nx1\n",                                   // a follow-up of no number
        head + "folgt 1\n5\nsendung 1\n6\n",                      // its own number after the link
        head + "sendung 0\n\n",                                   // an empty number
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
    EXPECT_TRUE(test_support::OwnerOnly(kFile));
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
    EXPECT_TRUE(test_support::OwnerOnly(kFile));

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

// A record torn at any byte (a kill mid-write, a hand edit that shortened
// it) announces more bytes than it holds, so its header reaches into the
// records behind it. Loading, appending and tidying must each still keep
// every other record: the one behind the tear too.
struct TearCase {
    const char* name;
    std::int64_t seeded;                 // records 1..seeded, one of them torn
    std::function<SaveResult()> then;    // what follows the tear
    std::vector<std::int64_t> (*left)(); // the records after it, oldest first
};

std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to, std::int64_t without) {
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = from; n <= to; ++n)
        if (n != without)
            numbers.push_back(n);
    return numbers;
}

// The torn one is the third newest of the seeded records.
constexpr std::int64_t kTidySeeded = static_cast<std::int64_t>(kKeptSentLogEntries) + 5;
constexpr std::int64_t kFullSeeded = static_cast<std::int64_t>(kMaxSentLogEntries) + 1;

TEST_F(SentLogTest, ATornRecordNeverTakesTheNextOneWithIt) {
    const TearCase cases[] = {
        {"append", 20, [] { return AppendToSentLog(Numbered(21)).saved; }, [] { return Range(1, 21, 18); }},
        // 905 records with one torn: 904 and the new one, tidied down to 900.
        {"tidy", kTidySeeded,
         [] {
             const SaveResult appended = AppendToSentLog(Numbered(kTidySeeded + 1)).saved;
             return appended.ok ? TidySentLog() : appended;
         },
         [] {
             return Range(kTidySeeded + 1 - static_cast<std::int64_t>(kKeptSentLogEntries), kTidySeeded + 1,
                          kTidySeeded - 2);
         }},
        // 1001 records with one torn: the next append rewrites down to 900.
        {"append at the bound", kFullSeeded, [] { return AppendToSentLog(Numbered(kFullSeeded + 1)).saved; },
         [] {
             return Range(kFullSeeded + 1 - static_cast<std::int64_t>(kKeptSentLogEntries), kFullSeeded + 1,
                          kFullSeeded - 2);
         }},
    };
    for (const TearCase& c : cases) {
        const std::int64_t torn = c.seeded - 2;
        std::string before, after;
        for (std::int64_t n = 1; n < torn; ++n)
            before += SentLogEntry(Numbered(n));
        for (std::int64_t n = torn + 1; n <= c.seeded; ++n)
            after += SentLogEntry(Numbered(n));
        const std::string tornEntry = SentLogEntry(Numbered(torn, "zerrissen"));
        std::vector<SentRecord> expected;
        for (std::int64_t n : c.left())
            expected.push_back(Numbered(n));

        for (std::size_t cut = 0; cut < tornEntry.size(); ++cut) {
            WriteBytes(kFile, before + tornEntry.substr(0, cut) + after);
            const SaveResult done = c.then();
            ASSERT_TRUE(done.ok) << c.name << ", torn at " << cut << ": " << done.reason;
            const std::vector<SentRecord> records = LoadSentLog().records;
            ASSERT_EQ(records.size(), expected.size()) << c.name << ", torn at " << cut;
            ASSERT_EQ(Describe(records), Describe(expected)) << c.name << ", torn at " << cut;
        }
    }
}

// Another program may shorten the log while the program reads it. Whatever
// bytes a load then sees, it must not die of it (a mapped file raises
// SIGBUS for a page that is gone), and an append afterwards still works.
TEST_F(SentLogTest, ALogShortenedWhileItIsReadIsNoCrash) {
    std::string bytes;
    for (std::int64_t n = 1; n <= 500; ++n)
        bytes += SentLogEntry(Numbered(n, std::string(8000, 'm')));
    WriteBytes(kFile, bytes);
    std::atomic<bool> stop{false};
    std::thread shortener([&stop, size = bytes.size()] {
        std::error_code failed;
        while (!stop && !failed) {
            fs::resize_file(kFile, 0, failed);
            if (!failed)
                fs::resize_file(kFile, size, failed);
        }
    });
    for (int i = 0; i < 100; ++i)
        EXPECT_LE(LoadSentLog().records.size(), 500u);
    stop = true;
    shortener.join();
    Append(Numbered(501));
    EXPECT_EQ(LoadSentLog().records.back().sentAt, 501);
}

// --- A send recorded step by step ---------------------------------------------------

SentRecord Opened(std::int64_t n, std::vector<std::string> names) {
    SentRecord record{n, "Rundbrief " + std::to_string(n), "Text", "Gru\xDF", {}};
    for (std::string& name : names)
        record.recipients.push_back({std::move(name), RecipientOutcome::NotSent, {}});
    return record;
}

using test_support::Outcomes;

void Note(SentLogRecording& recording, std::size_t index, RecipientOutcome outcome, std::string line = "") {
    const SaveResult noted = recording.Note(index, {"", outcome, std::move(line)});
    ASSERT_TRUE(noted.ok) << noted.reason;
}

void Request(SentLogRecording& recording, std::size_t index) {
    const SaveResult noted = recording.Request(index);
    ASSERT_TRUE(noted.ok) << noted.reason;
}

// A recipient's request, then its outcome.
void Served(SentLogRecording& recording, std::size_t index, RecipientOutcome outcome, std::string line = "") {
    Request(recording, index);
    Note(recording, index, outcome, std::move(line));
}

// What a kill leaves at each step is exactly what the send had done until
// then: a recipient whose request was about to go out and has no outcome is
// "unbekannt", every one without a request "nicht gesendet", also after the
// one just served. Whole entries of earlier versions beside it still load.
TEST_F(SentLogTest, AStepByStepRecordIsTrueAfterEveryStep) {
    Append(Numbered(1));
    const std::string before = ReadBytes(kFile);
    SentLogRecording recording;
    const SentLogWrite begun = recording.Begin(Opened(2, {"anna", "bert", "carl"}));
    ASSERT_TRUE(begun.saved.ok) << begun.saved.reason;
    EXPECT_EQ(ReadBytes(kFile), before) << "nothing is written before a request";
    EXPECT_FALSE(recording.Recorded());

    const auto expect = [](const std::vector<std::string>& outcomes, bool unfinished) {
        const SentLogLoad loaded = LoadSentLog();
        ASSERT_EQ(loaded.records.size(), 2u);
        EXPECT_EQ(Describe(loaded.records[0]), Describe(Numbered(1)));
        EXPECT_EQ(Outcomes(loaded.records[1]), outcomes);
        EXPECT_EQ(loaded.records[1].subject, "Rundbrief 2");
        EXPECT_EQ(loaded.records[1].signature, "Gru\xDF");
        EXPECT_EQ(loaded.unfinished, unfinished ? std::vector<std::size_t>{1} : std::vector<std::size_t>{});
    };
    Request(recording, 0);
    EXPECT_TRUE(recording.Recorded());
    expect({"anna=unbekannt", "bert=nicht gesendet", "carl=nicht gesendet"}, true);
    Note(recording, 0, RecipientOutcome::Delivered);
    expect({"anna=zugestellt", "bert=nicht gesendet", "carl=nicht gesendet"}, true);
    Request(recording, 1);
    expect({"anna=zugestellt", "bert=unbekannt", "carl=nicht gesendet"}, true);
    Note(recording, 1, RecipientOutcome::Refused, "Empf\xE4nger unbekannt");
    expect({"anna=zugestellt", "bert=abgelehnt:Empf\xE4nger unbekannt", "carl=nicht gesendet"}, true);
    ASSERT_TRUE(recording.End().ok);
    expect({"anna=zugestellt", "bert=abgelehnt:Empf\xE4nger unbekannt", "carl=nicht gesendet"}, false);
}

// A follow-up names the first send of its message, whether it was recorded
// step by step or whole under the number it had; a whole entry of an
// earlier version has neither number nor link.
TEST_F(SentLogTest, AFollowUpKeepsTheNumberOfTheSendItContinues) {
    Append(Numbered(1));
    SentLogRecording first;
    ASSERT_TRUE(first.Begin(Opened(2, {"anna", "bert"})).saved.ok);
    Served(first, 0, RecipientOutcome::Delivered);
    Served(first, 1, RecipientOutcome::Refused, "Nein");
    ASSERT_TRUE(first.End().ok);
    SentLogRecording second;
    ASSERT_TRUE(second.Begin(Opened(3, {"bert"}), first.Number()).saved.ok);
    Served(second, 0, RecipientOutcome::Delivered);
    ASSERT_TRUE(second.End().ok);
    ASSERT_NE(first.Number(), second.Number());
    const SentLogWrite whole = AppendToSentLog(Numbered(4), {"77", first.Number()});
    ASSERT_TRUE(whole.saved.ok) << whole.saved.reason;

    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 4u);
    EXPECT_EQ(loaded.links, (std::vector<SentLink>{
                                {},
                                {first.Number(), ""},
                                {second.Number(), first.Number()},
                                {"77", first.Number()},
                            }));
    EXPECT_EQ(Outcomes(loaded.records[1]),
              (std::vector<std::string>{"anna=zugestellt", "bert=abgelehnt:Nein"}));
    EXPECT_EQ(Outcomes(loaded.records[2]), (std::vector<std::string>{"bert=zugestellt"}));
    EXPECT_EQ(Describe(loaded.records[3]), Describe(Numbered(4)));
    // Without a link, a whole entry is what earlier versions wrote.
    EXPECT_EQ(SentLogEntry(Numbered(1)).find("sendung"), std::string::npos);
    EXPECT_EQ(SentLogEntry(Numbered(1)).find("folgt"), std::string::npos);
}

// The entries as earlier versions wrote them, by hand: an opening without
// "anfragen", outcomes, an end.
std::string Field(const std::string& name, const std::string& value) {
    return name + " " + std::to_string(value.size()) + "\n" + value + "\n";
}

std::string Framed(const std::string& payload) {
    return "#gesendet " + std::to_string(payload.size()) + " " + Md5Hex(payload) + "\n" + payload;
}

std::string EarlierOpening(const std::string& number, const std::vector<std::string>& names) {
    std::string payload = Field("beginn", number) + Field("zeit", "1") + Field("betreff", "Alt") +
                          Field("nachricht", "Text") + Field("signatur", "");
    for (const std::string& name : names)
        payload += Field("an", name);
    return Framed(payload);
}

// A send of an earlier version cut short before its end loads as it always
// did: only the recipient after the last outcome, whose request may have
// been out, is "unbekannt". That send went on after a delivered one and
// after one refusal; a second refusal in a row and a reply that never came
// ended it.
TEST_F(SentLogTest, ACutShortSendOfAnEarlierVersionMarksTheRecipientThatMayHaveBeenInFlight) {
    struct Case {
        std::vector<RecipientOutcome> noted;
        std::vector<std::string> loaded;
    };
    using O = RecipientOutcome;
    const std::vector<Case> cases = {
        {{}, {"anna=unbekannt", "bert=nicht gesendet", "carl=nicht gesendet", "dora=nicht gesendet"}},
        {{O::Delivered, O::Refused},
         {"anna=zugestellt", "bert=abgelehnt:Nein", "carl=unbekannt", "dora=nicht gesendet"}},
        {{O::Refused, O::Refused},
         {"anna=abgelehnt:Nein", "bert=abgelehnt:Nein", "carl=nicht gesendet", "dora=nicht gesendet"}},
        {{O::Delivered, O::Unknown},
         {"anna=zugestellt", "bert=unbekannt", "carl=nicht gesendet", "dora=nicht gesendet"}},
        {{O::Refused, O::Delivered, O::Refused},
         {"anna=abgelehnt:Nein", "bert=zugestellt", "carl=abgelehnt:Nein", "dora=unbekannt"}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::string bytes = EarlierOpening("5", {"anna", "bert", "carl", "dora"});
        for (std::size_t i = 0; i < cases[c].noted.size(); ++i)
            bytes +=
                OutcomeEntry("5", i, {"", cases[c].noted[i], cases[c].noted[i] == O::Refused ? "Nein" : ""});
        WriteBytes(kFile, bytes);
        const SentLogLoad loaded = LoadSentLog();
        ASSERT_EQ(loaded.records.size(), 1u) << "case " << c;
        EXPECT_EQ(Outcomes(loaded.records[0]), cases[c].loaded) << "case " << c;
        EXPECT_EQ(loaded.unfinished, std::vector<std::size_t>{0}) << "case " << c;

        // Closed once told, it keeps what it showed.
        ASSERT_TRUE(CloseUnfinishedSends().ok);
        const SentLogLoad closed = LoadSentLog();
        EXPECT_TRUE(closed.unfinished.empty());
        EXPECT_EQ(Outcomes(closed.records[0]), cases[c].loaded) << "case " << c;
    }
}

// An anfrage counts only in a send that says it notes its requests, and
// only when well formed; an opening that names anything but "vermerkt"
// there is no opening this version wrote.
TEST_F(SentLogTest, AnfrageEntriesCountOnlyInASendThatNotesItsRequests) {
    WriteBytes(kFile, EarlierOpening("5", {"anna", "bert"}) +
                          OutcomeEntry("5", 0, {"", RecipientOutcome::Delivered, ""}) + RequestEntry("5", 1) +
                          EndEntry("5"));
    SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(Outcomes(loaded.records[0]),
              (std::vector<std::string>{"anna=zugestellt", "bert=nicht gesendet"}));

    const SentRecord record = Opened(6, {"anna", "bert", "carl"});
    const std::string opening = OpeningEntry("6", record, "");
    // Ended, a send that notes its requests still says who may have it.
    WriteBytes(kFile, opening + RequestEntry("6", 0) +
                          OutcomeEntry("6", 0, {"", RecipientOutcome::Delivered, ""}) + RequestEntry("6", 1) +
                          RequestEntry("6", 7) + EndEntry("6"));
    loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_TRUE(loaded.unfinished.empty());
    EXPECT_EQ(Outcomes(loaded.records[0]),
              (std::vector<std::string>{"anna=zugestellt", "bert=unbekannt", "carl=nicht gesendet"}));

    std::string otherWord = opening.substr(opening.find('\n') + 1);
    otherWord.replace(otherWord.find("vermerkt"), 8, "immerzu");
    const std::string malformed[] = {
        Framed(otherWord),
        Framed(Field("anfrage", "6") + Field("nummer", "x")),
        Framed(Field("anfrage", "6") + Field("nummer", "1") + Field("ergebnis", "zugestellt")),
        Framed(Field("anfrage", "")),
    };
    for (const std::string& entry : malformed) {
        const bool isOpening = entry.find("beginn") != std::string::npos;
        WriteBytes(kFile, (isOpening ? entry : opening + RequestEntry("6", 0) + entry) + EndEntry("6"));
        loaded = LoadSentLog();
        if (isOpening) {
            EXPECT_TRUE(loaded.records.empty());
        } else {
            ASSERT_EQ(loaded.records.size(), 1u);
            EXPECT_EQ(
                Outcomes(loaded.records[0]),
                (std::vector<std::string>{"anna=unbekannt", "bert=nicht gesendet", "carl=nicht gesendet"}));
        }
    }
}

// A rewrite keeps each send with all its entries, finished or not.
TEST_F(SentLogTest, TidyingKeepsEveryStepOfTheSendsItKeeps) {
    std::string seeded;
    for (std::int64_t n = 1; n <= kTidySeeded; ++n)
        seeded += SentLogEntry(Numbered(n));
    WriteBytes(kFile, seeded);
    SentLogRecording finished;
    ASSERT_TRUE(finished.Begin(Opened(kTidySeeded + 1, {"anna", "bert"})).saved.ok);
    auto unfinished = std::make_optional<SentLogRecording>();
    ASSERT_TRUE(unfinished->Begin(Opened(kTidySeeded + 2, {"carl", "dora"})).saved.ok);
    // Interleaved, as two copies of the program would write them.
    Served(finished, 0, RecipientOutcome::Delivered);
    Served(*unfinished, 0, RecipientOutcome::Delivered);
    Served(finished, 1, RecipientOutcome::Refused, "Nein");
    Request(*unfinished, 1);
    ASSERT_TRUE(finished.End().ok);
    // The other copy ended without an end entry, as one that crashed. (While
    // it holds the file open, Windows lets no rewrite take its place.)
    unfinished.reset();

    ASSERT_TRUE(TidySentLog().ok);
    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), kKeptSentLogEntries);
    EXPECT_EQ(loaded.records.front().sentAt,
              kTidySeeded + 3 - static_cast<std::int64_t>(kKeptSentLogEntries));
    EXPECT_EQ(Outcomes(loaded.records[kKeptSentLogEntries - 2]),
              (std::vector<std::string>{"anna=zugestellt", "bert=abgelehnt:Nein"}));
    EXPECT_EQ(Outcomes(loaded.records[kKeptSentLogEntries - 1]),
              (std::vector<std::string>{"carl=zugestellt", "dora=unbekannt"}));
    EXPECT_EQ(loaded.unfinished, std::vector<std::size_t>{kKeptSentLogEntries - 1});
}

// An unfinished send is told once: closing it leaves its outcomes as they
// were, the one possibly in flight too, and it no longer counts as
// unfinished.
TEST_F(SentLogTest, ClosingAnUnfinishedSendKeepsWhatItRecorded) {
    {
        SentLogRecording recording;
        ASSERT_TRUE(recording.Begin(Opened(1, {"anna", "bert", "carl"})).saved.ok);
        Served(recording, 0, RecipientOutcome::Delivered);
        Request(recording, 1);
    } // killed here, as far as the file can tell
    const std::vector<std::string> recorded = {"anna=zugestellt", "bert=unbekannt", "carl=nicht gesendet"};
    SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.unfinished, std::vector<std::size_t>{0});
    EXPECT_EQ(Outcomes(loaded.records[0]), recorded);
    ASSERT_TRUE(CloseUnfinishedSends().ok);
    loaded = LoadSentLog();
    EXPECT_TRUE(loaded.unfinished.empty());
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(Outcomes(loaded.records[0]), recorded);
}

// A send that makes no request after all (no connection, "Abbrechen"
// before the first) leaves the file as it was before it began.
TEST_F(SentLogTest, ASendWithoutARequestLeavesNoTrace) {
    Append(Numbered(1));
    const std::string before = ReadBytes(kFile);
    {
        SentLogRecording recording;
        ASSERT_TRUE(recording.Begin(Opened(2, {"anna"})).saved.ok);
    }
    EXPECT_EQ(ReadBytes(kFile), before);
    EXPECT_EQ(LoadSentLog().records.size(), 1u);
}

// --- A full disk --------------------------------------------------------------------

// The test's folder on a disk of its own, small enough to fill.
class FullDiskTest : public InTempFolder {
  protected:
    void SetUp() override {
        InTempFolder::SetUp();
        disk_.emplace(Folder() / "klein", "256k");
        if (!disk_->Mounted())
            GTEST_SKIP() << disk_->Failure();
        fs::current_path(disk_->Path());
    }
    void TearDown() override {
        fs::current_path(Folder());
        disk_.reset();
        InTempFolder::TearDown();
    }

    void Fill() { ASSERT_TRUE(disk_->Fill()); }
    void Free() { disk_->Free(); }

  private:
    std::optional<test_support::SmallDisk> disk_;
};

// An append that finds the disk full leaves no half entry and says why in
// the user's words; once there is room again, the next one is whole.
TEST_F(FullDiskTest, AFailedAppendPutsTheFileBackAndSaysTheDiskIsFull) {
    Append(Numbered(1));
    const std::string before = ReadBytes(kFile);
    Fill();
    // Larger than what is left of the file's last page, so part of it would fit.
    const std::string message(64 * 1024, 'x');

    const SentLogWrite whole = AppendToSentLog(Numbered(2, message));
    EXPECT_FALSE(whole.saved.ok);
    EXPECT_EQ(whole.saved.reason, "Der Datentr\xE4ger ist voll.");
    EXPECT_EQ(ReadBytes(kFile), before);

    SentLogRecording recording;
    SentRecord opened = Opened(3, {"anna"});
    opened.message = message;
    ASSERT_TRUE(recording.Begin(opened).saved.ok);
    const SaveResult requested = recording.Request(0);
    EXPECT_FALSE(requested.ok);
    EXPECT_EQ(requested.reason, "Der Datentr\xE4ger ist voll.");
    EXPECT_FALSE(recording.Recorded());
    EXPECT_EQ(ReadBytes(kFile), before);

    Free();
    Append(Numbered(4));
    EXPECT_EQ(Describe(LoadSentLog().records), Describe(std::vector<SentRecord>{Numbered(1), Numbered(4)}));
}

// A step of a recording that finds the disk full takes back its own bytes
// and nothing else: every entry before it stays, and tells the send so far.
TEST_F(FullDiskTest, AFailedStepLeavesTheFileAsItWasBeforeTheStep) {
    SentLogRecording recording;
    ASSERT_TRUE(recording.Begin(Opened(1, {"anna", "bert"})).saved.ok);
    Served(recording, 0, RecipientOutcome::Delivered);
    Request(recording, 1);
    const std::string before = ReadBytes(kFile);
    Fill();
    // A server line long enough to pass the room left in the file's page.
    const SaveResult noted = recording.Note(1, {"", RecipientOutcome::Refused, std::string(8000, 'n')});
    EXPECT_FALSE(noted.ok);
    EXPECT_EQ(noted.reason, "Der Datentr\xE4ger ist voll.");
    EXPECT_EQ(ReadBytes(kFile), before);
    const SentLogLoad loaded = LoadSentLog();
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(Outcomes(loaded.records[0]), (std::vector<std::string>{"anna=zugestellt", "bert=unbekannt"}));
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
