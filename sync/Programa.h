#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/LogSink.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/RunDeadline.h"
#include "platform/Clock.h"
#include "sync/settings/AppSettings.h"
#include "sync/settings/Pastas.h"

namespace corvexa::sync {

class LogFile;

// The company record's columns the program reads.
struct Empresa {
    std::int64_t codigo = 0;
    std::string fantasia;
    std::string razao;
    std::string cnpj;
    std::string responsavel;
    std::string email;
    std::string usaPdv;
};

// What the main window owns for the whole life of the process, without the
// window: settings, the ERP connection and the shared queries.
// The desktop program and the command line both start from here.
class Programa {
public:
    Programa(Pastas pastas, LogSink& log, const Clock& clock);
    ~Programa();

    // The log file learns the passwords before anything is logged.
    void setLogFile(LogFile* logFile) { m_logFile = logFile; }

    // The engine's part of start-up, in order: settings, Banco.ini, the
    // connection (two log lines when it fails, and go on), the company CNPJ.
    void iniciar() {
        carregar();
        conectarNaPartida();
    }
    // Its two halves: the files, which never wait on anything, and the
    // connection with the company record, which can wait on the server (the
    // window runs it on its worker, once the window and tray icon exist).
    void carregar();
    // `esperaArquivoLocal`: how long to keep trying a local database file
    // that another copy of the program still holds (the desktop program's
    // first connection after a restart).
    void conectarNaPartida(std::chrono::milliseconds esperaArquivoLocal = {});

    // Opens the company record when it is not open and copies its CNPJ into
    // vCNPJ. Throws db::DbError when the record cannot be read; vCNPJ then
    // keeps its value.
    void atualizarEmpresa();
    Empresa empresa() const;
    const std::string& vCNPJ() const { return m_vCNPJ; }
    void fecharEmpresa() { m_qryEmpresa->close(); }
    // Closes the queries and the connection (the embedded engine lets go of
    // the database file); the next statement connects again.
    void fecharConexao();

    const Pastas& pastas() const { return m_pastas; }
    AppSettings& settings() { return m_settings; }
    const AppSettings& settings() const { return m_settings; }
    db::Connection& conexao() { return *m_conexao; }
    db::Query& qryAux() { return *m_qryAux; }
    LogSink& log() { return m_log; }
    const Clock& clock() const { return m_clock; }

    // The deadline of one run's database work (`limite_banco`); its lines
    // about a run cut short go to the log when the run ends.
    std::unique_ptr<db::RunDeadline> prazoBanco(
        db::RunDeadline::Start inicio = db::RunDeadline::Start::Counting);

    // "Versão: " and the program's version.
    static std::string textoVersao(const std::string& versao) { return "Versão: " + versao; }

private:
    bool conectar(std::chrono::milliseconds esperaArquivoLocal);
    // A settings file that is there but cannot be read says so in the log.
    void avisarArquivoIlegivel(const std::filesystem::path& arquivo);

    Pastas m_pastas;
    LogSink& m_log;
    const Clock& m_clock;
    AppSettings m_settings;
    std::unique_ptr<db::Connection> m_conexao;
    std::unique_ptr<db::Query> m_qryAux;
    std::unique_ptr<db::Query> m_qryEmpresa;
    std::string m_vCNPJ;
    LogFile* m_logFile = nullptr;
};

}  // namespace corvexa::sync
