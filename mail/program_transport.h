// The program's own transport, as this build has it: from the transport
// module (program_transport_module.cpp) or linked in
// (program_transport_linked.cpp). Private to mail/.
#pragma once

#include "mail/transport.h"
#include "text/text_operations.h"

namespace morvane {

// The transport, obtained on first use and kept for the rest of the run;
// null when there is none, with the reason in `failure`.
Transport* ProgramTransport(Text& failure);

// The transport if ProgramTransport obtained it; null otherwise.
Transport* ObtainedProgramTransport();

} // namespace morvane
