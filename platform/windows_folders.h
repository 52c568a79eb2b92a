// The user's own folders on Windows, as the system names them (never from an
// environment variable such as APPDATA, which whoever starts a program sets
// as they please), and a folder only this user may enter. Windows only;
// private to platform/.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <shlobj.h>

namespace morvane {

// The known folder `id` (FOLDERID_RoamingAppData, FOLDERID_LocalAppData) of
// this user; none when the system does not say.
std::optional<std::filesystem::path> KnownFolder(const KNOWNFOLDERID& id);

// Makes the folder `path` (its parent must exist) with rights for this user
// alone, none inherited from above: in the user's profile, SYSTEM and the
// administrators could read it otherwise. A folder that is there already is
// left with the rights it has. Empty on success, else the system's reason.
std::wstring MakePrivateFolder(const std::filesystem::path& path);

// The system's text for the error `code` (GetLastError), one line.
std::wstring SystemMessage(unsigned long code);

} // namespace morvane
