#include "core/mail/VmimeMessages.h"

#include <QFile>
#include <QFileInfo>

#include <sstream>

namespace {

const vmime::charset kUtf8(vmime::charsets::UTF_8);

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// BYTES in CHARSET as text. A charset the converter does not know must not hide the message: its bytes are
// then shown as Latin-1, which keeps every plain letter readable.
QString convertedText(const std::string& bytes, const vmime::charset& charset)
{
    try {
        std::string converted;
        vmime::charset::convert(bytes, converted, charset, kUtf8);
        return fromUtf8(converted);
    } catch (const vmime::exceptions::charset_conv_error&) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
}

// Words without a declared charset that hold 8-bit bytes are taken as UTF-8, as mail programs now send them.
QString textOf(const vmime::text& text)
{
    QString converted;
    for (size_t index = 0; index < text.getWordCount(); ++index) {
        const auto word = text.getWordAt(index);
        if (word->getCharset() == vmime::charset(vmime::charsets::US_ASCII)) {
            converted += fromUtf8(word->getBuffer());
        } else {
            converted += convertedText(word->getBuffer(), word->getCharset());
        }
    }
    return converted;
}

// TEXT for a header: plain ASCII as it is, anything else as one run of RFC 2047 encoded words with the
// blanks inside them, which every reader decodes exactly. Cut into words (text::createFromString), vmime folds a
// long header after a plain word's blank and adds a blank of its own: standard readers then show two.
vmime::text headerText(const QString& text)
{
    const std::string bytes = text.toStdString();
    const bool plain = vmime::utility::stringUtils::is7bit(bytes);
    return vmime::text(vmime::word(bytes, plain ? vmime::charset(vmime::charsets::US_ASCII) : kUtf8));
}

// vmime writes the headers raw in UTF-8 when the SMTP server offers SMTPUTF8, and then drops the blank after
// every word that is not plain ASCII ("Grüßeaus München"); many mail programs cannot read raw headers either.
// This message always writes its headers as RFC 2047 encoded words, whatever the server offers.
class EncodedHeadersMessage : public vmime::message
{
protected:
    void generateImpl(const vmime::generationContext& context, vmime::utility::outputStream& out,
                      const size_t lineStart, size_t* lineEnd) const override
    {
        vmime::generationContext encoded(context);
        encoded.setInternationalizedEmailSupport(false);
        vmime::message::generateImpl(encoded, out, lineStart, lineEnd);
    }
};

// The recipient as the To header names it; a display name that only repeats the address is left out.
vmime::mailbox recipientOf(const OutgoingMessage& outgoing)
{
    const QString address = outgoing.toAddress.trimmed();
    const vmime::emailAddress email(address.toStdString());
    if (outgoing.toName.trimmed() == address) {
        return vmime::mailbox(email);
    }
    return vmime::mailbox(headerText(outgoing.toName), email);
}

QDateTime dateOf(const vmime::datetime& date)
{
    const QDateTime local(QDate(date.getYear(), date.getMonth(), date.getDay()),
                          QTime(date.getHour(), date.getMinute(), date.getSecond()), Qt::OffsetFromUTC,
                          date.getZone() * 60);
    return local.toUTC();
}

QDateTime dateIn(const vmime::header& header)
{
    if (!header.hasField(vmime::fields::DATE)) {
        return {};
    }
    return dateOf(*header.Date()->getValue<vmime::datetime>());
}

std::shared_ptr<const vmime::mailbox> senderIn(const vmime::header& header)
{
    if (!header.hasField(vmime::fields::FROM)) {
        return nullptr;
    }
    return header.From()->getValue<vmime::mailbox>();
}

QString subjectIn(const vmime::header& header)
{
    if (!header.hasField(vmime::fields::SUBJECT)) {
        return {};
    }
    return textOf(*header.Subject()->getValue<vmime::text>());
}

QString firstRecipientIn(const vmime::header& header)
{
    if (!header.hasField(vmime::fields::TO)) {
        return {};
    }
    const auto mailboxes = header.To()->getValue<vmime::addressList>()->toMailboxList();
    if (mailboxes->isEmpty()) {
        return {};
    }
    return fromUtf8(mailboxes->getMailboxAt(0)->getEmail().toString());
}

QString decoded(const vmime::contentHandler& content, const vmime::charset& charset)
{
    std::ostringstream bytes;
    vmime::utility::outputStreamAdapter out(bytes);
    content.extract(out);
    return convertedText(bytes.str(), charset);
}

// The first plain text part, else the plain version of the first HTML part.
QString plainTextOf(const std::shared_ptr<const vmime::message>& message)
{
    const vmime::messageParser parser(message);
    QString html;
    for (size_t index = 0; index < parser.getTextPartCount(); ++index) {
        const auto part = parser.getTextPartAt(index);
        if (part->getType() == vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN)) {
            return decoded(*part->getText(), part->getCharset());
        }
        const auto htmlPart = vmime::dynamicCast<const vmime::htmlTextPart>(part);
        if (htmlPart && html.isEmpty()) {
            html = decoded(*htmlPart->getPlainText(), htmlPart->getCharset());
        }
    }
    return html;
}

