#include "shell/cli/InstallationCheck.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "core/PathText.h"
#include "core/TextEncoding.h"
#include "db/ClientLibrary.h"
#include "db/Connection.h"
#include "db/EmbeddedEngineFolders.h"
#include "db/Query.h"
#include "db/RunDeadline.h"
#include "db/TextDecoding.h"
#include "net/HttpsClient.h"
#include "net/Url.h"
#include "platform/Platform.h"
#include "sync/Countdown.h"
#include "sync/settings/AppSettings.h"
#include "sync/settings/BancoIni.h"
#include "sync/settings/IniFile.h"

namespace corvexa::shell {

namespace {

// Faixa: a number with a range of its own, checked with the value used
// instead (verificarFaixas).
enum class Valor { Texto, Inteiro, Faixa, Flag, Ligado, Charset, Endereco };

struct ChaveConhecida {
    const char* secao;
    const char* chave;
    Valor valor;
};

constexpr ChaveConhecida kBancoIni[] = {
    {"BD", "USER", Valor::Texto}, {"BD", "PASS", Valor::Texto}, {"BD", "PORT", Valor::Inteiro},
    {"BD", "IP", Valor::Texto},   {"BD", "Path", Valor::Texto}, {"BD", "CHARSET", Valor::Charset},
};

constexpr ChaveConhecida kAppIni[] = {
    {"config", "email", Valor::Texto},
    {"config", "ligado", Valor::Ligado},
    {"config", "tempo", Valor::Faixa},
    {"config", "api", Valor::Texto},
    {"config", "api2", Valor::Texto},
    {"config", "novoenvio", Valor::Texto},
    {"config", "cafile", Valor::Texto},
    {"config", "limite_banco", Valor::Faixa},
    {"config", "inciarwindows", Valor::Flag},
    {"config", "SincVendas", Valor::Flag},
    {"config", "SincNFe", Valor::Flag},
    {"config", "notificacao", Valor::Flag},
    {"config", "VendasApp", Valor::Flag},
    {"config", "PagareReceber", Valor::Flag},
    {"config", "Estoque_UND", Valor::Flag},
    {"config", "Estoque_GERAL", Valor::Flag},
    {"config", "Qualidade", Valor::Flag},
    {"instalacao", "codigo_acesso", Valor::Texto},
    {"instalacao", "senha_cadastro", Valor::Texto},
    {"instalacao", "senha_banco", Valor::Texto},
    {"instalacao", "atualizacao", Valor::Endereco},
    {"instalacao", "atualizacao_cafile", Valor::Texto},
};

constexpr const char* kInstalacao = "instalacao";

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool inteiro(const std::string& v) {
    std::string t = v;
    if (!t.empty() && (t[0] == '+' || t[0] == '-'))
        t.erase(0, 1);
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The names the text decoder knows; any other would be read as UTF-8 without a word.
bool charsetConhecido(const std::string& v) {
    return db::isKnownCharset(v);
}

class Relatorio {
public:
    explicit Relatorio(std::FILE* out) : m_out(out) {}
    // What the settings hold reaches the terminal escaped where it is not
    // valid UTF-8 or is a control character.
    void ok(const std::string& linha) {
        std::fprintf(m_out, "%s\n", escapedForTerminal(linha).c_str());
    }
    void problema(const std::string& linha) {
        ++m_problemas;
        std::fprintf(m_out, "PROBLEMA: %s\n", escapedForTerminal(linha).c_str());
    }
    int problemas() const { return m_problemas; }

private:
    std::FILE* m_out;
    int m_problemas = 0;
};

// The user's copy and Banco.ini may be missing (the defaults apply); the
// program folder's app.ini holds the installation values and must be there.
enum class Papel { Configuracao, Instalacao };

template <std::size_t N>
void verificarChaves(Relatorio& r, const std::string& nome, const std::filesystem::path& arquivo,
                     const ChaveConhecida (&conhecidas)[N], Papel papel,
                     const std::filesystem::path& arquivoInstalacao = {}) {
    IniFile::ReadStatus status;
    std::string motivo;
    const IniFile ini = IniFile::read(arquivo, &status, &motivo);
    if (status == IniFile::ReadStatus::Missing) {
        if (papel == Papel::Instalacao) {
            r.problema(nome + ": " + arquivo.string() +
                       " não existe; sem código de acesso nem senha do banco");
        } else {
            r.ok(nome + ": " + arquivo.string() + " não existe; valem os padrões");
        }
        return;
    }
    if (status == IniFile::ReadStatus::Unreadable) {
        r.problema(nome + ": " + arquivo.string() + " não pôde ser lido: " + motivo);
        return;
    }
    r.ok(nome + ": " + arquivo.string());
    std::set<std::string> secoes;
    for (const auto& c : conhecidas)
        secoes.insert(lower(c.secao));
    for (const auto& secao : ini.sections()) {
        if (!secoes.count(lower(secao))) {
            r.problema(nome + ": seção desconhecida [" + secao + "]");
            continue;
        }
        // Whoever can write the user's copy could change the access code
        // or the update address there: the program reads neither from it.
        if (papel == Papel::Configuracao && lower(secao) == kInstalacao) {
            r.ok(nome + ": seção [" + secao + "] ignorada; os valores de instalação vêm só de " +
                 arquivoInstalacao.string());
            continue;
        }
        for (const auto& [chave, valor] : ini.entries(secao)) {
            const auto* c =
                std::find_if(std::begin(conhecidas), std::end(conhecidas), [&](const auto& k) {
                    return lower(k.secao) == lower(secao) && lower(k.chave) == lower(chave);
                });
            if (c == std::end(conhecidas)) {
                r.problema(nome + ": chave desconhecida [" + secao + "] " + chave);
            } else if ((c->valor == Valor::Flag && !inteiro(valor)) ||
                       (c->valor == Valor::Inteiro && !valor.empty() && !inteiro(valor)) ||
                       (c->valor == Valor::Ligado && !valor.empty() && valor != "S" &&
                        valor != "N") ||
                       (c->valor == Valor::Charset && !charsetConhecido(valor)) ||
                       (c->valor == Valor::Endereco && !valor.empty() &&
                        !net::isHttpsAddress(valor))) {
                r.problema(nome + ": valor inválido [" + secao + "] " + chave + "=" + valor);
            }
        }
    }
}

// What keeps the cafile from being read; nothing when it is a regular file
// or not set. Never throws: a link loop, a name too long or a folder that
// cannot be entered is a problem to report like any other.
std::optional<std::string> problemaDoCafile(const std::string& cafile) {
    if (cafile.empty())
        return std::nullopt;
    std::error_code erro;
    std::filesystem::file_status tipo;
    try {
        tipo = std::filesystem::status(pathFromUtf8(cafile), erro);
    } catch (const std::exception& e) {
        return std::string("não é um caminho válido (") + e.what() + ")";
    }
    if (tipo.type() == std::filesystem::file_type::not_found)
        return "não existe";
    if (erro)
        return "não pôde ser verificado (" + erro.message() + ")";
    if (!std::filesystem::is_regular_file(tipo))
        return "não é um arquivo comum";
    return std::nullopt;
}

// A number the program will not use is replaced by its default without a
// word while it runs: said here with the value used instead.
void verificarFaixas(Relatorio& r, const AppSettings& settings) {
    if (!settings.tempo.empty() && !sync::intervalUsed(settings.tempo)) {
        r.problema("app.ini: tempo=" + settings.tempo + " não vale (de 1 a " +
                   std::to_string(sync::kMaxIntervalMinutes) + " minutos): o programa usa " +
                   std::to_string(sync::kDefaultIntervalMinutes) + " minutos");
    }
    if (!settings.limite_banco.empty() && !databaseDeadlineOf(settings.limite_banco)) {
        r.problema("app.ini: limite_banco=" + settings.limite_banco + " não vale (de 1 a " +
                   std::to_string(kDatabaseDeadlineMaximum) + " segundos): o programa usa " +
                   std::to_string(kDatabaseDeadlineDefault) + " segundos");
    }
}

void verificarBanco(Relatorio& r, const sync::Pastas& pastas, const AppSettings& settings) {
    db::ConnectionSettings definicao = readBancoIni(pastas.bancoIni(), settings.senha_banco);
    // Before the client is loaded, as the program does.
    db::useOwnEngineFolders(definicao, platform::userDataFolder() / "firebird");
    try {
        const auto cliente = db::ClientLibrary::load(pastas.programa);
        r.ok("Biblioteca cliente: " + cliente->path().string());
    } catch (const std::exception& e) {
        r.problema(std::string("Biblioteca cliente: ") + e.what());
        return;
    }
    if (definicao.path.empty()) {
        r.problema("Banco de dados: Path não está definido em " + pastas.bancoIni().string() +
                   " (caminho do arquivo do banco)");
        return;
    }
    db::Connection conexao(pastas.programa, std::move(definicao));
    // The limits of a run: a server that freezes ends the check, not the
    // installer waiting on it. The attach has its own limit, so the deadline
    // counts the statements only and the report names what hung.
    const unsigned prazo = databaseDeadlineSeconds(settings);
    conexao.setTimeLimits(std::min(prazo, 15u), prazo);
    db::RunDeadline limite(conexao, std::chrono::seconds(prazo), {},
                           db::RunDeadline::Start::Paused);
    try {
        conexao.open();
        limite.resume();
        db::Query q(conexao);
        q.setSql(
            "select d.rdb$character_set_name charset, m.mon$sql_dialect dialeto "
            "from rdb$database d cross join mon$database m");
        q.open();
        r.ok("Banco de dados: " + conexao.databaseAddress() + " - Firebird " +
             conexao.engineVersion() + ", charset " + q.field("charset").asString() + ", dialeto " +
             q.field("dialeto").asString());
        q.setSql("select first 1 cnpj from empresa");
        q.open();
        if (q.eof()) {
            r.problema("Empresa: tabela empresa sem registro (CNPJ vazio)");
        } else {
            r.ok("Empresa: CNPJ " + q.field("cnpj").asString());
        }
    } catch (const std::exception& e) {
        // Said once when the text already names the server.
        const std::string texto = e.what();
        const std::string endereco = conexao.databaseAddress();
        r.problema("Banco de dados: " +
                   (texto.find(endereco) != std::string::npos ? texto : endereco + " - " + texto));
    }
}

void verificarEndereco(Relatorio& r, const net::HttpsClient& cliente, const std::string& nome,
                       const std::string& endereco, bool necessario) {
    if (endereco.empty()) {
        if (necessario) {
            r.problema(nome + ": não configurado");
        } else {
            r.ok(nome + ": não configurado");
        }
        return;
    }
    try {
        cliente.probe(endereco);
        r.ok(nome + ": " + endereco + " - https, certificado válido, alcançável");
    } catch (const std::exception& e) {
        r.problema(nome + ": " + endereco + " - " + e.what());
    }
}

}  // namespace

int verificarInstalacao(const sync::Pastas& pastas, std::FILE* out) {
    Relatorio r(out);
    verificarChaves(r, "Banco.ini", pastas.bancoIni(), kBancoIni, Papel::Configuracao);
    verificarChaves(r, "app.ini", appIniPath(pastas.config), kAppIni, Papel::Configuracao,
                    pastas.appIniPadrao());
    verificarChaves(r, "app.ini de instalação", pastas.appIniPadrao(), kAppIni, Papel::Instalacao);
    const AppSettings settings = loadAppSettings(pastas.config, pastas.appIniPadrao());
    verificarFaixas(r, settings);
    if (const auto problema = problemaDoCafile(settings.cafile)) {
        r.problema("cafile: " + settings.cafile + " " + *problema);
    }
    verificarBanco(r, pastas, settings);

    const net::HttpsClient cliente(settings.cafile);
    const bool feeds = !settings.Estoque_GERAL &&
                       (settings.PagareReceber || settings.Qualidade || settings.VendasApp);
    verificarEndereco(r, cliente, "api", settings.api, true);
    verificarEndereco(r, cliente, "api2", settings.api2, false);
    verificarEndereco(r, cliente, "novoenvio", settings.novoenvio, feeds);

    if (r.problemas() == 0) {
        r.ok("Tudo certo.");
    } else {
        std::fprintf(out, "%d problema(s).\n", r.problemas());
    }
    return r.problemas();
}

}  // namespace corvexa::shell
