#pragma once

#include <QStringList>
#include <QUrl>

#include <vmime/vmime.hpp>

#include <atomic>

// Setting up vmime services from our mail URLs: the URL's parts, TLS with verified certificates, and a
// timeout handler that also ends a call when the user cancels it.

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

// The vmime URL for a mail URL; a maildir URL names a folder on this machine.
vmime::utility::url vmimeUrl(const QUrl& url);

// Sets the service's server, user, password (PASSWORD when the URL leaves it out), STARTTLS and the
// certificate verifier (the system's authorities and EXTRA), and the timeout handler watching CANCELLED.
void configureService(vmime::net::service& service, const QUrl& url, const QString& password,
                      const QStringList& extraAuthorities, const std::atomic<bool>& cancelled);
