#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <unistd.h>

// The built organiser started as a process of its own on a test's program folder: its executable is linked
// into the folder, where it looks for its database. Killed (SIGKILL) when it goes, unless ended before.
class OrganiserProcess
{
public:
    explicit OrganiserProcess(const QString& folder)
        : m_program(QDir(folder).filePath(QStringLiteral("varnadesk")))
        , m_lockFile(QDir(folder).filePath(QStringLiteral("Tolvamer.lock")))
    {
        const QString built =
            QFileInfo(qEnvironmentVariable("VARNADESK_SETUP")).dir().filePath(QStringLiteral("../src/app/varnadesk"));
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(m_program).constData()) != 0) {
            QFile::copy(built, m_program);
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(m_program, {});
        m_process.waitForStarted();
    }
    ~OrganiserProcess() { kill(); }
    OrganiserProcess(const OrganiserProcess&) = delete;
    OrganiserProcess& operator=(const OrganiserProcess&) = delete;

    qint64 pid() const { return m_process.processId(); }

    // Waits until the organiser holds its file, as the lock file beside it shows; false when it never does.
    bool holdsTheFile()
    {
        const QByteArray mine = QByteArray::number(pid()) + '\n';
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QFile lock(m_lockFile);
            if (lock.open(QIODevice::ReadOnly) && lock.readAll().startsWith(mine)) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    // Ends it at once, as a crash or a kill -9 would: it has no moment to let go of anything itself.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QString m_program;
    QString m_lockFile;
    QProcess m_process;
};
