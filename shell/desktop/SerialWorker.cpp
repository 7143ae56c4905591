#include "shell/desktop/SerialWorker.h"

#include <chrono>
#include <exception>

namespace corvexa::shell {

SerialWorker::SerialWorker(InterfaceQueue& fila)
    : m_interface(fila), m_thread([this] { laco(); }) {}

SerialWorker::~SerialWorker() {
    {
        const std::lock_guard lock(m_mutex);
        m_parar = true;
        m_jobs.clear();
    }
    m_mudou.notify_all();
    m_thread.join();
}

void SerialWorker::executar(std::function<void()> trabalho, Pronto pronto) {
    {
        const std::lock_guard lock(m_mutex);
        ++m_pendentes;
        m_jobs.push_back(Job{std::move(trabalho), std::move(pronto)});
    }
    m_mudou.notify_all();
}

bool SerialWorker::esperar(int ms) const {
    std::unique_lock lock(m_mutex);
    return m_mudou.wait_for(lock, std::chrono::milliseconds(ms),
                            [this] { return m_pendentes.load() == 0; });
}

void SerialWorker::laco() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_mudou.wait(lock, [this] { return m_parar || !m_jobs.empty(); });
            if (m_parar)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        std::optional<std::string> erro;
        try {
            job.trabalho();
        } catch (const std::exception& e) {
            erro = e.what();
        } catch (...) {
            erro = "Erro desconhecido.";
        }
        if (job.pronto)
            m_interface.postar([pronto = std::move(job.pronto), erro] { pronto(erro); });
        {
            const std::lock_guard lock(m_mutex);
            --m_pendentes;
        }
        m_mudou.notify_all();
    }
}

}  // namespace corvexa::shell
