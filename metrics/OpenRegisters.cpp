/*
 * Reads cash registers and writes them as the JSON objects of the dashboard's open-registers list.
 * CXAbertos builds one statement over every register, narrowed to a single code when one is given.
 * It opens the statement and copies the first row's columns into the CXAberto member as text.
 * ListaCaixasAbertos walks the open registers on one query and calls CXAbertos for each of them on
 * a second query. Each time it turns the refilled record into an object with objetoCaixa, so
 * CXAberto is overwritten for every register and holds the last one afterwards.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "core/JsonEscape.h"
#include "metrics/Consultas.h"
#include "metrics/MetricQuery.h"

namespace corvexa::metrics {

namespace {

// One register with its user and the opening movement of its batch; the
// balance and the payment sums cover that user's part of the batch only.
constexpr std::string_view kCaixa =
    "select u.login usuario, cm.hora hora_abertura, c.data_abertura, coalesce(cm.entrada, "
    "0) saldo_inicial,     "
    "(select coalesce((sum(cm1.entrada)-(sum(cm1.saida))), 0) saldo from contas_movimento "
    "cm1      where (cm1.id_usuario=u.codigo) and (cm1.lote=c.lote)),     "
    "(select coalesce(sum(cm1.entrada), 0) entrada from contas_movimento cm1      where "
    "(cm1.id_usuario=u.codigo) and (cm1.lote=c.lote)),     "
    "(select coalesce(sum(cm1.saida), 0) saida from contas_movimento cm1      where "
    "(cm1.id_usuario=u.codigo) and (cm1.lote=c.lote)),     "
    "(select coalesce(sum(vfpg.valor), 0) dinheiro from vendas_fpg vfpg      inner join "
    "vendas_master vm on vfpg.vendas_master=vm.codigo      where (vm.lote=c.lote) and "
    "(vm.situacao='F') and (vfpg.situacao='F')      and (vfpg.tipo='D') and "
    "(vm.fk_caixa=c.codigo) and (vm.fk_usuario=u.codigo)),     "
    "(select coalesce(sum(vfpg.valor), 0) credito from vendas_fpg vfpg      inner join "
    "vendas_master vm on vfpg.vendas_master=vm.codigo      where (vm.lote=c.lote) and "
    "(vm.situacao='F') and (vfpg.situacao='F')      and (vfpg.tipo='C') and "
    "(vm.fk_caixa=c.codigo) and (vm.fk_usuario=u.codigo)),     "
    "(select coalesce(sum(vfpg.valor), 0) debito from vendas_fpg vfpg      inner join "
    "vendas_master vm on vfpg.vendas_master=vm.codigo      where (vm.lote=c.lote) and "
    "(vm.situacao='F') and (vfpg.situacao='F')      and (vfpg.tipo='E') and "
    "(vm.fk_caixa=c.codigo) and (vm.fk_usuario=u.codigo)),     "
    "(select coalesce(sum(vfpg.valor), 0) cheque from vendas_fpg vfpg      inner join "
    "vendas_master vm on vfpg.vendas_master=vm.codigo      where (vm.lote=c.lote) and "
    "(vm.situacao='F') and (vfpg.situacao='F')      and (vfpg.tipo='Q') and "
    "(vm.fk_caixa=c.codigo) and (vm.fk_usuario=u.codigo)),     "
    "(select coalesce(sum(vfpg.valor), 0) convenio from vendas_fpg vfpg      inner join "
    "vendas_master vm on vfpg.vendas_master=vm.codigo      where (vm.lote=c.lote) and "
    "(vm.situacao='F') and (vfpg.situacao='F')      and (vfpg.tipo='V') and "
    "(vm.fk_caixa=c.codigo) and (vm.fk_usuario=u.codigo)),     "
    "(select coalesce(sum(vfpg.valor), 0) vale_refeicao from vendas_fpg vfpg      inner "
    "join vendas_master vm on vfpg.vendas_master=vm.codigo      where (vm.lote=c.lote) and "
    "(vm.situacao='F') and (vfpg.situacao='F')      and (vfpg.tipo='R') and "
    "(vm.fk_caixa=c.codigo) and (vm.fk_usuario=u.codigo)),     "
    "(select coalesce(sum(vfpg.valor), 0) vale_combustivel from vendas_fpg vfpg      inner "
    "join vendas_master vm on vfpg.vendas_master=vm.codigo      where (vm.lote=c.lote) and "
    "(vm.situacao='F') and (vfpg.situacao='F')      and (vfpg.tipo IN ('O', 'I')) and "
    "(vm.fk_caixa=c.codigo) and (vm.fk_usuario=u.codigo)) "
    "from contas c inner join usuarios u on c.id_usuario=u.codigo left join "
    "contas_movimento cm on c.lote=cm.lote and cm.historico='ABERTURA DE CAIXA' ";

// The open registers (type S, status A) that have a user.
constexpr std::string_view kCaixasAbertos =
    "select c.codigo, c.descricao, c.data_abertura, c.id_usuario, u.login usuario, c.lote "
    "from contas c inner join usuarios u on c.id_usuario=u.codigo where (c.tipo='S') and "
    "(c.situacao='A') ";

// Money of a register is always written with two decimals, zero too.
std::string valorCaixa(const db::Query& qry, std::string_view coluna) {
    // Reads the named column as a decimal and formats it with two decimals, so 12.5 becomes
    // "12.50".
    return FormataValor(qry.field(coluna).asDecimal());
}

// A quoted, escaped string member. It always ends with ", ", so it is used only for members that
// are followed by others.
void membroTexto(std::string& json, std::string_view chave, std::string_view valor) {
    json += "   \t\t\"";
    json += chave;
    json += "\": \"";
    appendJsonEscaped(json, valor, Solidus::Unchanged);
    json += "\", ";
}

// Writes the value bare, without quotes or escaping, so it must already be valid JSON number text
// such as FormataValor gives. The separator lets the last member drop its comma.
void membroValor(std::string& json, std::string_view chave, std::string_view valor,
                 std::string_view seguinte = ", ") {
    json += "   \t\t\"";
    json += chave;
    json += "\": ";
    json += valor;
    json += seguinte;
}

// The register's object as the dashboard's caixasAbertos array carries it
// (vpix is not part of it).
std::string objetoCaixa(const caixasAbertos& cx) {
    // Members are written in a fixed order: the three texts first, then the amounts, ending with
    // vCombustivel.
    std::string json = "    { ";
    membroTexto(json, "usuario", cx.usuario);
    membroTexto(json, "horaAbertura", cx.horaAbertura);
    membroTexto(json, "dataAbertura", cx.dataAbertura);
    membroValor(json, "saldoInicial", cx.saldoInicial);
    membroValor(json, "saldoAtual", cx.saldoAtual);
    membroValor(json, "Entradas", cx.Entradas);
    membroValor(json, "saidas", cx.saidas);
    membroValor(json, "dinheiro", cx.dinheiro);
    membroValor(json, "credito", cx.credito);
    membroValor(json, "debito", cx.debito);
    membroValor(json, "cheque", cx.cheque);
    membroValor(json, "convenio", cx.convenio);
    membroValor(json, "vRefeicao", cx.vRefeicao);
    // The last member ends with a space instead of ", ", so the object has no trailing comma.
    membroValor(json, "vCombustivel", cx.vCombustivel, " ");
    json += "    } ";
    return json;
}

}  // namespace

void Consultas::CXAbertos(db::Query& Qry, std::int32_t CodContas) {
    std::string sql(kCaixa);
    // Zero or below reads the first row over every register, open or not.
    if (CodContas > 0) {
        // The code is appended as a decimal integer, so no quoting is needed. The base statement
        // has no where clause of its own, which makes this the only filter.
        sql += "\nwhere (c.codigo=" + std::to_string(CodContas) + ")";
    }
    // The statement has no date markers, so the plain opener is used. Only the first row is read
    // below.
    abrir(Qry, sql);

    // Nothing is assigned before the statement has run, so a failure keeps
    // the register read before. No row reads as NULLs: "", zero date, 0.00.
    CXAberto.usuario = Qry.field("usuario").asString();
    // The time and the date of the opening are formatted separately from the same kind of column
    // read.
    CXAberto.horaAbertura = formatHhMmSs(Qry.field("hora_abertura").asDateTime());
    CXAberto.dataAbertura = formatDdMmYyyy(Qry.field("data_abertura").asDateTime());
    CXAberto.saldoInicial = valorCaixa(Qry, "saldo_inicial");
    CXAberto.saldoAtual = valorCaixa(Qry, "saldo");
    CXAberto.Entradas = valorCaixa(Qry, "entrada");
    CXAberto.saidas = valorCaixa(Qry, "saida");
    CXAberto.dinheiro = valorCaixa(Qry, "dinheiro");
    CXAberto.credito = valorCaixa(Qry, "credito");
    CXAberto.debito = valorCaixa(Qry, "debito");
    CXAberto.cheque = valorCaixa(Qry, "cheque");
    CXAberto.convenio = valorCaixa(Qry, "convenio");
    CXAberto.vRefeicao = valorCaixa(Qry, "vale_refeicao");
    CXAberto.vCombustivel = valorCaixa(Qry, "vale_combustivel");
}

// The result is the bare comma-separated list of objects, with no brackets, so the caller places
// it inside the array.
std::string Consultas::ListaCaixasAbertos() {
    // Queries of its own: the list stays open while each register is read.
    db::Query qryCX(m_conexao);
    db::Query qryAux(m_conexao);
    std::string sJSON;

    abrir(qryCX, kCaixasAbertos);
    // With no open register the loop never runs and the result is an empty text.
    while (!qryCX.eof()) {
        // Each register is read on qryAux, which CXAbertos closes and reopens every time, so qryCX
        // keeps its position.
        CXAbertos(qryAux, static_cast<std::int32_t>(qryCX.field("codigo").asInteger()));
        sJSON += objetoCaixa(CXAberto);
        qryCX.next();
        // A comma is written only when another row follows, so there is none after the last
        // object.
        if (!qryCX.eof()) {
            sJSON += ',';
        }
    }
    return sJSON;
}

}  // namespace corvexa::metrics
