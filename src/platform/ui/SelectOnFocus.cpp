#include "platform/ui/SelectOnFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace ui {

namespace {

// Selects the whole text when the field takes the focus.
class WholeTextSelection : public QObject {
public:
    explicit WholeTextSelection(QLineEdit *field) : QObject(field), m_field(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field)
            return false;
        if (event->type() == QEvent::FocusIn) {
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::MouseFocusReason:
                // The press places the caret after this; the release selects.
                m_selectOnRelease = true;
                break;
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                m_selectOnRelease = false;
                m_field->selectAll();
                break;
            default:
                // The window coming back to the front keeps the caret.
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            m_selectOnRelease = false;
        } else if (event->type() == QEvent::MouseButtonRelease && m_selectOnRelease) {
            m_selectOnRelease = false;
            // A drag has chosen its own part of the text.
            if (!m_field->hasSelectedText())
                m_field->selectAll();
        }
        return false;
    }

private:
    QLineEdit *m_field;
    bool m_selectOnRelease = false;
};

} // namespace

void SelectWholeTextOnFocus(QLineEdit *field) { new WholeTextSelection(field); }

} // namespace ui
