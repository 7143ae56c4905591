#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace corvexa::shell {

// SIGTERM and SIGINT (a logout, Ctrl+C) end the program as closing the
// window does. They are read from a descriptor rather than caught by a
// handler: the Firebird client installs handlers of its own that close the
// connections but leave the process running. Where there are no such signals
// this does nothing.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Blocks the two signals in the calling thread, so every thread started
    // after it inherits the block: call it before the first thread exists.
    static void bloquear();

    // Calls `aoReceber` on this thread when one of them arrives; needs the
    // application object.
    explicit TerminationSignals(std::function<void()> aoReceber);
    ~TerminationSignals() override;

private:
    int m_descritor = -1;
    std::unique_ptr<QSocketNotifier> m_aviso;
    std::function<void()> m_aoReceber;
};

}  // namespace corvexa::shell
