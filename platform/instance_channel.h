// The local socket between copies of the program in one folder. On Linux it
// lives in a module of its own (instance_channel.cpp, built as
// morvane-instance-channel.so, beside the transport module),
// which single_instance.cpp loads only when the socket is needed: the module
// links Qt Network, and with it the Kerberos and proxy libraries, whose
// loading would cost every start of the program time and memory before its
// window shows. On Windows, where the program is one static file, it is
// linked in. Private to platform/.
#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <functional>

namespace morvane {

class InstanceChannel {
  public:
    virtual ~InstanceChannel() = default;

    // Listens under `name` (in Linux's abstract namespace; a named pipe on
    // Windows); each later start that asks calls `toFront` from Qt's event
    // loop. Only a peer of the same user is answered (local_peer.h), and
    // only the one request.
    virtual bool Listen(const QString& name, std::function<void()> toFront) = 0;

    // Asks the copy listening under `name` to bring its window to the front;
    // tries to connect again until the deadline (the copy may not listen
    // yet). True when it answered.
    virtual bool AskToFront(const QString& name, QDeadlineTimer deadline) = 0;
};

} // namespace morvane

namespace morvane {

// The one symbol the module exports: a function without arguments that
// returns a new channel. Program and module are built together from this
// header; the name carries its version, so a module built against another
// version of it is not taken.
inline constexpr const char* kInstanceChannelEntryName = "morvane_instance_channel_1";

} // namespace morvane

extern "C" morvane::InstanceChannel* morvane_instance_channel_1();
