// The socket between copies (instance_channel.h) as this build has it: from
// its module (channel_entry_module.cpp, Linux) or linked in
// (channel_entry_linked.cpp, Windows). Private to platform/.
#pragma once

#include "platform/instance_channel.h"

#include <memory>
#include <string>

namespace morvane {

// The channel from the module `given`, or from the program's own; null when
// it cannot be had, and the copy goes on without it. Linked in, there is no
// module to give.
std::unique_ptr<InstanceChannel> LoadChannel(const std::string& given);

} // namespace morvane
