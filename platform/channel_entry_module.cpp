/*
 * Gets the channel from a module, the given one or the program's own, by calling the entry found
 * there.
 */
#include "platform/channel_entry.h"

#include "platform/module_loader.h"
#include "platform/single_instance.h"

namespace morvane {

std::unique_ptr<InstanceChannel> LoadChannel(const std::string& given) {
    const LoadedModule module =
        given.empty() ? LoadProgramModule(MORVANE_CHANNEL_MODULE_FILE_NAME, kInstanceChannelEntryName)
                      : LoadModule(given, kInstanceChannelEntryName);
    using Create = InstanceChannel* (*)();
    // Without an entry nothing is called and the result is null.
    return std::unique_ptr<InstanceChannel>(module.entry ? module.EntryAs<Create>()() : nullptr);
}

std::string ChannelModuleFile() {
    return FindModule(MORVANE_CHANNEL_MODULE_FILE_NAME).file.string();
}

} // namespace morvane
