#include "storage/profile_file.h"

#include "storage/line_file.h"

namespace morvane {

SenderProfile LoadProfile() {
    SenderProfile profile;
    LineFile file;
    if (!file.OpenForReading(kProfileFileName)) {
        return profile;
    }
    // A short file simply reads as empty lines here.
    profile.userId = TrimSpaces(file.ReadLine());
    profile.password = TrimSpaces(file.ReadLine());
    profile.serverNumber = TrimSpaces(file.ReadLine());

    // The writer stores a multi-line signature whole, so it is read back whole.
    Text signature = file.ReadLine();
    while (!file.AtEnd()) {
        signature += kCrLf;
        signature += file.ReadLine();
    }
    profile.signature = TrimSpaces(signature);
    (void)file.CloseFile();
    return profile;
}

SaveResult SaveProfile(const SenderProfile& profile) {
    LineFile file;
    if (SaveResult created = file.CreateForWriting(kProfileFileName, /*ownerOnly=*/true); !created.ok) {
        return created;
    }
    file.WriteText(profile.userId);
    file.WriteText(kCrLf);
    file.WriteText(profile.password);
    file.WriteText(kCrLf);
    file.WriteText(profile.serverNumber);
    file.WriteText(kCrLf);
    file.WriteText(profile.signature);
    return file.CloseFile();
}

} // namespace morvane
