// The log of sent messages: every send that made at least one request, kept
// in the working folder as the file sent_messages.log (owner only, 0600),
// each entry checksummed, so that a torn or garbled entry is skipped and
// every other one kept. Three units, each with its promises:
//
//   sent_log_format.h  the entries: their framing, checksum and fields, and
//                      sends put together from them (SentLogEntry; reading
//                      one entry is sent_log_entry.h's, for these units only)
//   sent_log_file.h    the file and its bounds: reading and loading it, the
//                      rewrite that makes room, an unusable file set aside
//                      (LoadSentLog, ParseSentLog, TidySentLog)
//   sent_log_append.h  adding to it, each request on the disk before it
//                      leaves, an append that fails taking back only its own
//                      bytes (AppendToSentLog, SentLogRecording,
//                      CloseUnfinishedSends)
#pragma once

#include "storage/sent_log_append.h"
#include "storage/sent_log_file.h"
#include "storage/sent_log_format.h"
