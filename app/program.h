// The program's spine: start-up, the main event loop and shutdown.
//
// The program owns one sender profile and one set of tag counters for the
// whole run; every handler gets them from here.
#pragma once

#include "app/compose_toolbar.h"
#include "app/draft_keeper.h"
#include "app/spell_checking.h"
#include "mail/mail_server.h"
#include "platform/toolkit.h"
#include "storage/file_stamp.h"
#include "storage/sender_profile.h"
#include "storage/sent_message.h"
#include "storage/settings_file.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

struct Program {
    SenderProfile profile;
    FileStamp profileOnDisk; // the profile file as last read or written
    ComposeTagState tags;
    MailServer server; // where "Absenden" delivers

    // Where the German spelling dictionary is looked for, in order.
    std::vector<std::string> dictionaryFolders = StandardDictionaryFolders();
    ProgramSettings settings; // as the settings file holds them
    SpellingState spelling;
    std::unique_ptr<DraftKeeper> draft; // made by StartProgram
    // The message the next "Absenden" continues, after "Rest eintragen".
    std::optional<SentMessageLink> continued;
};

// Starts the toolkit, loads the profile from the working folder, opens the
// main window and offers the mail group file's nicknames in its recipient
// field; then gives the window its last size, starts spell checking and
// puts the draft back into the compose fields. False when the main window
// cannot be opened.
bool StartProgram(Program& program);

// Handles one event of the main loop. False when the loop ends (a close
// request, which first keeps the draft and the window's size, and asks
// whether to close anyway while the draft cannot be saved); otherwise the
// send-button rule has been applied.
bool HandleMainEvent(Program& program, const Event& event);

// Waits for events and handles them until a close request.
void RunMainLoop(Program& program);

// Closes every window, frees the images and releases the toolkit.
void ShutdownProgram();

// All of the above, as the folder's one running copy: a start in a folder
// where a copy runs already brings that copy's window to the front instead
// and ends. One that cannot reach that copy, or cannot lock the folder at
// all, says so in a box and ends. The process's exit code: 0, or 1 after
// such a box.
int RunProgram();

} // namespace morvane
