#include "sync/Countdown.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace corvexa::shell {

namespace {

// The text as a whole number (optional sign), or nothing when it is not one.
// A number too large for an int still counts as a number.
std::optional<long long> numero(const std::string& texto) {
    const char* first = texto.data();
    const char* last = first + texto.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return std::nullopt;
    }
    long long valor = 0;
    const auto [end, error] = std::from_chars(first, last, valor);
    if (texto.empty() || end != last)
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return *first == '-' ? -1 : kIntervaloMaximo + 1LL;
    if (error != std::errc())
        return std::nullopt;
    return valor;
}

bool dentroDoLimite(long long minutos) {
    return minutos >= 1 && minutos <= kIntervaloMaximo;
}

}  // namespace

int minutosDoIntervalo(const std::string& texto) {
    const auto minutos = numero(texto);
    return minutos && dentroDoLimite(*minutos) ? int(*minutos) : kIntervaloPadrao;
}

bool intervaloUsado(const std::string& texto) {
    const auto minutos = numero(texto);
    return minutos && dentroDoLimite(*minutos);
}

bool intervaloForaDoLimite(const std::string& texto) {
    const auto minutos = numero(texto);
    return minutos && !dentroDoLimite(*minutos);
}

std::string contagemTexto(int segundos) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d", segundos / 60, segundos % 60);
    return text;
}

void Countdown::contarDe(const std::string& intervalo) {
    if (intervaloForaDoLimite(intervalo) && intervalo != m_avisado) {
        m_avisado = intervalo;
        if (m_log)
            m_log->append("Intervalo de sincronização \"" + intervalo +
                          "\" fora de 1 a 1440 minutos: usando 5 minutos.");
    }
    m_restante = minutosDoIntervalo(intervalo) * 60;
    m_ativo = true;
}

void Countdown::iniciar(const std::string& tempo) {
    contarDe(tempo);
    m_rotulo = "Próxima sincronização em: " + contagemTexto(m_restante);
}

Countdown::Acao Countdown::tick(const DateTime& agora) {
    if (!m_ativo)
        return Acao::Nenhuma;
    --m_restante;
    m_rotulo = "Próxima  em: " + contagemTexto(m_restante);
    if (m_restante > 0)
        return Acao::Nenhuma;
    m_ativo = false;
    const bool noHorario = agora.hour >= 7 && agora.hour < 22;
    return noHorario ? Acao::SincronizarReiniciar : Acao::Reiniciar;
}

void Countdown::reiniciar(const std::string& intervaloBox) {
    contarDe(intervaloBox);
}

}  // namespace corvexa::shell
