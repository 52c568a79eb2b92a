#include "dialogs/member_list.h"

#include "storage/mail_group_file.h"
#include "text/name_list.h"
#include "widgets/cp1252.h"

#include <QLocale>

namespace morvane {
namespace {

// Characters shown of an overlong name.
constexpr qsizetype kShownNameLength = 60;

QString Number(std::size_t n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(static_cast<qulonglong>(n));
}

QString Shown(char32_t character) {
    const QString text = QString::fromUcs4(&character, 1);
    if (QChar::isPrint(character) && !QChar::isSpace(character))
        return text;
    return QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
}

// Why the book cannot hold the name; empty when it can.
QString Unholdable(const QString& name) {
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029)
            return QStringLiteral("enthält einen Zeilenumbruch");
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return QStringLiteral("enthält ein Steuerzeichen");
    }
    if (!FitsCp1252(name)) {
        for (const char32_t character : name.toUcs4())
            if (!FitsCp1252(QString::fromUcs4(&character, 1)))
                return QStringLiteral("„%1“ kann nicht gespeichert werden").arg(Shown(character));
    }
    if (name.size() > kLongestMemberName)
        return QStringLiteral("länger als %1 Zeichen").arg(kLongestMemberName);
    return {};
}

// What a row of these cells adds to the file.
std::size_t RecordBytes(std::string_view nickname, std::string_view tribe, std::string_view note) {
    return TrimSpaces(nickname).size() + TrimSpaces(tribe).size() + TrimSpaces(note).size() +
           3 * kCrLf.size();
}

} // namespace

BookRoom::BookRoom(const std::vector<MailGroupEntry>& book) : rows_(book.size()) {
    nicknames_.reserve(book.size());
    for (const MailGroupEntry& row : book) {
        nicknames_.insert(TrimSpaces(row.nickname));
        bytes_ += RecordBytes(row.nickname, row.tribe, row.note);
    }
}

MemberReading ReadMembers(const QString& list, const BookRoom& book, std::string_view tribe) {
    MemberReading reading;
    const std::string utf8 = list.toStdString();
    const std::vector<std::string_view> names = ReadNameList(utf8);
    reading.members.reserve(names.size());
    std::unordered_set<Text> seen;
    std::size_t rows = book.rows();
    std::size_t bytes = book.bytes();
    for (const std::string_view name : names) {
        ListedMember member;
        member.name = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        member.reason = Unholdable(member.name);
        Text nickname = member.reason.isEmpty() ? ToCp1252(member.name) : Text();
        if (!member.reason.isEmpty()) {
            member.state = MemberState::Refused;
        } else if (!seen.insert(nickname).second) {
            member.state = MemberState::Repeated;
        } else if (book.holds(nickname)) {
            member.state = MemberState::InBook;
        } else if (rows >= kMaxMailGroupEntries) {
            member.state = MemberState::Refused;
            member.reason =
                QStringLiteral("kein Platz mehr (höchstens %1 Einträge)").arg(Number(kMaxMailGroupEntries));
        } else if (const std::size_t added = RecordBytes(nickname, tribe, {});
                   bytes + added > kMaxMailGroupFileBytes) {
            member.state = MemberState::Refused;
            member.reason = QStringLiteral("kein Platz mehr (höchstens %1 MiB)")
                                .arg(kMaxMailGroupFileBytes / (1024 * 1024));
        } else {
            ++rows;
            bytes += added;
            reading.added.push_back(std::move(nickname));
        }
        switch (member.state) {
        case MemberState::New:
            break;
        case MemberState::InBook:
            ++reading.inBook;
            break;
        case MemberState::Repeated:
            ++reading.repeated;
            break;
        case MemberState::Refused:
            ++reading.refused;
            break;
        }
        reading.members.push_back(std::move(member));
    }
    return reading;
}

QString MemberSummary(const MemberReading& reading) {
    if (reading.members.empty())
        return QStringLiteral("Die Liste enthält keine Namen.");
    const std::size_t added = reading.added.size();
    QStringList parts;
    if (added == 0)
        parts << QStringLiteral("Keine neuen Namen");
    else if (added == 1)
        parts << QStringLiteral("1 neuer Name");
    else
        parts << QStringLiteral("%1 neue Namen").arg(Number(added));
    const struct {
        int count;
        const char* what;
    } others[] = {{reading.inBook, "schon im Adressbuch"},
                  {reading.repeated, "doppelt in der Liste"},
                  {reading.refused, "nicht aufgenommen"}};
    for (const auto& other : others)
        if (other.count > 0)
            parts << QStringLiteral("%1 %2").arg(Number(static_cast<std::size_t>(other.count)),
                                                 QString::fromUtf8(other.what));
    return parts.join(QStringLiteral(", "));
}

void MemberListModel::setMembers(std::vector<ListedMember> members) {
    beginResetModel();
    members_ = std::move(members);
    endResetModel();
}

int MemberListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(members_.size());
}

QVariant MemberListModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || index.row() < 0 || index.row() >= rowCount())
        return {};
    const ListedMember& member = members_[static_cast<std::size_t>(index.row())];
    QString name = member.name;
    if (name.size() > kShownNameLength)
        name = name.left(kShownNameLength) + QStringLiteral("…");
    switch (member.state) {
    case MemberState::New:
        return name;
    case MemberState::InBook:
        return QStringLiteral("%1 – schon im Adressbuch").arg(name);
    case MemberState::Repeated:
        return QStringLiteral("%1 – doppelt in der Liste").arg(name);
    case MemberState::Refused:
        return QStringLiteral("%1 – nicht aufgenommen: %2").arg(name, member.reason);
    }
    return {};
}

} // namespace morvane
