// The address book's model and its sorting, apart from the dialog: texts
// cross to the widgets' Unicode and back, and removing rows in many runs
// (one reset) leaves the same rows as in few (one removal per run).
#include "dialogs/mail_group_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>

namespace morvane {
namespace {

// "n0", "n1", ...: appended, as GCC 12 wrongly warns -Wrestrict on a literal
// plus a temporary string in optimised builds.
std::string Name(int i) {
    std::string name = "n";
    name += std::to_string(i);
    return name;
}

std::vector<MailGroupEntry> Numbered(int count) {
    std::vector<MailGroupEntry> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({Name(i), "", ""});
    return rows;
}

TEST(MailGroupModelTest, ShowsCp1252CellsAsUnicodeAndTakesWidgetTextBack) {
    MailGroupModel model({{"\xC4nne", "B\xE4r", "a\r\nb"}});
    EXPECT_EQ(model.index(0, MailGroupModel::NicknameColumn).data().toString(), QString::fromUtf8("Änne"));
    EXPECT_EQ(model.index(0, MailGroupModel::NoteColumn).data().toString(), QStringLiteral("a\nb"));
    QSignalSpy changed(&model, &MailGroupModel::dataChanged);
    // The same text again is no change.
    EXPECT_TRUE(model.setData(model.index(0, MailGroupModel::TribeColumn), QString::fromUtf8("Bär")));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(model.setData(model.index(0, MailGroupModel::TribeColumn), QString::fromUtf8("Łoś")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.entry(0)->tribe, "&#321;o&#347;");
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
}

struct RemovalCase {
    const char* name;
    int rows;
    int every; // every n-th row is removed
};

void PrintTo(const RemovalCase& c, std::ostream* out) {
    *out << c.name;
}

class RemovalTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemovalTest, LeavesExactlyTheOtherRowsInTheirOrder) {
    const RemovalCase& c = GetParam();
    MailGroupModel model(Numbered(c.rows));
    std::vector<int> removed;
    std::vector<std::string> kept;
    for (int row = c.rows - 1; row >= 0; --row)
        if (row % c.every == 0)
            removed.push_back(row);
    for (int row = 0; row < c.rows; ++row)
        if (row % c.every != 0)
            kept.push_back(Name(row));
    removed.push_back(-1);
    removed.push_back(c.rows); // neither names a row
    removed.push_back(0);      // twice
    model.removeEntries(removed);
    std::vector<std::string> left;
    for (const MailGroupEntry& entry : model.entries())
        left.push_back(entry.nickname);
    EXPECT_EQ(left, kept);
    EXPECT_EQ(model.rowCount(), static_cast<int>(kept.size()));
}

INSTANTIATE_TEST_SUITE_P(Runs, RemovalTest,
                         ::testing::Values(RemovalCase{"FewRuns", 30, 3}, RemovalCase{"ManyRuns", 1000, 2},
                                           RemovalCase{"EveryRow", 100, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MailGroupSortModelTest, SortsCaseInsensitivelyInGermanOrderAndSaysWhenTheOrderChanged) {
    MailGroupModel model({{"Zoe", "", ""}, {"\xE4rger", "", ""}, {"Anton", "", ""}, {"anton", "", ""}});
    MailGroupSortModel sorted;
    sorted.setSourceModel(&model);
    QSignalSpy orderChanged(&sorted, &MailGroupSortModel::orderChanged);
    sorted.sort(MailGroupModel::NicknameColumn, Qt::AscendingOrder);
    std::vector<QString> shown;
    for (int row = 0; row < sorted.rowCount(); ++row)
        shown.push_back(sorted.index(row, 0).data().toString());
    EXPECT_EQ(shown, (std::vector<QString>{"Anton", "anton", QString::fromUtf8("ärger"), "Zoe"}));
    EXPECT_EQ(orderChanged.count(), 1);
    sorted.sort(MailGroupModel::NicknameColumn, Qt::AscendingOrder);
    EXPECT_EQ(orderChanged.count(), 1);
}

// By tribe, one tribe's rows go by nickname in German order, also when the
// tribes go the other way round; rows alike in both keep the order they
// were shown in, and so do rows with equal notes.
TEST(MailGroupSortModelTest, ByTribeTheNamesOfATribeGoUpAndRowsAlikeKeepTheirOrder) {
    MailGroupModel model({{"Zoe", "Wolf", "1"},
                          {"\xC4nne", "B\xE4r", "2"},
                          {"anton", "wolf", "3"},
                          {"Anton", "Wolf", "4"},
                          {"bo", "Adler", "5"},
                          {"anton", "wolf", "6"}});
    MailGroupSortModel sorted;
    sorted.setSourceModel(&model);
    const auto notesShown = [&sorted] {
        std::string notes;
        for (int row = 0; row < sorted.rowCount(); ++row)
            notes += sorted.index(row, MailGroupModel::NoteColumn).data().toString().toStdString();
        return notes;
    };
    sorted.sort(MailGroupModel::TribeColumn, Qt::AscendingOrder);
    EXPECT_EQ(notesShown(), "523461");
    sorted.sort(MailGroupModel::TribeColumn, Qt::DescendingOrder);
    EXPECT_EQ(notesShown(), "346125");
    model.setEntry(0, {"Zoe", "Wolf", "x"});
    model.setEntry(4, {"bo", "Adler", "x"});
    sorted.sort(MailGroupModel::NoteColumn, Qt::AscendingOrder);
    EXPECT_EQ(notesShown(), "2346xx");
}

} // namespace
} // namespace morvane
