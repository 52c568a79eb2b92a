#include "app/draft_keeper.h"

#include "app/main_window.h"
#include "app/set_aside_once.h"
#include "storage/data_folder.h"
#include "widgets/widget_text.h"

#include <utility>

namespace morvane {

DraftKeeper::DraftKeeper(MainWindow& window, QObject* parent)
    : QObject(parent), window_(window), path_(PathInWorkingFolder(kDraftFileName)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kDraftDelayMs);
    connect(&quiet_, &QTimer::timeout, this, [this] { Post(FromWindow(), false); });
}

DraftStatus DraftKeeper::Restore() {
    const DraftLoad loaded = LoadDraft(path_);
    switch (loaded.status) {
    case DraftStatus::Read:
        window_.setComposed({QString::fromStdString(loaded.draft.recipients),
                             QString::fromStdString(loaded.draft.subject),
                             WithLfBreaks(QString::fromStdString(loaded.draft.message))});
        // What the window made of it, which is what a save would write.
        settled_ = FromWindow();
        break;
    case DraftStatus::TooLarge:
    case DraftStatus::Undecodable:
        setAside_->store(true);
        break;
    case DraftStatus::None:
        break;
    }
    return loaded.status;
}

void DraftKeeper::WatchEdits() {
    // The first change of a burst starts the wait; changes made during it go
    // with it, so steady typing is saved every interval, not only once it stops.
    connect(&window_, &MainWindow::composedChanged, this, [this] {
        if (!quiet_.isActive())
            quiet_.start();
    });
}

std::optional<SaveResult> DraftKeeper::SaveNow() {
    // After a failed save the texts are not on disk, even if unchanged.
    const Draft texts = FromWindow();
    Post(texts, writer_.LastFailure().has_value());
    writer_.Wait();
    const std::optional<SaveResult> failure = writer_.LastFailure();
    heard_ = posted_;
    Note(failure.value_or(SaveResult{}), false);
    // An empty window has nothing to lose; their failed save (an old file
    // that would not go) is told the ordinary way.
    if (texts.IsEmpty())
        return std::nullopt;
    return failure;
}

void DraftKeeper::Discard() {
    Post({}, true);
    settled_ = FromWindow();
}

void DraftKeeper::SettleNow(const ComposedMessage& composed) {
    quiet_.stop();
    Post(FromComposed(composed), true);
    settled_ = FromWindow();
    writer_.Wait();
    const std::optional<SaveResult> failure = writer_.LastFailure();
    heard_ = posted_;
    Note(failure.value_or(SaveResult{}), true);
}

std::optional<SaveResult> DraftKeeper::TakeNewFailure() {
    return std::exchange(untold_, std::nullopt);
}

Draft DraftKeeper::FromWindow() const {
    return FromComposed(window_.composed());
}

// Every character as typed, in UTF-8 with CR LF breaks.
Draft DraftKeeper::FromComposed(const ComposedMessage& composed) {
    return {composed.recipients.toStdString(), composed.subject.toStdString(),
            WithCrLfBreaks(composed.message).toStdString()};
}

void DraftKeeper::Post(const Draft& draft, bool evenIfSettled) {
    if (draft == settled_ && !evenIfSettled)
        return;
    settled_ = draft;
    const std::uint64_t job = ++posted_;
    writer_.Post([this, job, path = path_, draft, setAside = setAside_]() -> SaveResult {
        SaveResult result = SetAsideOnce(path, *setAside);
        if (result.ok)
            result = SaveDraft(path, draft);
        // Told in the event loop; a keeper gone by then hears nothing.
        QMetaObject::invokeMethod(
            this, [this, job, result] { Saved(job, result); }, Qt::QueuedConnection);
        return result;
    });
}

void DraftKeeper::Saved(std::uint64_t job, const SaveResult& result) {
    if (job <= heard_)
        return;
    heard_ = job;
    Note(result, true);
}

void DraftKeeper::Note(const SaveResult& result, bool tell) {
    if (result.ok) {
        failing_ = false;
        untold_.reset();
        return;
    }
    if (failing_)
        return;
    failing_ = true;
    if (tell)
        emit saveFailed(result);
    else
        untold_ = result;
}

QString UnreadableDraftText(DraftStatus status) {
    const QString file =
        QString::fromLatin1(kDraftFileName.data(), static_cast<qsizetype>(kDraftFileName.size()));
    const QString why = status == DraftStatus::TooLarge
                            ? QStringLiteral("ist zu groß")
                            : QStringLiteral("enthält Zeichen, die kein UTF-8 sind,");
    return QStringLiteral("Der gespeicherte Entwurf (") + file + QStringLiteral(") ") + why +
           QStringLiteral(
               " und wurde nicht gelesen; das Programm beginnt leer.\n"
               "Die Datei bleibt erhalten: sobald ein neuer Entwurf gespeichert wird, wird sie als ") +
           file + QStringLiteral(".unlesbar beiseitegelegt.");
}

QString DraftSaveFailedText(const SaveResult& failure) {
    return QStringLiteral("Der Entwurf konnte nicht gespeichert werden; ein Absturz könnte den Text "
                          "verlieren.\n") +
           ToWidgetText(failure.reason);
}

QString UnsavedDraftText(const SaveResult& failure) {
    Text reason = failure.reason;
    // Some reasons are sentences of their own; one full stop is enough.
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return QStringLiteral("Der Entwurf kann nicht gespeichert werden: ") + ToWidgetText(reason) +
           QLatin1Char('.');
}

} // namespace morvane
