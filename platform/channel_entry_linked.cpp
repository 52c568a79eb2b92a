/*
 * Hands out the channel linked into the program itself; a module path given is refused with null.
 */
#include "platform/channel_entry.h"

#include "platform/single_instance.h"

namespace morvane {

std::unique_ptr<InstanceChannel> LoadChannel(const std::string& given) {
    if (!given.empty())
        return nullptr;
    return std::unique_ptr<InstanceChannel>(morvane_instance_channel_1());
}

std::string ChannelModuleFile() {
    return {};
}

} // namespace morvane
