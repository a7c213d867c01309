// bench_mail FOLDER: listing an inbox of 10,000 messages from a local IMAP server into the e-mail window's
// folder tree, from showing the window to the last node, against vmime fetching the same envelopes and
// flags straight from the server. The benchmark starts its own servers, as the tests do, and keeps its
// mail settings in a temporary program folder; FOLDER is taken like every benchmark's argument, and only the
// main window, which is not built here, would open it.

#include "BenchClock.h"
#include "BenchStart.h"
#include "FakeFrame.h"
#include "MailServers.h"

#include "core/mail/MailSettings.h"
#include "core/state/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/mail/EMail.h"

#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/vmime.hpp>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

namespace {

constexpr int kRuns = 5;
constexpr int kMessages = 10000;

// Shows the window, which signs on and lists the inbox, and waits for the listing; closing signs off.
size_t listInWindow(TEMail1& window)
{
    QEventLoop wait;
    QObject::connect(&window, &TEMail1::mailDone, &wait, &QEventLoop::quit);
    window.show();
    wait.exec();
    const size_t listed = window.envelopes().size();
    window.close();
    return listed;
}

std::shared_ptr<vmime::security::cert::certificateVerifier> trusting(const QString& caFile)
{
    QFile file(caFile);
    file.open(QIODevice::ReadOnly);
    const QByteArray pem = file.readAll();
    auto verifier = vmime::make_shared<vmime::security::cert::defaultCertificateVerifier>();
    verifier->setX509RootCAs({vmime::security::cert::X509Certificate::import(
        reinterpret_cast<const vmime::byte_t*>(pem.constData()), static_cast<size_t>(pem.size()))});
    return verifier;
}

// vmime alone: sign on, open the inbox, fetch every envelope with its flags, sign off.
size_t listRaw(const MailServers& servers)
{
    auto session = vmime::net::session::create();
    auto store = session->getStore(
        vmime::utility::url("imap", "127.0.0.1", static_cast<vmime::port_t>(servers.port(QStringLiteral("imap")))));
    store->setProperty("auth.username", MailServers::user().toStdString());
    store->setProperty("auth.password", MailServers::password().toStdString());
    store->setProperty("options.need-authentication", true);
    store->setProperty("connection.tls", true);
    store->setCertificateVerifier(trusting(servers.caFile()));
    store->connect();
    auto inbox = store->getDefaultFolder();
    inbox->open(vmime::net::folder::MODE_READ_WRITE);
    auto messages = inbox->getMessages(vmime::net::messageSet::byNumber(1, -1));
    inbox->fetchMessages(messages, vmime::net::fetchAttributes(vmime::net::fetchAttributes::ENVELOPE |
                                                               vmime::net::fetchAttributes::FLAGS));
    size_t subjects = 0;
    for (const auto& message : messages) {
        subjects += message->getHeader()->hasField(vmime::fields::SUBJECT) ? 1 : 0;
    }
    inbox->close(false);
    store->disconnect();
    return subjects;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::WindowStart start(argc, argv, "bench_mail");
    if (!start.started()) {
        return 2;
    }
    QTextStream& out = start.out();
    vmime::platform::setHandler<vmime::platforms::posix::posixHandler>();
    MailServers servers;
    if (!servers.error().isEmpty()) {
        out << "the mail servers did not start: " << servers.error() << "\n";
        return 1;
    }
    servers.deliverMany(kMessages);

    // The settings hold the password here only so that no sign-on dialog interrupts the measuring.
    QTemporaryDir programFolder;
    globals().ProgramFolder = programFolder.path();
    QFile settings(programFolder.filePath(kMailSettingsFile));
    settings.open(QIODevice::WriteOnly);
    settings.write((servers.url(QStringLiteral("imap")) + QStringLiteral("\r\n") + servers.url(QStringLiteral("smtp")) +
                    QStringLiteral("\r\n"))
                       .toUtf8());
    settings.close();
    globals().EMailMode = QStringLiteral("R");
    FakeFrame frame(programFolder.path());
    TEMail1 window(frame);
    window.trustCertificateAuthorities({servers.caFile()});

    size_t listed = listInWindow(window); // the server indexes the new mailbox once
    size_t fetched = listRaw(servers);
    const auto [ours, raw] = bench::medianPairMilliseconds(
        kRuns, [&] { listed = listInWindow(window); }, [&] { fetched = listRaw(servers); });
    const int nodes = window.findChild<QTreeWidget*>(QStringLiteral("TreeView1"))->topLevelItem(0)->childCount();
    if (listed != kMessages || fetched != kMessages || nodes != kMessages || !Prompts::shown().isEmpty()) {
        out << "the inbox did not list: " << listed << " envelopes, " << nodes << " nodes, " << fetched
            << " fetched raw " << Prompts::shown().join(u'|') << "\n";
        return 1;
    }
    out << "messages " << listed << "\n";
    out << "list the inbox in the window median " << QString::number(ours, 'f', 1) << " ms\n";
    out << "vmime fetching the envelopes median " << QString::number(raw, 'f', 1) << " ms\n";
    out << "ratio " << QString::number(ours / raw, 'f', 2) << "\n";
    return 0;
}
