/*
 * Prepares company data for registration and sends it. lowerCase folds ASCII and two-byte UTF-8
 * Latin capitals, companyBoxes applies it to CNPJ and e-mail, and emptyRequiredBox checks the two
 * fields the request cannot go without. CompanyRegistration posts the record through ReportingApi
 * and turns the result into lines on the shared LogSink, stamped with the clock's time.
 */
#include "sync/CompanyRegistration.h"

#include "sync/log/OutcomeLines.h"

namespace corvexa::sync {

std::string lowerCase(const std::string& text) {
    std::string lowered = text;
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        const auto c = static_cast<unsigned char>(lowered[i]);
        if (c >= 'A' && c <= 'Z') {
            lowered[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < lowered.size()) {
            // U+00C0..U+00DE (but the multiplication sign U+00D7) are capitals
            // whose small letters sit 0x20 further on.
            const auto next = static_cast<unsigned char>(lowered[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                lowered[i + 1] = static_cast<char>(next + 0x20);
            }
            // The continuation byte is skipped whether or not it changed, so it is never taken for
            // a lead byte. For example, É (C3 89) becomes C3 A9.
            ++i;
        }
    }
    return lowered;
}

std::optional<std::string> emptyRequiredBox(const api::Company& company) {
    const auto blank = [](const std::string& text) {
        // Empty and whitespace-only text both count as blank. CNPJ is checked first, so when both
        // fields are blank the answer is CNPJ.
        return text.find_first_not_of(" \t\r\n") == std::string::npos;
    };
    if (blank(company.cnpj))
        return "CNPJ";
    if (blank(company.razao_social))
        return "Razão Social";
    return std::nullopt;
}

api::Company companyBoxes(const Empresa& empresa) {
    return api::Company{lowerCase(empresa.cnpj), empresa.razao, empresa.fantasia,
                        empresa.responsavel, lowerCase(empresa.email)};
}

CompanyRegistration::CompanyRegistration(std::string caFile, std::string password, LogSink& log,
                                         const Clock& clock)
    : m_caFile(std::move(caFile)), m_password(std::move(password)), m_log(log), m_clock(clock) {}

bool CompanyRegistration::registerCompany(const api::Company& company, const std::string& address) {
    const api::PostResult result =
        api::ReportingApi(m_caFile).postRegistration(company, m_password, address);
    // A failed request writes its failure lines and then the refusal line below, since a failed
    // result is not accepted.
    if (result.outcome == api::PostResult::Outcome::Failed) {
        appendFailure(m_log, "Falha ao cadastrar a empresa - ", m_clock.now(), result.why);
    }
    if (result.accepted()) {
        appendOutcome(m_log,
                      {"Empresa cadastrada com sucesso.", "A senha padrão é " + m_password + ".",
                       "O admin poderá alterar no painel web."},
                      m_clock.now());
    } else {
        appendOutcome(m_log, {"Empresa não pode ser cadastrada."}, m_clock.now());
    }
    return result.accepted();
}

}  // namespace corvexa::sync
