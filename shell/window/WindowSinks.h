#pragma once

#include <QObject>
#include <QString>

#include "core/LogSink.h"

namespace corvexa::shell {

// The log panel's side of the engine's LogSink. Runs write from a worker
// thread: every line and every clear is posted to the window's thread, where
// they arrive in the order they were written.
class LogJanela : public QObject, public LogSink {
    Q_OBJECT
public:
    using QObject::QObject;
    void append(const std::string& line) override;
    void clear() override;

signals:
    void linha(const QString& texto);
    void limpar();
};

// Tray balloons asked for by a run, posted to the window's thread in order.
class BaloesJanela : public QObject, public BalloonSink {
    Q_OBJECT
public:
    using QObject::QObject;
    void show(const std::string& text) override;

signals:
    void balao(const QString& texto);
};

}  // namespace corvexa::shell
