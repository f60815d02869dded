// A real HTTP server on 127.0.0.1 for tests: it answers every request with one canned response,
// at once, after a delay, or trickled a byte at a time, and remembers what was asked.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace scrubline::testing {

struct CannedResponse
{
    int status = 200;
    // Left out of the answer when empty.
    QByteArray contentType = "application/json";
    QByteArray body;
    // Wait this long before answering at all.
    int delayMs = 0;
    // Send the head at once, then the body one byte per interval.
    int dripMs = 0;
    // Without Content-Length the body ends when the connection closes.
    bool sendLength = true;
};

class HttpTestServer
{
public:
    HttpTestServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    std::string baseUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort());
    }

    void respond(CannedResponse response) { m_response = std::move(response); }
    int requests() const { return m_requests; }
    // Answers written out whole and their connections closed.
    int answersSent() const { return *m_answered; }
    // Connections that ended, from either side.
    int connectionsClosed() const { return *m_closed; }
    // The request line of the last request ("GET /path?query HTTP/1.1").
    QByteArray lastRequestLine() const { return m_lastRequestLine; }

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, closed = m_closed] {
            ++*closed;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            ++m_requests;
            m_lastRequestLine = buffer->left(buffer->indexOf("\r\n"));
            buffer->clear();
            const CannedResponse response = m_response;
            QPointer<QTcpSocket> guarded = socket;
            QTimer::singleShot(response.delayMs, socket,
                               [guarded, response, answered = m_answered] {
                                   if (guarded)
                                       answer(guarded, response, answered);
                               });
        });
    }

    static QByteArray head(const CannedResponse &r)
    {
        QByteArray h = "HTTP/1.1 " + QByteArray::number(r.status) + " Canned\r\n";
        if (!r.contentType.isEmpty())
            h += "Content-Type: " + r.contentType + "\r\n";
        if (r.sendLength)
            h += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        return h + "Connection: close\r\n\r\n";
    }

    static void answer(QTcpSocket *socket, const CannedResponse &r, std::shared_ptr<int> answered)
    {
        socket->write(head(r));
        if (r.dripMs <= 0) {
            socket->write(r.body);
            socket->disconnectFromHost();
            ++*answered;
            return;
        }
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket,
                         [socket, timer, sent, body = r.body, answered] {
                             if (*sent >= body.size()) {
                                 timer->stop();
                                 socket->disconnectFromHost();
                                 ++*answered;
                                 return;
                             }
                             socket->write(body.mid((*sent)++, 1));
                         });
        timer->start(r.dripMs);
    }

    QTcpServer m_server;
    CannedResponse m_response;
    int m_requests = 0;
    std::shared_ptr<int> m_answered = std::make_shared<int>(0);
    std::shared_ptr<int> m_closed = std::make_shared<int>(0);
    QByteArray m_lastRequestLine;
};

} // namespace scrubline::testing
