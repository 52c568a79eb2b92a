// One fellow player in the address book: one table row, one file record.
#pragma once

#include "text/text_operations.h"

namespace morvane {

struct MailGroupEntry {
    Text nickname;
    Text tribe;
    Text note;
};

} // namespace morvane
