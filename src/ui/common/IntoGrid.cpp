/*
 * Installs a key filter on a filter field: Return, Enter or Down moves the focus into the grid and
 * swallows the key. The filter object is parented to the field, so it lives as long as the field.
 */
#include "ui/common/IntoGrid.h"

#include <QKeyEvent>
#include <QTableView>

namespace {

class IntoGrid : public QObject {
public:
    IntoGrid(QWidget *field, QTableView *grid) : QObject(field), m_grid(grid) { field->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Down)
            return false;
        // A grid with no current index gets its first cell, but only if the model has rows.
        if (!m_grid->currentIndex().isValid() && m_grid->model() && m_grid->model()->rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
        m_grid->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QTableView *m_grid;
};

}  // namespace

void LeadIntoGrid(QWidget *field, QTableView *grid)
{
    new IntoGrid(field, grid);
}
