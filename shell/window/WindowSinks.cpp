/*
 * Each sink call is posted as a queued call on the sink object's own thread, where it emits the
 * matching signal, so lines written by a worker never touch widgets directly.
 */
#include "shell/window/WindowSinks.h"

namespace corvexa::shell {

void LogJanela::append(const std::string& line) {
    QMetaObject::invokeMethod(
        this, [this, texto = QString::fromStdString(line)] { emit linha(texto); },
        Qt::QueuedConnection);
}

void LogJanela::clear() {
    QMetaObject::invokeMethod(
        this, [this] { emit limpar(); }, Qt::QueuedConnection);
}

void BaloesJanela::show(const std::string& text) {
    QMetaObject::invokeMethod(
        this, [this, texto = QString::fromStdString(text)] { emit balao(texto); },
        Qt::QueuedConnection);
}

}  // namespace corvexa::shell
