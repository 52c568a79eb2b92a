/*
 * Carries one short request and its answer over a local socket, with both ends in one class. The
 * listening end works from Qt's event loop: each new connection is checked for its user, then
 * answered once its request is complete. The asking end blocks its caller instead, connecting
 * again until an answer, a failed exchange or the deadline ends it.
 */
#include "platform/instance_channel.h"

#include "platform/local_peer.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <memory>

namespace morvane {
namespace {

// What a later start says, and what the running copy answers.
constexpr QByteArrayView kToFrontRequest = "nach vorn\n";
constexpr QByteArrayView kToFrontAnswer = "ok\n";
// A peer that says nothing useful in this time is dropped.
constexpr int kPeerPatienceMs = 2000;

class LocalSocketChannel final : public InstanceChannel {
  public:
    bool Listen(const QString& name, std::function<void()> toFront) override {
        toFront_ = std::move(toFront);
        server_ = std::make_unique<QLocalServer>();
        // Set before listen, since the options take effect only when the server starts to listen.
        server_->setSocketOptions(ChannelServerOptions());
        if (!server_->listen(name)) {
            server_.reset();
            return false;
        }
        QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                         [this] { TakeConnections(); });
        return true;
    }

    bool AskToFront(const QString& name, QDeadlineTimer deadline) override {
        while (!deadline.hasExpired()) {
            // Each try gets a fresh socket, so nothing of a failed one carries over.
            QLocalSocket socket;
            socket.setSocketOptions(ChannelSocketOptions());
            socket.connectToServer(name);
            if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())) &&
                PeerIsSameUser(socket.socketDescriptor(), ChannelPeer::Server)) {
                socket.write(kToFrontRequest.data(), kToFrontRequest.size());
                QByteArray answer;
                // The answer may come in pieces; a timeout or a closed connection ends the loop
                // with it short, and the result is false.
                while (answer.size() < kToFrontAnswer.size() &&
                       socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                    answer += socket.readAll();
                return answer == kToFrontAnswer;
            }
            QThread::msleep(20);
        }
        return false;
    }

  private:
    void TakeConnections() {
        // One signal may stand for several waiting connections, so all are taken.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            if (!PeerIsSameUser(socket->socketDescriptor(), ChannelPeer::Client)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Answer(*socket); });
            // With the socket as its context, the timer does nothing once the socket is deleted.
            QTimer::singleShot(kPeerPatienceMs, socket, [socket] { socket->abort(); });
        }
    }

    void Answer(QLocalSocket& socket) {
        // With 4 of the request's 10 bytes here, they stay unread until the next readyRead; 12
        // bytes are read, do not match and end the connection.
        if (socket.bytesAvailable() < kToFrontRequest.size())
            return;
        if (socket.readAll() != kToFrontRequest) {
            socket.abort();
            return;
        }
        if (toFront_)
            toFront_();
        socket.write(kToFrontAnswer.data(), kToFrontAnswer.size());
        socket.disconnectFromServer();
    }

    std::unique_ptr<QLocalServer> server_;
    std::function<void()> toFront_;
};

} // namespace
} // namespace morvane

// The caller owns the new object and must delete it; LoadChannel puts it in a unique_ptr.
extern "C" Q_DECL_EXPORT morvane::InstanceChannel* morvane_instance_channel_1() {
    return new morvane::LocalSocketChannel;
}
