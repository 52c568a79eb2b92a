// "Nachricht wird gesendet": the small modal window shown while a SendJob
// runs. It says whom the send is at ("Sende an Empfänger 7 von 40" and the
// name), with a bar from 0 to the number of recipients that screen readers
// read as a value, and offers "Abbrechen", which Escape and the close box
// answer too; the window itself stays until the job has ended, so that the
// box after it tells what came of the send. It is wide enough for its whole
// title in the title bar.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace morvane {

class SendJob;

class SendProgressDialog final : public QDialog {
    Q_OBJECT

  public:
    // Follows `job`, and closes (accepted) once it has finished; made
    // before this thread's event loop runs again, where the job's signals
    // come from, so that it misses none of them.
    explicit SendProgressDialog(SendJob& job, QWidget* parent = nullptr);

    // A fast server answers a recipient in a fraction of a millisecond, far
    // quicker than anyone reads a label: the labels follow at most this
    // often, and always show the recipient the send waits for.
    static constexpr int kRefreshIntervalMs = 33;
    // Room beside the title for the title bar's buttons and margins, in
    // lines of the window's font.
    static constexpr int kTitleButtonsLines = 6;

  public slots:
    // "Abbrechen", Escape and the close box (QDialog closes through
    // reject()): ask the job to stop. The window stays until it has.
    void reject() override;

  private:
    void noteProgress(int index, int count);
    void showPending();

    SendJob& job_;
    QLabel* stateLabel_;
    QLabel* recipientLabel_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
    QTimer refresh_;
    int pendingIndex_ = -1; // -1: no recipient yet, the connecting text stays
    int pendingCount_ = 0;
    int shownIndex_ = -1;
};

} // namespace morvane
