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
std::optional<std::string> caixaObrigatoriaVazia(const api::Company& dados);

// The company record as the boxes show it: CNPJ and e-mail in lower case,
// the names as stored.
api::Company caixasDaEmpresa(const Empresa& empresa);

// Lower case of ASCII and of the accented Latin letters (UTF-8).
std::string minusculas(const std::string& texto);

// The company registration with the reporting API and the lines that tell
// the operator how it went.
class CompanyRegistration {
public:
    // `cafile`: trust for the server certificate (empty: the system's roots);
    // `senha`: the registration password of the installation.
    CompanyRegistration(std::string cafile, std::string senha, LogSink& log, const Clock& clock);

    // The form post to `api2`; true when the reply is exactly "1". A failed
    // request writes "Falha ao cadastrar a empresa - <date time>" and the error.
    bool insere_empresa(const api::Company& dados, const std::string& api2);

    // The button: the post, then the outcome lines. Returns the post's result.
    bool cxButton_enviar_empresaClick(const api::Company& dados, const std::string& api2);

private:
    std::string m_cafile;
    std::string m_senha;
    LogSink& m_log;
    const Clock& m_clock;
};

}  // namespace corvexa::sync
