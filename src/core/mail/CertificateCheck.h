#pragma once

#include <QStringList>

#include <vmime/security/cert/certificateVerifier.hpp>

// Decides whether a mail server's certificate chain is trusted, with GnuTLS's own chain verification: every
// signature up to an authority we trust, the dates, the purpose (a TLS server) and SERVER_NAME, the server as
// the URL names it (an IP address such as 127.0.0.1 against the certificate's IP addresses). The authorities
// are the system's, found as GnuTLS finds them or named by SSL_CERT_FILE and SSL_CERT_DIR when either is set,
// and the PEM files EXTRA. vmime asks after the TLS handshake and before a word of the protocol; every failure
// throws the matching vmime certificate exception, which ends the connection before anything is sent.
class CertificateCheck : public vmime::security::cert::certificateVerifier
{
public:
    CertificateCheck(QStringList extraAuthorities, QString serverName);

    // The name vmime hands over is not checked: for an IP address some vmime versions give the name its reverse
    // lookup found, which whoever answers that lookup chooses.
    void verify(std::shared_ptr<vmime::security::cert::certificateChain> chain, const vmime::string&) override;

private:
    QStringList m_extraAuthorities;
    QString m_serverName;
};
