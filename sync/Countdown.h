#pragma once

#include <string>

#include "core/DateTime.h"
#include "core/LogSink.h"

namespace corvexa::shell {

inline constexpr int kIntervaloPadrao = 5;
inline constexpr int kIntervaloMaximo = 1440;  // one day
// The interval box takes digits only, as many as the longest interval has.
inline constexpr int kDigitosDoIntervalo = 4;
static_assert(kIntervaloMaximo >= 1000 && kIntervaloMaximo <= 9999);

// The interval box's text in minutes: empty or not a whole number counts as
// 5, and so does a number outside 1 to 1440 (zero or less would sync at
// every tick; a huge one would overflow the count of seconds).
int minutosDoIntervalo(const std::string& texto);

// A whole number outside 1 to 1440: worth a log line, unlike an empty box.
bool intervaloForaDoLimite(const std::string& texto);

// A whole number from 1 to 1440: the interval is the text's own.
bool intervaloUsado(const std::string& texto);

// "%.2d:%.2d" of the seconds left, minutes and seconds each truncated toward
// zero, so minus one second reads 00:-01.
std::string contagemTexto(int segundos);

// The countdown of automatic sync, one call per one-second tick of the
// window's timer. It decides; the window shows the label and runs the sync.
class Countdown {
public:
    enum class Acao {
        Nenhuma,              // keep counting
        Reiniciar,            // reached zero outside 07:00-21:59: restart only
        SincronizarReiniciar  // reached zero within the hours: run, then restart
    };

    // Start-up with automatic sync on: the count and the first label.
    void iniciar(const std::string& tempo);
    // One tick at `agora`. While it returns an action other than Nenhuma the
    // countdown is stopped until reiniciar() is called.
    Acao tick(const DateTime& agora);
    // After the tick's action (also when the run failed): a new count from
    // the interval box, as it reads now.
    void reiniciar(const std::string& intervaloBox);

    // Where the line about an interval out of range goes; written once per
    // offending text, not at every restart.
    void setLog(LogSink* log) { m_log = log; }

    bool ativo() const { return m_ativo; }
    void parar() { m_ativo = false; }
    int restante() const { return m_restante; }
    const std::string& rotulo() const { return m_rotulo; }

private:
    void contarDe(const std::string& intervalo);

    LogSink* m_log = nullptr;
    std::string m_avisado;  // the out-of-range text already logged
    int m_restante = 0;
    bool m_ativo = false;
    std::string m_rotulo = "....";
};

}  // namespace corvexa::shell
