#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// What the e-mail window lists, shows and sends, free of the mail library's types.

// A received message as the folder list shows it: only its envelope and flags, so that a large inbox
// lists quickly; its text is read when it is shown.
struct Envelope
{
    QString uid;        // the server's lasting name for it (IMAP UID, POP3 UIDL, maildir file name)
    QString senderName; // the display name, or the address when the sender gave none
    QString senderAddress;
    QString subject;
    QDateTime date;
    bool unread = false;
};

// What a listing of the inbox read: the envelopes, oldest first, and how many the server said it holds; a
// listing that broke off holds fewer envelopes than that.
struct Listing
{
    std::vector<Envelope> envelopes;
    int total = 0;
    bool isComplete() const { return static_cast<int>(envelopes.size()) == total; }
};

// A received message as the window shows it.
struct MessageBody
{
    QString recipient; // the first recipient's address
    QString senderAddress;
    QString subject;
    QString text;
    QDateTime date;
    QStringList attachments;      // the files its attachments were saved as, in message order
    QStringList attachmentErrors; // why some of them could not be saved, empty when all were
};

// A message to send to one recipient.
struct OutgoingMessage
{
    QString from;
    QString toAddress;
    QString toName;
    QString subject;
    QString text;
    QStringList attachments; // the files that go with it, each under its own name
};

// The date line of a shown message: "2026/12/11 09:30", in local time.
QString receivedDateText(const QDateTime& date);

// Why one of FILES cannot go with a message (it is not a file that can be read), or an empty text.
QString checkAttachments(const QStringList& files);

// Why MESSAGE cannot be sent as it is (a line break in the subject, a name or an address would forge
// header lines; an attachment that is not a readable file), or an empty text.
QString checkOutgoing(const OutgoingMessage& message);
