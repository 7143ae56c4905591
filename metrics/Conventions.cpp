/*
 * Builds the inclusive date windows that metric statements bind, and the text forms their results
 * take in the documents.
 */
#include "metrics/Conventions.h"

#include <algorithm>

namespace corvexa::metrics {

namespace {

// Offsets count months from the current one: (0, 2) runs from day 1 of this month to the last day
// of the month two ahead.
JanelaDatas monthsFromCurrent(const Clock& clock, int firstOffset, int lastOffset) {
    const DateTime today = clock.now();
    return {firstOfMonthOffset(today, firstOffset),
            lastOfMonth(firstOfMonthOffset(today, lastOffset))};
}

}  // namespace

JanelaDatas JanelaMes(TMes mes, const Clock& clock) {
    // The year always comes from today, so any month maps into the current year.
    const DateTime first = DateTime::date(clock.now().year, NumeroMes(mes), 1);
    return {first, lastOfMonth(first)};
}

JanelaDatas JanelaHoje(const Clock& clock) {
    // The time is dropped because the window bounds are bound as whole dates.
    const DateTime today = clock.now().dateOnly();
    return {today, today};
}

JanelaDatas JanelaMesAtual(const Clock& clock) {
    return monthsFromCurrent(clock, 0, 0);
}

JanelaDatas JanelaMesAtualAteMaisDois(const Clock& clock) {
    return monthsFromCurrent(clock, 0, 2);
}

std::string FormataValor(const Decimal& v) {
    // toString writes no sign for a zero, so a small negative gives "0.00".
    return v.roundedToSignificant(15).roundedToScale(2).toString();
}

std::string ValorTexto(const Decimal& v) {
    // An exact zero gives "0", while 0.004 goes through FormataValor and gives "0.00".
    return v.isZero() ? "0" : FormataValor(v);
}

std::string naoVazio(std::string valor) {
    return valor.empty() ? "0" : valor;
}

std::string ReplaceVirgulaPonto(std::string Str) {
    std::replace(Str.begin(), Str.end(), ',', '.');
    return Str;
}

std::string SqlLiteral(std::string_view code) {
    std::string literal = "'";
    // Each quote is doubled and nothing else changes, so a'b becomes 'a''b'.
    for (char c : code) {
        literal += c;
        if (c == '\'') {
            literal += '\'';
        }
    }
    literal += '\'';
    return literal;
}

}  // namespace corvexa::metrics
