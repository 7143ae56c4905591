#include "sync/CompanyRegistration.h"

#include "sync/log/OutcomeLines.h"

namespace corvexa::sync {

std::string minusculas(const std::string& texto) {
    std::string saida = texto;
    for (std::size_t i = 0; i < saida.size(); ++i) {
        const auto c = static_cast<unsigned char>(saida[i]);
        if (c >= 'A' && c <= 'Z') {
            saida[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < saida.size()) {
            // U+00C0..U+00DE (but the multiplication sign U+00D7) are capitals
            // whose small letters sit 0x20 further on.
            const auto next = static_cast<unsigned char>(saida[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                saida[i + 1] = static_cast<char>(next + 0x20);
            }
            ++i;
        }
    }
    return saida;
}

std::optional<std::string> caixaObrigatoriaVazia(const api::Company& dados) {
    const auto vazia = [](const std::string& texto) {
        return texto.find_first_not_of(" \t\r\n") == std::string::npos;
    };
    if (vazia(dados.cnpj))
        return "CNPJ";
    if (vazia(dados.razao_social))
        return "Razão Social";
    return std::nullopt;
}

api::Company caixasDaEmpresa(const Empresa& empresa) {
    return api::Company{minusculas(empresa.cnpj), empresa.razao, empresa.fantasia,
                        empresa.responsavel, minusculas(empresa.email)};
}

CompanyRegistration::CompanyRegistration(std::string cafile, std::string senha, LogSink& log,
                                         const Clock& clock)
    : m_cafile(std::move(cafile)), m_senha(std::move(senha)), m_log(log), m_clock(clock) {}

bool CompanyRegistration::insere_empresa(const api::Company& dados, const std::string& api2) {
    const api::PostResult result =
        api::ReportingApi(m_cafile).postRegistration(dados, m_senha, api2);
    if (result.outcome == api::PostResult::Outcome::Failed) {
        appendFailure(m_log, "Falha ao cadastrar a empresa - ", m_clock.now(), result.why);
    }
    return result.accepted();
}

bool CompanyRegistration::cxButton_enviar_empresaClick(const api::Company& dados,
                                                       const std::string& api2) {
    const bool aceito = insere_empresa(dados, api2);
    if (aceito) {
        appendOutcome(m_log,
                      {"Empresa cadastrada com sucesso.", "A senha padrão é " + m_senha + ".",
                       "O admin poderá alterar no painel web."},
                      m_clock.now());
    } else {
        appendOutcome(m_log, {"Empresa não pode ser cadastrada."}, m_clock.now());
    }
    return aceito;
}

}  // namespace corvexa::sync
