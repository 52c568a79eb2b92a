// Preloaded into a program under test (LD_PRELOAD) so that the program itself
// stays exactly as shipped. Once the first window and all of its children have
// been painted, it writes one line to standard output and ends the process:
//
//   shown <peak resident set size in KiB> <processor time so far in µs>
//
// With MORVANE_PROBE_DETAIL set in the environment it then writes where the
// resident memory is at that moment, one line per mapping (summed over the
// mappings of one file, "[anon]" for the unnamed ones):
//
//   rss <KiB> <mapping>

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

void WriteMappings() {
    // /proc files claim a size of 0, so read them as a stream.
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps)
        return;
    QMap<QByteArray, long> rss;
    QByteArray mapping;
    char line[4096];
    while (std::fgets(line, sizeof line, smaps)) {
        const QList<QByteArray> fields = QByteArray(line).simplified().split(' ');
        // A mapping's header line starts with its address range.
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
            mapping = fields.size() >= 6 ? fields[5] : QByteArray("[anon]");
        else if (fields.size() == 3 && fields[0] == "Rss:")
            rss[mapping] += fields[1].toLong();
    }
    std::fclose(smaps);
    for (auto it = rss.cbegin(); it != rss.cend(); ++it)
        if (it.value() > 0)
            std::printf("rss %ld %s\n", it.value(), it.key().constData());
}

class FirstFrame : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            painted_ = true;
            // A window paints its children right after itself, in the same
            // pass; a queued call runs once that pass is over.
            QMetaObject::invokeMethod(this, &FirstFrame::Report, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Report() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long micros = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000L +
                            usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
        std::printf("shown %ld %ld\n", usage.ru_maxrss, micros);
        std::fflush(stdout);
        if (qEnvironmentVariableIsSet("MORVANE_PROBE_DETAIL"))
            WriteMappings();
        std::fflush(stdout);
        _exit(0);
    }

    bool painted_ = false;
};

void InstallProbe() {
    QCoreApplication::instance()->installEventFilter(new FirstFrame);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
