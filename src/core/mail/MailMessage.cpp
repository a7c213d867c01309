/*
 * Checks a message before it is sent and formats a received date. Each check gives back the first
 * problem it finds as the text the window shows, or an empty text when there is none.
 */
#include "core/mail/MailMessage.h"

#include <QFileInfo>

QString receivedDateText(const QDateTime& date)
{
    // An invalid date gives an empty line rather than a time.
    return date.isValid() ? date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

QString checkAttachments(const QStringList& files)
{
    for (const QString& path : files) {
        const QFileInfo file(path);
        if (!file.isFile() || !file.isReadable()) {
            return QStringLiteral("The attachment %1 is not a file that can be read. ").arg(path);
        }
    }
    return {};
}

QString checkOutgoing(const OutgoingMessage& message)
{
    // Carriage return and line feed are both looked for, since either one alone could start a new
    // header line.
    const auto hasBreak = [](const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); };
    if (message.from.trimmed().isEmpty()) {
        return QStringLiteral("The From Address cannot be Blank. ");
    }
    if (hasBreak(message.subject)) {
        return QStringLiteral("The Subject cannot hold a line break. ");
    }
    if (hasBreak(message.toAddress) || hasBreak(message.toName) || hasBreak(message.from)) {
        return QStringLiteral("An EMail address or name cannot hold a line break. ");
    }
    return checkAttachments(message.attachments);
}
