// A SendObserver that writes down what SendMail told it, and can stop a send.
#pragma once

#include "mail/send_mail.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

class RecordingObserver : public SendObserver {
  public:
    // BeforeRecipient answers false for this index (none when negative).
    int cancelAt = -1;
    // "index/count recipient" per BeforeRecipient call, and when it came.
    std::vector<std::string> announced;
    std::vector<std::chrono::steady_clock::time_point> announcedAt;
    // The index of each ReplyRead call, in order.
    std::vector<int> repliesRead;
    int waitingCalls = 0;
    // Waiting answers false from its stopAfterWaits-th call while the
    // recipient of this index is in hand on (none when negative): counted
    // from that recipient's start, so a slow earlier reply moves nothing.
    int stopWhileWaitingFor = -1;
    int stopAfterWaits = 1;
    // When Waiting first answered false.
    std::optional<std::chrono::steady_clock::time_point> stoppedAt;

    bool BeforeRecipient(int index, int count, const Text& recipient) override {
        announced.push_back(std::to_string(index) + "/" + std::to_string(count) + " " + recipient);
        announcedAt.push_back(std::chrono::steady_clock::now());
        current_ = index;
        waitsForCurrent_ = 0;
        return index != cancelAt;
    }
    void ReplyRead(int index, const RecipientReply&) override { repliesRead.push_back(index); }
    bool Waiting() override {
        ++waitingCalls;
        if (stoppedAt)
            return false;
        if (current_ == stopWhileWaitingFor && ++waitsForCurrent_ >= stopAfterWaits) {
            stoppedAt = std::chrono::steady_clock::now();
            return false;
        }
        return true;
    }

  private:
    int current_ = -1;
    int waitsForCurrent_ = 0;
};

} // namespace morvane
