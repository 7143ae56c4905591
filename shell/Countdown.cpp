/*
 * Counts the seconds between synchronizations. iniciar and reiniciar load the count from a minutes
 * text, and each tick takes off one second and rewrites the label. The tick that reaches zero
 * stops the count and says, by the hour, whether to synchronize and restart or only restart.
 */
#include "shell/Countdown.h"

#include <charconv>
#include <cstdio>

namespace corvexa::shell {

// An optional leading '+' is skipped, then the whole rest must be one integer. For example "+10"
// gives 10 and "-3" gives -3, while "", "+", "10m" or an overflowing number give 5.
int minutosDoIntervalo(const std::string& texto) {
    int minutos = 0;
    const char* first = texto.data();
    const char* last = first + texto.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, minutos);
    if (texto.empty() || error != std::errc() || end != last)
        return 5;
    return minutos;
}

std::string contagemTexto(int segundos) {
    char text[32];
    // Minutes are not wrapped into hours: 125 gives "02:05" and 3600 gives "60:00".
    std::snprintf(text, sizeof text, "%.2d:%.2d", segundos / 60, segundos % 60);
    return text;
}

void Countdown::iniciar(const std::string& tempo) {
    m_restante = minutosDoIntervalo(tempo) * 60;
    m_rotulo = "Próxima sincronização em: " + contagemTexto(m_restante);
    m_ativo = true;
}

Countdown::Acao Countdown::tick(const DateTime& agora) {
    if (!m_ativo)
        return Acao::Nenhuma;
    // The count goes down before it is tested, so a start of 300 ends on the 300th tick.
    --m_restante;
    m_rotulo = "Próxima  em: " + contagemTexto(m_restante);
    if (m_restante > 0)
        return Acao::Nenhuma;
    m_ativo = false;
    // From 07:00 through 21:59 the finished count also synchronizes; outside those hours it only
    // restarts.
    const bool noHorario = agora.hour >= 7 && agora.hour < 22;
    return noHorario ? Acao::SincronizarReiniciar : Acao::Reiniciar;
}

// Unlike iniciar, this leaves the label alone; the next tick rewrites it.
void Countdown::reiniciar(const std::string& intervaloBox) {
    m_restante = minutosDoIntervalo(intervaloBox) * 60;
    m_ativo = true;
}

}  // namespace corvexa::shell
