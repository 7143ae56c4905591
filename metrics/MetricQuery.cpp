/*
 * Shared openers for metric statements. Each one closes the query and clears its text first, so no
 * earlier statement or result is left behind.
 */
#include "metrics/MetricQuery.h"

namespace corvexa::metrics {

void abrir(db::Query& qry, std::string_view sql) {
    qry.close();
    qry.clearSql();
    qry.setSql(sql);
    qry.open();
}

namespace {

// Binds the dates without opening, so the two dated openers differ only in how they open.
void prepararJanela(db::Query& qry, std::string_view sql, const JanelaDatas& janela) {
    qry.close();
    qry.clearSql();
    qry.setSql(sql);
    // Binding is by position: the first marker in the text gets the start date and the second gets
    // the end date.
    qry.setDate(0, janela.dtInicial);
    qry.setDate(1, janela.dtFinal);
}

}  // namespace

void abrir(db::Query& qry, std::string_view sql, const JanelaDatas& janela) {
    prepararJanela(qry, sql, janela);
    qry.open();
}

void abrirUmaLinha(db::Query& qry, std::string_view sql, const JanelaDatas& janela) {
    prepararJanela(qry, sql, janela);
    qry.openOneRow();
}

Decimal somar(db::Query& qry, std::string_view sql, const JanelaDatas& janela) {
    abrirUmaLinha(qry, sql, janela);
    return qry.field(0).asDecimal();
}

}  // namespace corvexa::metrics
