#pragma once

#include <string_view>

#include "core/Decimal.h"
#include "db/Query.h"
#include "metrics/Conventions.h"

namespace corvexa::metrics {

// The one way every metric runs a statement: close the query, set the text,
// bind the window's first and last day as the first and second parameter,
// open. The query stays open on the statement afterwards.
void abrir(db::Query& qry, std::string_view sql, const JanelaDatas& janela);
// The same for a statement without date markers.
void abrir(db::Query& qry, std::string_view sql);

// The same for a statement that gives one row (a sum): the row comes with
// the execution, and while a document is built the same question is asked
// of the server once (db::RememberedAnswers).
void abrirUmaLinha(db::Query& qry, std::string_view sql, const JanelaDatas& janela);

// Opens as abrirUmaLinha and reads the first column of the first row as a number (NULL is 0).
Decimal somar(db::Query& qry, std::string_view sql, const JanelaDatas& janela);

// The value text of a sum metric: "0" for an exact zero, else two decimals.
inline std::string valorSomado(db::Query& qry, std::string_view sql, const JanelaDatas& janela) {
    return ValorTexto(somar(qry, sql, janela));
}

}  // namespace corvexa::metrics