// A zip file travels as one; other files as plain bytes, which the receiving program looks at by their name.
vmime::mediaType typeOf(const QString& path)
{
    if (path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)) {
        return vmime::mediaType(vmime::mediaTypes::APPLICATION, "zip");
    }
    return vmime::mediaType(vmime::mediaTypes::APPLICATION, vmime::mediaTypes::APPLICATION_OCTET_STREAM);
}

// The file at PATH, read as the message is written out, named by its own name without the folder.
std::shared_ptr<vmime::attachment> fileAttachmentOf(const QString& path)
{
    auto attachment = vmime::make_shared<vmime::fileAttachment>(QFile::encodeName(path).toStdString(), typeOf(path));
    attachment->getFileInfo().setFilename(vmime::word(QFileInfo(path).fileName().toStdString(), kUtf8));
    return attachment;
}

} // namespace

Envelope envelopeOf(const vmime::net::message& message, bool flagsKnown)
{
    Envelope envelope;
    envelope.uid = QString::fromStdString(message.getUID());
    const auto header = message.getHeader();
    if (const auto sender = senderIn(*header)) {
        envelope.senderAddress = fromUtf8(sender->getEmail().toString());
        envelope.senderName = textOf(sender->getName());
    }
    if (envelope.senderName.isEmpty()) {
        envelope.senderName = envelope.senderAddress;
    }
    envelope.subject = subjectIn(*header);
    envelope.date = dateIn(*header);
    envelope.unread = !flagsKnown || !(message.getFlags() & vmime::net::message::FLAG_SEEN);
    return envelope;
}

MessageBody bodyOf(const std::shared_ptr<const vmime::message>& message)
{
    MessageBody body;
    const auto header = message->getHeader();
    if (const auto sender = senderIn(*header)) {
        body.senderAddress = fromUtf8(sender->getEmail().toString());
    }
    body.recipient = firstRecipientIn(*header);
    body.subject = subjectIn(*header);
    body.date = dateIn(*header);
    // Servers differ in the line ends they leave at the end; the window shows none.
    body.text = plainTextOf(message);
    while (body.text.endsWith(u'\n') || body.text.endsWith(u'\r')) {
        body.text.chop(1);
    }
    return body;
}

std::shared_ptr<vmime::message> buildMessage(const OutgoingMessage& outgoing)
{
    vmime::messageBuilder builder;
    builder.setExpeditor(vmime::mailbox(vmime::emailAddress(outgoing.from.trimmed().toStdString())));
    builder.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>(recipientOf(outgoing)));
    builder.setSubject(headerText(outgoing.subject));
    builder.getTextPart()->setCharset(kUtf8);
    // The library ends the body with a line end of its own.
    QString text = outgoing.text;
    if (text.endsWith(QStringLiteral("\r\n"))) {
        text.chop(2);
    }
    builder.getTextPart()->setText(vmime::make_shared<vmime::stringContentHandler>(text.toStdString()));
    for (const QString& path : outgoing.attachments) {
        builder.appendAttachment(fileAttachmentOf(path));
    }
    auto message = vmime::make_shared<EncodedHeadersMessage>();
    message->copyFrom(*builder.construct());
    message->getHeader()->Date()->setValue(vmime::datetime::now());
    return message;
}

std::vector<AttachedFile> attachedFilesOf(const std::shared_ptr<const vmime::message>& message)
{
    std::vector<AttachedFile> files;
    const vmime::messageParser parser(message);
    for (const auto& attachment : parser.getAttachmentList()) {
        std::ostringstream bytes;
        vmime::utility::outputStreamAdapter out(bytes);
        attachment->getData()->extract(out);
        const std::string decoded = bytes.str();
        files.push_back({fromUtf8(attachment->getName().getConvertedText(kUtf8)),
                         QByteArray(decoded.data(), static_cast<qsizetype>(decoded.size()))});
    }
    return files;
}
