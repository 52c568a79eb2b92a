// A RecordingObserver that stops the send at its n-th wait slice, as the
// "Abbrechen" button does, and notes when: the time from there to SendMail's
// return is what the button promises to keep short.
#pragma once

#include "tests/mail/recording_observer.h"

#include <chrono>
#include <optional>

namespace morvane {

class StoppingObserver : public RecordingObserver {
  public:
    explicit StoppingObserver(int stopAt) { stopWhileWaitingAt = stopAt; }

    bool Waiting() override {
        const bool goOn = RecordingObserver::Waiting();
        if (!goOn && !stoppedAt)
            stoppedAt = std::chrono::steady_clock::now();
        return goOn;
    }

    std::optional<std::chrono::steady_clock::time_point> stoppedAt;
};

} // namespace morvane
