#include "core/mail/MailErrors.h"

#include "core/mail/MailService.h"

#include <vmime/vmime.hpp>

namespace {

// The library's text with the texts of the failures beneath it.
QString detailOf(const vmime::exception& failure)
{
    QString detail = QString::fromStdString(failure.what());
    for (const vmime::exception* inner = failure.other(); inner; inner = inner->other()) {
        detail += QStringLiteral(": ") + QString::fromStdString(inner->what());
    }
    return detail.trimmed();
}

} // namespace

QString describeMailFailure(const std::exception_ptr& failure, bool cancelled)
{
    if (cancelled) {
        return MailService::kCancelled;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const vmime::security::cert::certificateException& refused) {
        return QStringLiteral("The mail server's certificate could not be verified, so the connection was "
                              "refused (%1). ")
            .arg(detailOf(refused));
    } catch (const vmime::exceptions::authentication_error&) {
        return MailService::kRefused;
    } catch (const vmime::exceptions::authentication_exception&) {
        return MailService::kRefused;
    } catch (const vmime::exceptions::socket_exception& unreachable) {
        return QStringLiteral("The mail server cannot be reached (%1). ").arg(detailOf(unreachable));
    } catch (const vmime::exceptions::operation_timed_out&) {
        return QStringLiteral("The mail server stopped answering. ");
    } catch (const vmime::exceptions::tls_exception& insecure) {
        return QStringLiteral("No secure connection could be made to the mail server (%1). ").arg(detailOf(insecure));
    } catch (const vmime::exception& other) {
        return QStringLiteral("The mail service failed (%1). ").arg(detailOf(other));
    } catch (const std::exception& other) {
        return QStringLiteral("The mail service failed (%1). ").arg(QString::fromLocal8Bit(other.what()));
    }
}
