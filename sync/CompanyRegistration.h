#pragma once

#include <optional>
#include <string>

#include "api/ReportingApi.h"
#include "core/LogSink.h"
#include "platform/Clock.h"
#include "sync/Programa.h"

namespace corvexa::sync {

// The caption of the first box the registration cannot go without ("CNPJ",
// "Razão Social") when it is empty or blank; nothing when both are filled.
std::optional<std::string> emptyRequiredBox(const api::Company& company);

// The company record as the boxes of "Dados da Empresa" show it: CNPJ and
// e-mail in lower case, the names as stored. What the boxes hold when the
// button is pressed is what is sent, whatever the database row says.
api::Company companyBoxes(const Empresa& empresa);

// Lower case of ASCII and of the accented Latin letters (UTF-8).
std::string lowerCase(const std::string& text);

// The company registration with the reporting API and the lines that tell
// the operator how it went.
class CompanyRegistration {
public:
    // `caFile`: trust for the server certificate (empty: the system's roots);
    // `password`: the registration password of the installation.
    CompanyRegistration(std::string caFile, std::string password, LogSink& log, const Clock& clock);

    // Registers the company at `address`, then writes how it went: the
    // installation password with the success lines, or "Empresa não pode
    // ser cadastrada." after the failure lines of a request that failed
    // ("Falha ao cadastrar a empresa - <date time>" and the error). True
    // when the reply was exactly "1".
    bool registerCompany(const api::Company& company, const std::string& address);

private:
    std::string m_caFile;
    std::string m_password;
    LogSink& m_log;
    const Clock& m_clock;
};

}  // namespace corvexa::sync
