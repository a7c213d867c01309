#include "core/mail/CertificateCheck.h"

#include <vmime/security/cert/certificateExpiredException.hpp>
#include <vmime/security/cert/certificateNotYetValidException.hpp>

#include <QFile>

#include <gnutls/x509.h>

#include <vector>

namespace cert = vmime::security::cert;

namespace {

// A GnuTLS trust list, freed with the authorities it holds.
class TrustList
{
public:
    TrustList() { gnutls_x509_trust_list_init(&m_list, 0); }
    ~TrustList() { gnutls_x509_trust_list_deinit(m_list, 1); }
    TrustList(const TrustList&) = delete;
    TrustList& operator=(const TrustList&) = delete;
    gnutls_x509_trust_list_t get() const { return m_list; }

private:
    gnutls_x509_trust_list_t m_list = nullptr;
};

// The chain's certificates as GnuTLS reads them, server's first.
class GnutlsChain
{
public:
    explicit GnutlsChain(cert::certificateChain& chain)
    {
        for (size_t index = 0; index < chain.getCount(); ++index) {
            add(*chain.getAt(index));
        }
    }
    ~GnutlsChain()
    {
        for (gnutls_x509_crt_t certificate : m_certificates) {
            gnutls_x509_crt_deinit(certificate);
        }
    }
    GnutlsChain(const GnutlsChain&) = delete;
    GnutlsChain& operator=(const GnutlsChain&) = delete;
    gnutls_x509_crt_t* data() { return m_certificates.data(); }
    unsigned size() const { return static_cast<unsigned>(m_certificates.size()); }

private:
    void add(const cert::certificate& certificate)
    {
        if (certificate.getType() != "X.509") {
            throw cert::unsupportedCertificateTypeException(certificate.getType());
        }
        vmime::byteArray der = certificate.getEncoded();
        gnutls_x509_crt_t read = nullptr;
        gnutls_x509_crt_init(&read);
        const gnutls_datum_t datum{der.data(), static_cast<unsigned>(der.size())};
        if (gnutls_x509_crt_import(read, &datum, GNUTLS_X509_FMT_DER) < 0) {
            gnutls_x509_crt_deinit(read);
            throw cert::certificateNotTrustedException();
        }
        m_certificates.push_back(read);
    }

    std::vector<gnutls_x509_crt_t> m_certificates;
};

// The system's authorities. SSL_CERT_FILE and SSL_CERT_DIR (a list of folders, ":" between them), when
// either is set, name them in place of GnuTLS's own store, as they do for OpenSSL's programs. Read anew
// for every connection, so that a change of the store or of the variables counts at once.
void addSystemAuthorities(gnutls_x509_trust_list_t list)
{
    const QByteArray file = qgetenv("SSL_CERT_FILE");
    const QByteArray folders = qgetenv("SSL_CERT_DIR");
    if (file.isEmpty() && folders.isEmpty()) {
        gnutls_x509_trust_list_add_system_trust(list, 0, 0);
        return;
    }
    if (!file.isEmpty()) {
        gnutls_x509_trust_list_add_trust_file(list, file.constData(), nullptr, GNUTLS_X509_FMT_PEM, 0, 0);
    }
    for (const QByteArray& folder : folders.split(':')) {
        if (!folder.isEmpty()) {
            gnutls_x509_trust_list_add_trust_dir(list, folder.constData(), nullptr, GNUTLS_X509_FMT_PEM, 0, 0);
        }
    }
}

// The authorities of the user's PEM file; a file that gives none fails the check rather than trust less
// than the user asked.
void addAuthorities(gnutls_x509_trust_list_t list, const QString& pemFile)
{
    const QByteArray path = QFile::encodeName(pemFile);
    if (gnutls_x509_trust_list_add_trust_file(list, path.constData(), nullptr, GNUTLS_X509_FMT_PEM, 0, 0) <= 0) {
        throw cert::certificateException("no certificate could be read from the CA file " + pemFile.toStdString());
    }
}

// Throws the vmime exception for GnuTLS's verification STATUS. A chain that leads to no trusted authority
// says so first: its dates and names are the forger's word.
void throwFor(unsigned status)
{
    constexpr unsigned kChainSound =
        GNUTLS_CERT_INVALID | GNUTLS_CERT_EXPIRED | GNUTLS_CERT_NOT_ACTIVATED | GNUTLS_CERT_UNEXPECTED_OWNER;
    if (status & GNUTLS_CERT_SIGNATURE_FAILURE) {
        throw cert::certificateIssuerVerificationException();
    }
    if (status & ~kChainSound) {
        throw cert::certificateNotTrustedException();
    }
    if (status & GNUTLS_CERT_EXPIRED) {
        throw cert::certificateExpiredException();
    }
    if (status & GNUTLS_CERT_NOT_ACTIVATED) {
        throw cert::certificateNotYetValidException();
    }
    if (status & GNUTLS_CERT_UNEXPECTED_OWNER) {
        throw cert::serverIdentityException();
    }
    if (status != 0) {
        throw cert::certificateNotTrustedException();
    }
}

} // namespace

CertificateCheck::CertificateCheck(QStringList extraAuthorities, QString serverName)
    : m_extraAuthorities(std::move(extraAuthorities))
    , m_serverName(std::move(serverName))
{
}

void CertificateCheck::verify(std::shared_ptr<cert::certificateChain> chain, const vmime::string&)
{
    if (!chain || chain->getCount() == 0) {
        throw cert::certificateNotTrustedException();
    }
    if (m_serverName.isEmpty()) {
        throw cert::serverIdentityException();
    }
    GnutlsChain certificates(*chain);
    TrustList trust;
    addSystemAuthorities(trust.get());
    for (const QString& file : m_extraAuthorities) {
        addAuthorities(trust.get(), file);
    }
    QByteArray host = m_serverName.toUtf8();
    char purpose[] = GNUTLS_KP_TLS_WWW_SERVER;
    gnutls_typed_vdata_st wanted[] = {
        {GNUTLS_DT_DNS_HOSTNAME, reinterpret_cast<unsigned char*>(host.data()), 0},
        {GNUTLS_DT_KEY_PURPOSE_OID, reinterpret_cast<unsigned char*>(purpose), 0},
    };
    unsigned status = 0;
    if (gnutls_x509_trust_list_verify_crt2(trust.get(), certificates.data(), certificates.size(), wanted, 2, 0, &status,
                                           nullptr) < 0) {
        throw cert::certificateNotTrustedException();
    }
    throwFor(status);
}
