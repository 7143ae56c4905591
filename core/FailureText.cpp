/*
 * Turns a FailureKind into the sentence the operator reads. failureText finds the kind's row in
 * kSentences and fills the {host}, {seconds} and {file} placeholders from the FailureDetail
 * through replaceAll. It then appends the library's own text in parentheses. The table is constant
 * and the function keeps no state between calls.
 */
#include "core/FailureText.h"

#include <string_view>
#include <utility>

namespace corvexa {

namespace {

// {host} (with " porta N" when there is a port), {seconds} and {file} are
// filled from the detail.
constexpr std::pair<FailureKind, std::string_view> kSentences[] = {
    {FailureKind::NoAddress, "Endereço não configurado: preencha-o no painel de configurações"},
    {FailureKind::NotHttps,
     "Endereço recusado: só endereços https:// são aceitos; corrija-o no painel de "
     "configurações: {file}"},
    {FailureKind::NameNotFound,
     "Servidor {host} não encontrado: confira o endereço e a conexão com a internet"},
    {FailureKind::RefusedOrUnreachable,
     "Não foi possível conectar a {host}: recusado ou inalcançável; confira se o servidor está "
     "no ar e se um firewall não bloqueia"},
    {FailureKind::NoAnswer,
     "Sem resposta de {host} em {seconds} s: o servidor ou a rede estão lentos ou parados; "
     "tente de novo mais tarde"},
    {FailureKind::ConnectionDropped,
     "A conexão com {host} caiu no meio da troca: tente de novo; se repetir, confira a rede"},
    {FailureKind::CertificateNotTrusted,
     "O certificado de {host} não é confiável: não vem de uma autoridade conhecida (ou do "
     "cafile); confira o endereço e o cafile"},
    {FailureKind::CertificateOtherName,
     "O certificado de {host} é de outro nome: confira se o endereço está certo"},
    {FailureKind::CertificateInvalid,
     "O certificado de {host} não vale: vencido, ainda não válido, revogado ou não é de "
     "servidor web; confira a data e a hora deste computador"},
    {FailureKind::TlsHandshakeFailed,
     "A conexão segura com {host} falhou: certificado não confiável ou de outro nome, ou o "
     "servidor não oferece TLS 1.2 ou mais novo"},
    {FailureKind::CaFileUnreadable,
     "O arquivo de certificados (cafile) {file} não pôde ser lido ou não tem certificado: "
     "confira o caminho no app.ini"},
    {FailureKind::InvalidReply,
     "Resposta inválida de {host}: o endereço talvez não seja o da API; confira-o"},
    {FailureKind::RequestFailed, "A comunicação com {host} falhou"},
    {FailureKind::DatabaseLoginRefused,
     "Usuário ou senha recusados pelo banco de dados: confira USER e PASS no Banco.ini"},
    {FailureKind::DatabaseFileNotFound,
     "Arquivo do banco de dados não encontrado ou sem permissão de leitura: confira Path no "
     "Banco.ini"},
    {FailureKind::DatabaseServerNotFound,
     "Servidor do banco de dados não encontrado: confira IP no Banco.ini"},
    {FailureKind::DatabaseServerUnreachable,
     "Não foi possível conectar ao servidor do banco de dados: recusado ou "
     "inalcançável; confira IP e PORT no Banco.ini e se o Firebird está no ar"},
    {FailureKind::DatabaseConnectionLost,
     "A conexão com o servidor do banco de dados caiu: a próxima sincronização conecta de novo"},
    {FailureKind::DatabaseUnavailable,
     "Nenhum servidor nem motor do Firebird pôde abrir o banco de dados: com IP vazio o arquivo "
     "é aberto nesta máquina, o que a biblioteca cliente instalada não faz; informe IP (e PORT) "
     "no Banco.ini"},
    {FailureKind::DatabaseTypeUnknown,
     "O servidor do banco de dados enviou um tipo de dado que a biblioteca cliente do Firebird "
     "não lê (Firebird 4 ou mais novo): nenhum valor foi lido; ponha DataTypeCompatibility = "
     "3.0 no firebird.conf do servidor"},
    {FailureKind::SettingsReadOnly,
     "O arquivo de configurações {file} é somente leitura: nada foi gravado; tire a proteção "
     "contra gravação e salve de novo"},
    {FailureKind::SettingsNotSaved,
     "O arquivo de configurações {file} não pôde ser gravado: nada foi alterado; confira a "
     "permissão de gravação na pasta"},
};

// Replaces every occurrence of `what` in place. `what` must not be empty: an empty pattern would
// be found again at every position.
void replaceAll(std::string& text, std::string_view what, const std::string& with) {
    // The next search starts after the inserted text, so a replacement that itself contains the
    // placeholder is not expanded again. With host "{host}", the text gets "{host}" once and the
    // loop ends.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

std::string failureText(FailureKind kind, const FailureDetail& detail,
                        const std::string& original) {
    // A kind with no row in kSentences falls back to this bare word, still followed by the
    // original text below.
    std::string text = "Falha";
    // The first row whose kind matches wins; the search is linear, since the table is short.
    for (const auto& [k, sentence] : kSentences) {
        if (k == kind) {
            text = sentence;
            break;
        }
    }
    // Example: host "api.example" with port 8443 gives "api.example porta 8443". An empty host
    // reads "o servidor" and drops the port, since a port alone names nothing.
    std::string host = detail.host.empty() ? "o servidor" : detail.host;
    if (!detail.host.empty() && detail.port != 0)
        host += " porta " + std::to_string(detail.port);
    // Placeholders a sentence does not use are simply not found. A missing file fills {file} with
    // an empty string.
    replaceAll(text, "{host}", host);
    replaceAll(text, "{seconds}", std::to_string(detail.seconds));
    replaceAll(text, "{file}", detail.file);
    // Without an original text, the sentence ends as the table wrote it.
    if (!original.empty())
        text += " (" + original + ")";
    return text;
}

}  // namespace corvexa
