#pragma once

#include "core/mail/MailSettings.h"

#include <QStringList>
#include <QUrl>

#include <vmime/vmime.hpp>

#include <atomic>

// Setting up vmime services from our mail settings: the URL's parts, the connection security (TLS from the
// start, STARTTLS that must succeed, or none), certificates verified by CertificateCheck, and a timeout
// handler that also ends a call when the user cancels it.

// Installs vmime's platform handler once.
void initVmime();

// A maildir URL names either a maildir itself (with cur/, new/ and tmp/, as mail servers keep one), which
// vmime reaches as the folder FOLDER of its parent ROOT, or a folder of maildirs whose "inbox" is the inbox
// (FOLDER empty).
struct MaildirPlace
{
    QString root;
    QString folder;
};
MaildirPlace maildirPlace(const QUrl& url);

// The store named by SETTINGS, set up but not connected: its server, user and password (PASSWORD when the URL
// leaves it out), its connection security, the certificate check (the system's authorities, EXTRA and the
// settings' CA file) and the timeout handler watching CANCELLED.
std::shared_ptr<vmime::net::store> storeFor(vmime::net::session& session, const MailSettings& settings,
                                            const QString& password, const QStringList& extraAuthorities,
                                            const std::atomic<bool>& cancelled);
// The transport named by SETTINGS, set up as storeFor() sets up the store.
std::shared_ptr<vmime::net::transport> transportFor(vmime::net::session& session, const MailSettings& settings,
                                                    const QString& password, const QStringList& extraAuthorities,
                                                    const std::atomic<bool>& cancelled);
