#include "shell/desktop/InterfaceQueue.h"

namespace corvexa::shell {

void InterfaceQueue::postar(std::function<void()> chamada) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_fechada)
            return;
        m_chamadas.push_back(std::move(chamada));
    }
    m_acordar();
}

void InterfaceQueue::fechar() {
    std::deque<std::function<void()>> descartadas;
    {
        const std::lock_guard lock(m_mutex);
        m_fechada = true;
        descartadas.swap(m_chamadas);
    }
}

void InterfaceQueue::drenar() {
    for (;;) {
        std::function<void()> chamada;
        {
            const std::lock_guard lock(m_mutex);
            if (m_chamadas.empty())
                return;
            chamada = std::move(m_chamadas.front());
            m_chamadas.pop_front();
        }
        chamada();
    }
}

}  // namespace corvexa::shell
