#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "core/Decimal.h"
#include "platform/Clock.h"

namespace corvexa::metrics {

// The months in calendar order; February keeps the ERP's spelling, which is
// also the key the dashboard document uses.
enum class TMes {
    tmjaneiro,
    tmfeveiro,
    tmmarco,
    tmabril,
    tmmaio,
    tmjunho,
    tmjulho,
    tmagosto,
    tmsetembro,
    tmoutubro,
    tmnovembro,
    tmdezembro,
};

// 1 for tmjaneiro .. 12 for tmdezembro.
constexpr int NumeroMes(TMes mes) {
    return static_cast<int>(mes) + 1;
}

inline constexpr std::array<TMes, 12> kTodosMeses = {
    TMes::tmjaneiro,  TMes::tmfeveiro, TMes::tmmarco,    TMes::tmabril,
    TMes::tmmaio,     TMes::tmjunho,   TMes::tmjulho,    TMes::tmagosto,
    TMes::tmsetembro, TMes::tmoutubro, TMes::tmnovembro, TMes::tmdezembro,
};

// Both bounds inclusive, whole dates (time 00:00:00): the statements bind
// them as DATE.
struct JanelaDatas {
    DateTime dtInicial;
    DateTime dtFinal;
};

// The month of the current year, even when it lies ahead of today.
JanelaDatas JanelaMes(TMes mes, const Clock& clock);
JanelaDatas JanelaHoje(const Clock& clock);
JanelaDatas JanelaMesAtual(const Clock& clock);
// Day 1 of the current month to the last day of the month two months later.
JanelaDatas JanelaMesAtualAteMaisDois(const Clock& clock);

// Two decimals and a point whatever the locale: rounded to 15 significant
// digits first, then to two decimals, halves away from zero; never "-0.00".
std::string FormataValor(const Decimal& v);
// A sum's value text: "0" for an exact zero, otherwise FormataValor.
std::string ValorTexto(const Decimal& v);

// "0" for an empty text; anything else, blanks included, unchanged.
std::string naoVazio(std::string valor);
// Every comma becomes a point.
std::string ReplaceVirgulaPonto(std::string Str);

// The code as an SQL string literal: 'O''Brien'.
std::string SqlLiteral(std::string_view code);

}  // namespace corvexa::metrics
