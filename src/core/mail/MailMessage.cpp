#include "core/mail/MailMessage.h"

QString receivedDateText(const QDateTime& date)
{
    return date.isValid() ? date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

QString checkOutgoing(const OutgoingMessage& message)
{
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
    return {};
}
