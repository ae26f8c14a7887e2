/*
 * A horizontal header for the price grid that adds a row of filter editors under the column
 * titles: a three-state check box for tick columns and a line edit for every other kind. Each
 * editor turns its value into a column condition and hands it to the model through
 * setColumnFilter. The header is one editor row taller than usual and paints its titles only in
 * the upper part. placeEditors lays the editors over the lower part at their columns' current
 * positions, and it reruns on every resize, move, scroll, section-count change, model reset or
 * layout change. Editors whose column is absent or hidden are hidden and cleared.
 */
#include "ui/price/PriceFilterHeader.h"

#include "price/ColumnFilter.h"
#include "price/PriceTableModel.h"
#include "ui/common/IntoGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace {

// The fields' columns in table `price`, for the editors' object names.
const char *const kFieldNames[price::FieldCount] = {
    "code",       "name", "producer", "ExpirationDate", "price", "price_in_pharmacy", "pack",  "balance",
    "prepacking", "prn",  "jv",       "limit",          "gr",    "dopinfo",           "stock", "EAN",
    "Cold",
};

// The hint depends on the kind: Number and Tick get their own texts, and every other kind gets the
// text hint.
QString hintOf(price::ColumnKind kind)
{
    switch (kind) {
    case price::ColumnKind::Number:
        return QStringLiteral("Число («100»), сравнение («<100», «>=50») или диапазон («10-20»)");
    case price::ColumnKind::Tick:
        return QStringLiteral("Любые / только отмеченные / только не отмеченные");
    default:
        return QStringLiteral("Часть текста, в любом регистре");
    }
}

}  // namespace

PriceFilterHeader::PriceFilterHeader(price::PriceTableModel &model, QTableView *view)
    : QHeaderView(Qt::Horizontal, view), m_model(model)
{
    setObjectName(QStringLiteral("PriceFilterHeader"));
    for (int f = 0; f < price::FieldCount; ++f) {
        const auto field = price::Field(f);
        const price::ColumnKind kind = price::columnKind(field);
        QWidget *editor = nullptr;
        // The partially checked state is the starting one and stands for no condition on the
        // field.
        if (kind == price::ColumnKind::Tick) {
            auto *box = new QCheckBox(viewport());
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);  // any
            // The mapping is: partially checked gives nullopt, checked gives true, unchecked gives
            // false.
            connect(box, &QCheckBox::stateChanged, this, [this, field](int state) {
                m_model.setColumnFilter(field, price::tickCondition(state == Qt::PartiallyChecked
                                                                        ? std::nullopt
                                                                        : std::optional<bool>(state == Qt::Checked)));
            });
            editor = box;
        } else {
            auto *edit = new QLineEdit(viewport());
            edit->setClearButtonEnabled(false);
            connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &t) { textChanged(field, t); });
            editor = edit;
        }
        editor->setObjectName(QStringLiteral("ColumnFilter_") + QLatin1String(kFieldNames[f]));
        editor->setToolTip(hintOf(kind));
        // Editors start hidden. placeEditors shows only those whose column is present and visible.
        editor->hide();
        LeadIntoGrid(editor, view);
        m_editors[size_t(f)] = editor;
    }
    // Every change of where the columns stand moves the editors with them.
    connect(this, &QHeaderView::sectionResized, this, &PriceFilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &PriceFilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, &PriceFilterHeader::placeEditors);
    connect(this, &QHeaderView::geometriesChanged, this, &PriceFilterHeader::placeEditors);
    // Horizontal scrolling moves the sections' viewport positions without resizing them, so it
    // needs its own connection.
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PriceFilterHeader::placeEditors);
    // A reset or a layout change can change which column the model gives each field, and
    // placeEditors asks columnOf every time.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &PriceFilterHeader::placeEditors);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, &PriceFilterHeader::placeEditors);
}

void PriceFilterHeader::textChanged(price::Field field, const QString &text)
{
    // The text is parsed by the field's kind, so for a Number field "<100" or "10-20" can make an
    // active condition.
    const price::ColumnCondition c = price::parseColumnCondition(price::columnKind(field), text);
    // A text that makes no condition filters nothing; the editor says so.
    auto *edit = static_cast<QLineEdit *>(m_editors[size_t(field)]);
    edit->setStyleSheet(!c.active && !text.trimmed().isEmpty() ? QStringLiteral("background: rgb(255, 200, 200);")
                                                               : QString());
    // The condition is set even when inactive, so a text that no longer parses replaces the
    // field's earlier condition.
    m_model.setColumnFilter(field, c);
}

void PriceFilterHeader::clearEditor(QWidget *editor)
{
    // An editor is touched only when it holds something. Its textChanged or stateChanged then
    // fires, and through it the model's condition is dropped, only when there is one to drop.
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && !edit->text().isEmpty())
        edit->clear();
    else if (auto *box = qobject_cast<QCheckBox *>(editor); box && box->checkState() != Qt::PartiallyChecked)
        box->setCheckState(Qt::PartiallyChecked);
}

int PriceFilterHeader::rowHeight() const
{
    // The name editor's height sets the editor row for every column.
    return m_editors[price::Name]->sizeHint().height();
}

QSize PriceFilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The header is exactly one editor row taller than a plain header.
    s.rheight() += rowHeight();
    return s;
}

void PriceFilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The title in the upper part; the editor covers the lower one.
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -rowHeight()), logicalIndex);
}

void PriceFilterHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    placeEditors();
}

void PriceFilterHeader::showEvent(QShowEvent *event)
{
    QHeaderView::showEvent(event);
    placeEditors();
}

void PriceFilterHeader::placeEditors()
{
    const int h = rowHeight();
    // y places the editors flush with the bottom of the header's viewport.
    const int y = viewport()->height() - h;
    for (int f = 0; f < price::FieldCount; ++f) {
        QWidget *editor = m_editors[size_t(f)];
        const int column = m_model.columnOf(price::Field(f));
        // A field the model does not map (negative), mapped past the header's count, or mapped to
        // a hidden section gets no editor shown.
        if (column < 0 || column >= count() || isSectionHidden(column)) {
            editor->hide();
            // A column that went away (no pharmacy margin any more) takes its
            // condition with it: nothing shown could explain an empty grid.
            clearEditor(editor);
            continue;
        }
        const int x = sectionViewportPosition(column);
        const int w = sectionSize(column);
        if (price::columnKind(price::Field(f)) == price::ColumnKind::Tick) {
            // The box in the middle of its column.
            const int bw = std::min(w, editor->sizeHint().width());
            editor->setGeometry(x + (w - bw) / 2, y, bw, h);
        } else {
            editor->setGeometry(x, y, w, h);
        }
        editor->show();
    }
}
