#include "shell/desktop/qt/NewestLineFollower.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace corvexa::shell {

NewestLineFollower::NewestLineFollower(QPlainTextEdit& panel)
    : QObject(&panel), m_panel(panel), m_viewport(panel.viewport()) {
    QScrollBar* bar = m_panel.verticalScrollBar();
    // The wheel and the scroll bar's own parts; the slider already stands
    // where the action puts it.
    connect(bar, &QScrollBar::actionTriggered, this,
            [this, bar] { m_following = bar->sliderPosition() >= bar->maximum(); });
    // Laid out again (shown, resized, or narrowed by the scroll bar itself,
    // so long lines wrap over more lines): Qt keeps the top line, so go
    // back to the end once it has placed the view.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_following)
            QMetaObject::invokeMethod(this, &NewestLineFollower::showEnd, Qt::QueuedConnection);
    });
    m_panel.installEventFilter(this);
    m_viewport->installEventFilter(this);
}

void NewestLineFollower::changed() {
    showEnd();
}

bool NewestLineFollower::eventFilter(QObject* watched, QEvent* event) {
    // A key (PageUp, Ctrl+End) or a selection dragged past the edge moved
    // the view: whether it ended at the end says whether to follow.
    const bool byKey = watched == &m_panel && event->type() == QEvent::KeyRelease;
    // Only addresses are compared: while the panel is destroyed its
    // viewport still sends events here, and the panel is no longer a
    // scroll area to ask for it.
    const bool byMouse = watched == m_viewport && event->type() == QEvent::MouseButtonRelease;
    if (byKey || byMouse)
        m_following = atEnd();
    return false;
}

bool NewestLineFollower::atEnd() const {
    const QScrollBar* bar = m_panel.verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void NewestLineFollower::showEnd() {
    if (m_following) {
        QScrollBar* bar = m_panel.verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

}  // namespace corvexa::shell
