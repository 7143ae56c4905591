#include "metrics/MetricQuery.h"

namespace corvexa::metrics {

void abrir(db::Query& qry, std::string_view sql) {
    qry.close();
    qry.clearSql();
    qry.setSql(sql);
    qry.open();
}

void abrir(db::Query& qry, std::string_view sql, const JanelaDatas& janela) {
    qry.close();
    qry.clearSql();
    qry.setSql(sql);
    qry.setDate(0, janela.dtInicial);
    qry.setDate(1, janela.dtFinal);
    qry.open();
}

Decimal somar(db::Query& qry, std::string_view sql, const JanelaDatas& janela) {
    abrir(qry, sql, janela);
    return qry.field(0).asDecimal();
}

}  // namespace corvexa::metrics
