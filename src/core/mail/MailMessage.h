#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the e-mail window lists, shows and sends, free of the mail library's types.

// A received message as the folder list shows it: only its envelope and flags, so that a large inbox
// lists quickly; its text is read when it is shown.
struct Envelope
{
    int number = 0;     // its place in the mailbox, from 1
    QString senderName; // the display name, or the address when the sender gave none
    QString senderAddress;
    QString subject;
    QDateTime date;
    bool unread = false;
};

// A received message as the window shows it.
struct MessageBody
{
    QString recipient; // the first recipient's address
    QString senderAddress;
    QString subject;
    QString text;
    QDateTime date;
    QStringList attachments; // the files its attachments were saved as, in message order
    QString attachmentError; // why one of them could not be saved, empty when all were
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
