#pragma once

#include <QWidget>
#include <functional>

class QTableView;

// The totals row under a grid: one text per column, drawn under the column
// it belongs to and following its width and scrolling.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    using TextOf = std::function<QString(int column)>;
    GridFooter(QTableView *view, TextOf textOf, QWidget *parent = nullptr);

    QString text(int column) const { return m_textOf(column); }
    // Columns whose footer is centred rather than right-aligned.
    void setCentred(int column) { m_centred = column; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    TextOf m_textOf;
    int m_centred = -1;
};
