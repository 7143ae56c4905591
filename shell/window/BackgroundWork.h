#pragma once

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvexa::shell {

// One worker thread for everything that talks to the database or the
// network, so the window never freezes. Jobs run one at a time in the order
// given, which also keeps the shared query of the engine to one thread at a
// time.
class BackgroundWork {
public:
    // Called on the window's thread after everything the job posted there
    // (log lines, balloons); `erro` holds the text of an escaped exception.
    using Pronto = std::function<void(const std::optional<std::string>& erro)>;

    // `janela`: the object whose thread receives Pronto; a Pronto still
    // pending when it is destroyed is dropped.
    explicit BackgroundWork(QObject* janela);
    // Waits for the job in progress; jobs not started yet are dropped.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    void executar(std::function<void()> trabalho, Pronto pronto = {});

    // Jobs given and not finished yet (also those a database that does not
    // answer holds up).
    bool ocupado() const { return m_pendentes->load() > 0; }
    // Waits at most `ms` for the jobs to finish; false when some still run.
    bool esperar(int ms) const;

private:
    QObject* m_janela;
    QThread m_thread;
    QObject* m_contexto;  // lives in m_thread; jobs are posted to it
    std::shared_ptr<std::atomic<int>> m_pendentes = std::make_shared<std::atomic<int>>(0);
};

}  // namespace corvexa::shell
