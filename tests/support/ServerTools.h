#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>
#include <memory>
#include <vector>

// What the fixtures that start servers on 127.0.0.1 share: free ports, waiting for a server to listen,
// running openssl, writing files the servers' users may read, and server processes that end with the test.
namespace ServerTools {

// Finds COUNT free ports of 127.0.0.1, holding each until all are found so that no two are the same.
inline std::vector<int> freePorts(int count)
{
    std::vector<int> ports;
    std::vector<int> sockets;
    for (int index = 0; index < count; ++index) {
        sockets.push_back(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(sockets.back(), reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(sockets.back(), reinterpret_cast<sockaddr*>(&address), &length);
        ports.push_back(ntohs(address.sin_port));
    }
    for (const int socket : sockets) {
        ::close(socket);
    }
    return ports;
}

inline bool accepts(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

// Waits until every port accepts connections. Servers start in a second or two; the minute allowed is for a
// machine busy with other builds and tests. A server that has ended (a port taken meanwhile) is not waited for.
inline bool waitForPorts(std::initializer_list<int> ports, const QProcess* server = nullptr)
{
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (server && server->state() == QProcess::NotRunning) {
            return false;
        }
        bool all = true;
        for (const int port : ports) {
            all = all && accepts(port);
        }
        if (all) {
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

// Runs PROGRAM to its end; on failure ERROR tells what it said.
inline bool run(const QString& program, const QStringList& arguments, QString& error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

inline constexpr QFile::Permissions kEveryone =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

inline bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = kEveryone)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.setPermissions(permissions);
}

// A server started for a test that then crashes must not outlive it: it ends with the process that started it.
inline std::unique_ptr<QProcess> serverProcess()
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    return process;
}

inline void stop(std::unique_ptr<QProcess>& process)
{
    if (!process || process->state() == QProcess::NotRunning) {
        return;
    }
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(10000);
    }
}

} // namespace ServerTools
