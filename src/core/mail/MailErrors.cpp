/*
 * Turns a failed mail operation into a sentence for the user. A cancelled operation gives the
 * cancellation text; otherwise the exception is rethrown and caught by the most specific type
 * listed, and each vmime failure is mapped to an explanation that, where it can, names the setting
 * to change. The library's text, with the texts of any inner failures chained to it, is added in
 * brackets.
 */
#include "core/mail/MailErrors.h"

#include <vmime/vmime.hpp>

namespace {

// The library's text with the texts of the failures beneath it.
QString detailOf(const vmime::exception& failure)
{
    QString detail = QString::fromStdString(failure.what());
    // other() links a failure to the one beneath it; each inner text is appended after ": ",
    // outermost first.
    for (const vmime::exception* inner = failure.other(); inner; inner = inner->other()) {
        detail += QStringLiteral(": ") + QString::fromStdString(inner->what());
    }
    return detail.trimmed();
}

} // namespace

QString describeMailFailure(const std::exception_ptr& failure, bool cancelled)
{
    if (cancelled) {
        return MailErrors::kCancelled;
    }
    try {
        // The handlers are tried in order, so the server name mismatch is caught before the
        // general certificate failure, and vmime's types before std::exception, each case getting
        // its own advice.
        std::rethrow_exception(failure);
    } catch (const vmime::security::cert::serverIdentityException&) {
        return QStringLiteral("The mail server's certificate could not be verified: it is made out to another "
                              "server name than the URL's, so the connection was refused. Write the server's name "
                              "as its certificate names it in the URL on the Email Settings page of the Options. ");
    } catch (const vmime::security::cert::certificateException& refused) {
        return QStringLiteral("The mail server's certificate could not be verified, so the connection was "
                              "refused (%1). If the server's certificate comes from a certificate authority of "
                              "your own, choose that authority's PEM file as the CA File on the Email Settings "
                              "page of the Options. ")
            .arg(detailOf(refused));
    } catch (const vmime::exceptions::authentication_error&) {
        return MailErrors::kRefused;
    } catch (const vmime::exceptions::authentication_exception&) {
        return MailErrors::kRefused;
    } catch (const vmime::exceptions::socket_exception& unreachable) {
        return QStringLiteral("The mail server cannot be reached (%1). ").arg(detailOf(unreachable));
    } catch (const vmime::exceptions::operation_timed_out&) {
        return QStringLiteral("The mail server stopped answering. ");
    } catch (const vmime::exceptions::tls_exception& insecure) {
        return QStringLiteral("No secure connection could be made to the mail server (%1). ").arg(detailOf(insecure));
    } catch (const vmime::exceptions::command_error& refused) {
        // STARTTLS is the command of SMTP and IMAP, STLS that of POP3; a refusal of either ends
        // the connection before the password is sent.
        if (refused.command() == "STARTTLS" || refused.command() == "STLS") {
            return QStringLiteral("The mail server refused to secure the connection with STARTTLS, so it was ended "
                                  "before the password or any mail was sent. If the server offers SSL/TLS, choose "
                                  "that as its connection security on the Email Settings page of the Options. ");
        }
        return QStringLiteral("The mail service failed (%1). ").arg(detailOf(refused));
    } catch (const vmime::exception& other) {
        return QStringLiteral("The mail service failed (%1). ").arg(detailOf(other));
    } catch (const std::exception& other) {
        // The text of a failure from outside vmime is read as local 8-bit text.
        return QStringLiteral("The mail service failed (%1). ").arg(QString::fromLocal8Bit(other.what()));
    }
}
