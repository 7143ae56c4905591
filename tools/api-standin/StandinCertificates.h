#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace corvexa::standin {

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// A throw-away CA and a server certificate it signed, made afresh at every
// start so no key ever lives on disk or in the repository.
struct StandinCertificates {
    std::string caPem;  // what clients must trust
    X509Ptr serverCertificate{nullptr, &X509_free};
    KeyPtr serverKey{nullptr, &EVP_PKEY_free};
};

// The server certificate names serverHost (a DNS name or an IPv4 address);
// "localhost" also covers 127.0.0.1. Throws std::runtime_error on failure.
StandinCertificates makeStandinCertificates(const std::string& serverHost);

}  // namespace corvexa::standin
