#pragma once

#include "shell/desktop/Form1Presenter.h"

namespace corvexa::shell {

// What the tests read behind the presenter, which its views cannot: the
// engine, the countdown and the runs' state.
struct Form1PresenterProbe {
    static const sync::Programa& programa(const Form1Presenter& p) { return *p.m_programa; }
    static const sync::Countdown& contagem(const Form1Presenter& p) { return p.m_contagem; }
    static const SyncStatus& status(const Form1Presenter& p) { return p.m_status; }

    // The presenter behind a view that owns it (the Qt window).
    template <class Janela>
    static const Form1Presenter& de(const Janela& janela) {
        return *janela.m_presenter;
    }
    // The view side of a window (the Qt window keeps it private), as the
    // presenter drives it.
    template <class Janela>
    static Form1View& vista(Janela& janela) {
        return janela;
    }
};

}  // namespace corvexa::shell
