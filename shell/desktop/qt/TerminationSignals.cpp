/*
 * On Linux, turns SIGTERM and SIGINT into readable records on a signalfd that a QSocketNotifier
 * watches, so the callback runs from the Qt event loop of the thread that built the object rather
 * than inside a signal handler. bloquear has to block both signals first, in every thread;
 * otherwise the kernel delivers them the usual way and the descriptor never sees them. On other
 * systems the three members do nothing.
 */
#include "shell/desktop/qt/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef __linux__
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#endif

namespace corvexa::shell {

#ifdef __linux__

namespace {

sigset_t sinaisDeTermino() {
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    return sinais;
}

}  // namespace

void TerminationSignals::bloquear() {
    const sigset_t sinais = sinaisDeTermino();
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void()> aoReceber)
    : m_aoReceber(std::move(aoReceber)) {
    const sigset_t sinais = sinaisDeTermino();
    // Nonblocking, so the read loop below stops once the queue is empty. If this fails, no
    // notifier is made and the object never calls back.
    m_descritor = signalfd(-1, &sinais, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_descritor < 0)
        return;
    m_aviso = std::make_unique<QSocketNotifier>(m_descritor, QSocketNotifier::Read);
    connect(m_aviso.get(), &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        // Drains every pending record, so several signals arriving together lead to a single call
        // of m_aoReceber.
        while (read(m_descritor, &info, sizeof info) == sizeof info) {
        }
        m_aoReceber();
    });
}

TerminationSignals::~TerminationSignals() {
    // The notifier goes before the descriptor it watches is closed.
    m_aviso.reset();
    if (m_descritor >= 0)
        close(m_descritor);
}

#else

void TerminationSignals::bloquear() {}

TerminationSignals::TerminationSignals(std::function<void()> aoReceber)
    : m_aoReceber(std::move(aoReceber)) {}

TerminationSignals::~TerminationSignals() = default;

#endif

}  // namespace corvexa::shell
