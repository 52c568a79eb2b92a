// Local storage: the program's files in the current working directory (the
// profile, the mail groups, the log of sent messages) and the reading and
// saving they are built on. Nothing here talks to the user; loads never fail
// (a missing or damaged file reads as empty, one too large is refused whole
// and says so), saves report failure as a SaveResult and never destroy the
// old file.
//
//   line_reader.h      LineReader: the line rule, over bytes in memory
//   whole_file.h       ReadWholeFile: a file's bytes, never more than a limit
//   save_file.h        SaveFileImage: replace a file whole or not at all
//   profile_file.h     LoadProfile, SaveProfile      (qev_config.cfg)
//   mail_group_file.h  LoadMailGroups, SaveMailGroups (mailgroup.cfg)
//   file_stamp.h       FileStamp: was a file changed since it was read?
//   sent_record.h      SentRecord: one send, its recipients and their outcome
//   sent_log.h         LoadSentLog, AppendToSentLog  (sent_messages.log), the
//                      index of its format, file and append units
//
// The program's own files in the data folder, on the same layer:
//
//   data_folder.h       PathInWorkingFolder, SetFileAside, SyncFolderOf
//   settings_file.h     LoadSettings, SaveSettings     (settings.ini, QSettings)
//   old_settings_file.h LoadOldSettings                (settings.cfg, taken over)
//   draft_file.h        LoadDraft, SaveDraft           (draft.txt)
//   word_list_file.h    LoadWordList, SaveWordList     (personal_words.txt)
//   background_writer.h BackgroundWriter: saves on a thread of their own
#pragma once

#include "storage/background_writer.h"
#include "storage/data_folder.h"
#include "storage/draft_file.h"
#include "storage/file_stamp.h"
#include "storage/line_reader.h"
#include "storage/mail_group_file.h"
#include "storage/old_settings_file.h"
#include "storage/profile_file.h"
#include "storage/save_file.h"
#include "storage/sent_log.h"
#include "storage/sent_record.h"
#include "storage/settings_file.h"
#include "storage/whole_file.h"
#include "storage/word_list_file.h"
