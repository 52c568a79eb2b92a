// The dialogs: modal windows, each a nested event loop on the toolkit that
// acts on its own window and controls only and drops every other event, so
// the main window does nothing while one is open.
//
//   profile_dialog.h       RunProfileDialog      the sender profile
//   mail_group_dialog.h    RunMailGroupDialog    the address book table
//   entry_editor_dialog.h  RunEntryEditorDialog  one row of that table
//   sent_messages_dialog.h RunSentMessagesDialog the log of sent messages
//
// Their helpers: changed_file_check.h (has the file been changed on disk
// since it was read?), sent_record_texts.h (what the sent messages dialog
// shows of a send).
#pragma once

#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"
#include "dialogs/sent_messages_dialog.h"
