/*
 * Programa holds the settings, the database connection and two queries built on it, and brings
 * them up in two steps. carregar reads the settings files, hands the log file its secrets, and
 * creates the connection and queries without opening them. conectarNaPartida opens the connection
 * and then reads the company record. It must come after carregar, since conectar, prazoBanco and
 * the queries all dereference objects that carregar creates. Each database step of a run holds a
 * deadline from prazoBanco, whose lines go to the log.
 */
#include "sync/Programa.h"

#include "db/DbError.h"
#include "db/EmbeddedEngineFolders.h"
#include "platform/Platform.h"
#include "sync/settings/BancoIni.h"
#include "sync/settings/IniFile.h"

#include <algorithm>
#include <thread>
#include "sync/log/LogFile.h"

namespace corvexa::sync {

Programa::Programa(Pastas pastas, LogSink& log, const Clock& clock)
    : m_pastas(std::move(pastas)), m_log(log), m_clock(clock) {}

// Queries are released before the connection they were built on.
Programa::~Programa() {
    m_qryEmpresa.reset();
    m_qryAux.reset();
    m_conexao.reset();
}

void Programa::carregar() {
    // The installation values are read first: Banco.ini falls back on the
    // database password kept there.
    avisarArquivoIlegivel(appIniPath(m_pastas.config));
    // An unreadable file is only logged; loading goes on with the defaults.
    avisarArquivoIlegivel(m_pastas.bancoIni());
    m_settings = loadAppSettings(m_pastas.config, m_pastas.appIniPadrao());
    db::ConnectionSettings definicao = readBancoIni(m_pastas.bancoIni(), m_settings.senha_banco);
    // Without a log file the secrets are not registered anywhere.
    if (m_logFile) {
        m_logFile->setSecrets(
            {m_settings.senha_cadastro, m_settings.senha_banco, definicao.password},
            {definicao.path, definicao.host, m_settings.api, m_settings.api2, m_settings.novoenvio,
             m_settings.cafile});
    }
    db::useOwnEngineFolders(definicao, platform::userDataFolder() / "firebird");
    m_conexao = std::make_unique<db::Connection>(m_pastas.programa, std::move(definicao));
    const unsigned prazo = databaseDeadlineSeconds(m_settings);
    // The first limit is the deadline capped at 15 seconds, the second the full deadline: a
    // deadline of 60 gives 15 and 60, a deadline of 10 gives 10 and 10.
    m_conexao->setTimeLimits(std::min(prazo, 15u), prazo);
    m_qryAux = std::make_unique<db::Query>(*m_conexao);
    m_qryEmpresa = std::make_unique<db::Query>(*m_conexao);
}

void Programa::avisarArquivoIlegivel(const std::filesystem::path& arquivo) {
    IniFile::ReadStatus status{};
    std::string motivo;
    IniFile::read(arquivo, &status, &motivo);
    if (status == IniFile::ReadStatus::Unreadable) {
        m_log.append(arquivo.filename().string() + " não foi lido: " + motivo +
                     "; valem os padrões: " + arquivo.string());
    }
}

// A failed connection has already logged its two lines; a failed company read is silent here.
void Programa::conectarNaPartida(std::chrono::milliseconds esperaArquivoLocal) {
    if (conectar(esperaArquivoLocal)) {
        try {
            atualizarEmpresa();
        } catch (const std::exception&) {
            // Read again when the window is first shown.
        }
    }
}

bool Programa::conectar(std::chrono::milliseconds esperaArquivoLocal) {
    // With the default zero wait, the deadline is already reached at the first failure, so no
    // retry happens.
    const auto ate = std::chrono::steady_clock::now() + esperaArquivoLocal;
    for (;;) {
        // Closing first lets each retry open from a closed state.
        m_conexao->close();
        try {
            m_conexao->open();
            return true;
        } catch (const std::exception& e) {
            // A local file can still be held by the copy that restarted this
            // one: it lets go within moments, so try again for a while.
            std::error_code erro;
            const db::ConnectionSettings& banco = m_conexao->settings();
            // Retries only a local file (no host) that exists, every 250 ms until the wait runs
            // out: a 2000 ms wait gives about eight tries.
            if (banco.host.empty() && std::filesystem::is_regular_file(banco.path, erro) &&
                std::chrono::steady_clock::now() < ate) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                continue;
            }
            m_log.append("Falha ao conectar Banco Local");
            m_log.append(e.what());
            return false;
        }
    }
}

void Programa::fecharConexao() {
    m_qryEmpresa->close();
    m_qryAux->close();
    m_conexao->close();
}

std::unique_ptr<db::RunDeadline> Programa::prazoBanco(db::RunDeadline::Start inicio) {
    return std::make_unique<db::RunDeadline>(
        *m_conexao, std::chrono::seconds(databaseDeadlineSeconds(m_settings)),
        [this](const std::string& line) { m_log.append(line); }, inicio);
}

void Programa::atualizarEmpresa() {
    // Held so the company query runs under the database deadline.
    const auto prazo = prazoBanco();
    // Opened only once; later calls reuse the open record.
    if (!m_qryEmpresa->active()) {
        m_qryEmpresa->clearSql();
        m_qryEmpresa->addLine(
            "Select emp.*, cid.coduf VIRTUAL_ID_UF, cid.uf VIRTUAL_UF from empresa emp");
        m_qryEmpresa->addLine("left join cidade cid on cid.codigo=emp.id_cidade");
        m_qryEmpresa->addLine("/*where*/");
        m_qryEmpresa->addLine("/*ordem*/");
        m_qryEmpresa->open();
    }
    // Assigned only after the query is open, so a failure leaves the previous CNPJ.
    m_vCNPJ = m_qryEmpresa->field("CNPJ").asString();
}

Empresa Programa::empresa() const {
    Empresa e;
    // An empty record (code 0) when the query was never created or is closed.
    if (!m_qryEmpresa || !m_qryEmpresa->active())
        return e;
    const db::Query& q = *m_qryEmpresa;
    e.codigo = q.field("CODIGO").asInteger();
    e.fantasia = q.field("FANTASIA").asString();
    e.razao = q.field("RAZAO").asString();
    e.cnpj = q.field("CNPJ").asString();
    e.responsavel = q.field("RESPONSAVEL_EMPRESA").asString();
    e.email = q.field("EMAIL").asString();
    e.usaPdv = q.field("USA_PDV").asString();
    return e;
}

}  // namespace corvexa::sync
