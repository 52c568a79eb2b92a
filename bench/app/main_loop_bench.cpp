// Measures one pass of the main loop (handle an event the loop ignores, then
// the send-button rule) with a message of one megabyte in the window, which
// is what every key press, mouse move and repaint costs. For comparison it
// also times reading the whole message once, which a rule that copied the
// texts would pay on every pass.
//
//   main_loop_bench [passes]

#include "app/main_window.h"
#include "app/program.h"
#include "platform/toolkit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100'000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    morvane::Program program;
    if (!morvane::StartProgram(program))
        return 1;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    morvane::Text message;
    while (message.size() < 1024 * 1024)
        message += "Eine Zeile der Rundmail an den ganzen Stamm, mit \xE4, \xF6 und \xFC.\r\n";
    morvane::SetText(morvane::kMessageArea, message);
    morvane::SetText(morvane::kRecipientField, "Anna;Bert");
    morvane::SetText(morvane::kSubjectField, "Treffen");

    const morvane::Event ignored{};
    QElapsedTimer clock;
    clock.start();
    for (int pass = 0; pass < passes; ++pass)
        morvane::HandleMainEvent(program, ignored);
    const double passNanos = static_cast<double>(clock.nsecsElapsed()) / passes;

    const int reads = 20;
    clock.restart();
    size_t total = 0;
    for (int read = 0; read < reads; ++read)
        total += morvane::GetText(morvane::kMessageArea).size();
    const double readNanos = static_cast<double>(clock.nsecsElapsed()) / reads;

    std::printf("message %zu bytes\n", total / reads);
    std::printf("one main-loop pass:        %10.0f ns (%d passes)\n", passNanos, passes);
    std::printf("reading the whole message: %10.0f ns (what a copying rule would add per pass)\n", readNanos);
    morvane::ShutdownProgram();
    return 0;
}
