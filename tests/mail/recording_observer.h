// A SendObserver that writes down what SendMail told it, and can stop a send.
#pragma once

#include "mail/send_mail.h"

#include <string>
#include <vector>

namespace morvane {

class RecordingObserver : public SendObserver {
  public:
    // BeforeRecipient answers false for this index (none when negative).
    int cancelAt = -1;
    // "index/count recipient" per BeforeRecipient call.
    std::vector<std::string> announced;
    int betweenCalls = 0;
    int waitingCalls = 0;
    // Waiting answers false from this call on (counted from 1; never when 0).
    int stopWhileWaitingAt = 0;

    bool BeforeRecipient(int index, int count, const Text& recipient) override {
        announced.push_back(std::to_string(index) + "/" + std::to_string(count) + " " + recipient);
        return index != cancelAt;
    }
    void BetweenRecipients() override { ++betweenCalls; }
    bool Waiting() override {
        ++waitingCalls;
        return stopWhileWaitingAt == 0 || waitingCalls < stopWhileWaitingAt;
    }
};

} // namespace morvane
