#pragma once

#include <QObject>

class QPlainTextEdit;

namespace corvexa::shell {

// Keeps a log panel's newest line in view: after each change the panel
// scrolls to its end, unless the user has scrolled up to read an older line;
// scrolling back to the end makes it follow again. Only the user's own
// scrolling (wheel, scroll bar, keys, a mouse selection) changes that:
// Qt's own moves while laying out or showing the panel do not.
class NewestLineFollower : public QObject {
    Q_OBJECT
public:
    explicit NewestLineFollower(QPlainTextEdit& panel);

    // Lines were added, removed or cleared.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool atEnd() const;
    void showEnd();

    QPlainTextEdit& m_panel;
    QObject* m_viewport;  // the panel's, where the mouse lands
    bool m_following = true;
};

}  // namespace corvexa::shell
