// Mail delivery in one include: SendMail with its observer and outcome, the
// server settings and the fixed texts of the send path.
#pragma once

#include "mail/mail_server.h"
#include "mail/network.h"
#include "mail/send_mail.h"
#include "mail/server_messages.h"
