/*
 * Shows the received invoices for a period and, after a double click or Enter, the lines of one
 * invoice, in one grid whose model switches between list and lines mode. loadPricingFromConfig
 * loads the pricing choices above the grid from the configuration row with signals blocked, and
 * each user change writes them back. TabSheet3Show reloads the list on show, on a period change
 * and on Back. ShowInvoiceLines reloads the lines of m_currentInvoice. Both end in applyLayout,
 * which sizes the columns from shares of the viewport width and shows the totals footer only in
 * lines mode. A load error leaves an empty grid and a message through m_ui.
 */
#include "InvoicesPage.h"

#include "GridFooter.h"
#include "InvoiceGridModel.h"
#include "PeriodFilter.h"
#include "WindowInteraction.h"
#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "db/ConfigRow.h"
#include "invoices/InvoiceBrowser.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Creates a push button owned by parent and tagged with the given Latin-1 object name.
QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// m_ui starts as the page's own WindowInteraction, which has no status label or progress bar, so
// until setInteraction replaces it only message boxes and dialogs reach the user. The footer calls
// footerText for each column's text.
InvoicesPage::InvoicesPage(Database &db, Settings &settings, QWidget *parent)
    : QWidget(parent), m_db(db), m_settings(settings),
      m_windowUi(std::make_unique<WindowInteraction>(this, nullptr, nullptr)), m_ui(m_windowUi.get()),
      m_period(new PeriodFilter(QStringLiteral("BillDateTimeStart"), QStringLiteral("BillDateTimeEnd"), this)),
      m_roundType(new QComboBox(this)), m_priceType(new QComboBox(this)), m_marginPercent(new QSpinBox(this)),
      m_marginButton(new QPushButton(QStringLiteral("Расценить"), this)),
      m_billDelete(new QCheckBox(QStringLiteral("Удалять накладные филиалов"), this)), m_grid(new QTableView(this)),
      m_model(new InvoiceGridModel(this)),
      m_footer(new GridFooter(m_grid, [this](int c) { return footerText(c); }, this)),
      m_backButton(button(QStringLiteral("Назад"), "BillBackButton", this)),
      m_deleteButton(button(QStringLiteral("Удалить"), "BitBtn2", this)),
      m_exportButton(button(QStringLiteral("Экспорт"), "BillExportButton", this))
{
    m_roundType->setObjectName(QStringLiteral("RoundTypeCombo"));
    // The index of the chosen item, 0 to 2, is what is stored as "rounding".
    m_roundType->addItems({QStringLiteral("До сотых рубля"), QStringLiteral("До десятичных рубля"),
                           QStringLiteral("До одного рубля")});
    m_priceType->setObjectName(QStringLiteral("PriceTypeCombo"));
    // The index, not the text, is stored as "rprice" and handed to the model as the price type, so
    // the order of these entries matters.
    m_priceType->addItems({
        QStringLiteral("ЖВ - ПРОИЗсНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("ЖВ - ПРОИЗбезНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("ЖВ - ПРОИЗсНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("ЖВ - ПРОИЗбезНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("Все - ПОСТсНДС*НАЦ"),
        QStringLiteral("Все - ПОСТбезНДС*НАЦ"),
        QStringLiteral("Все - ПРОИЗсНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("Все - ПРОИЗбезНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("Все - ПРОИЗсНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("Все - ПРОИЗбезНДС*НАЦ+ПОСТсНДС"),
    });
    m_marginPercent->setObjectName(QStringLiteral("MarginPercentSpin"));
    // The spin box clamps the margin to 0..1000, including values loaded from the configuration.
    m_marginPercent->setRange(0, 1000);
    m_marginButton->setObjectName(QStringLiteral("MarginButton"));
    m_marginButton->setEnabled(false);  // lines mode only
    m_billDelete->setObjectName(QStringLiteral("BillDeleteCheckBox"));

    m_grid->setObjectName(QStringLiteral("NakladnyeTableEh"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Key releases arrive at the grid, while resizes and mouse presses arrive at its viewport;
    // eventFilter tells them apart by the watched object.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    m_footer->setObjectName(QStringLiteral("NakladnyeFooter"));
    // Stays hidden until applyLayout shows it in lines mode.
    m_footer->hide();

    // Each choice goes to the configuration row at once (user changes only).
    connect(m_roundType, &QComboBox::activated, this,
            [this](int i) { ConfigRow(m_db).set({{QStringLiteral("rounding"), i}}); });
    connect(m_priceType, &QComboBox::activated, this,
            [this](int i) { ConfigRow(m_db).set({{QStringLiteral("rprice"), i}}); });
    // Unlike activated, this also fires on programmatic changes. loadPricingFromConfig blocks it
    // and therefore calls setPriceType itself.
    connect(m_priceType, &QComboBox::currentIndexChanged, m_model, &InvoiceGridModel::setPriceType);
    // Nothing is saved while the spin box text is empty.
    connect(m_marginPercent, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_marginPercent->text().isEmpty())
            ConfigRow(m_db).set({{QStringLiteral("percent"), v}});
    });
    // This flag goes to the settings, not to the configuration row.
    connect(m_billDelete, &QCheckBox::toggled, this, [this](bool on) { m_settings.setFlag(cfg::BillDelete, on); });

    // A new period reloads the list and always drops back to list mode.
    connect(m_period, &PeriodFilter::changed, this, &InvoicesPage::TabSheet3Show);
    connect(m_grid, &QTableView::doubleClicked, this, &InvoicesPage::NakladnyeTableEhDblClick);
    connect(m_backButton, &QPushButton::clicked, this, &InvoicesPage::BillBackButtonClick);
    connect(m_deleteButton, &QPushButton::clicked, this, &InvoicesPage::BitBtn2Click);

    auto *pricing = new QHBoxLayout;
    pricing->addWidget(m_period);
    pricing->addSpacing(12);
    pricing->addWidget(new QLabel(QStringLiteral("Округление"), this));
    pricing->addWidget(m_roundType);
    pricing->addWidget(new QLabel(QStringLiteral("Расчет цены"), this));
    pricing->addWidget(m_priceType);
    pricing->addWidget(new QLabel(QStringLiteral("% наценки"), this));
    pricing->addWidget(m_marginPercent);
    pricing->addWidget(m_marginButton);
    pricing->addStretch(1);
    pricing->addWidget(m_billDelete);

    auto *buttons = new QHBoxLayout;
    // Back, Delete and Export sit left-aligned; the stretch pushes the free space to the right.
    for (QPushButton *b : {m_backButton, m_deleteButton, m_exportButton})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *l = new QVBoxLayout(this);
    l->addLayout(pricing);
    l->addWidget(m_grid, 1);
    l->addWidget(m_footer);
    l->addLayout(buttons);
}

InvoicesPage::~InvoicesPage()
{
    // Detaches the page from the viewport before Qt deletes the children, so events the viewport
    // gets while being torn down don't reach the filter of a page already past its destructor.
    m_grid->viewport()->removeEventFilter(this);
}

void InvoicesPage::setInteraction(Interaction &ui)
{
    // Non-owning: the given object must outlive the page. m_windowUi stays alive but is no longer
    // used.
    m_ui = &ui;
}

void InvoicesPage::loadPricingFromConfig()
{
    ConfigRow config(m_db);
    // A null or non-integer column gives the fallback. For example, an empty "rprice" selects
    // index 3, the fourth price entry.
    auto intOr = [&config](const char *column, int fallback) {
        const QVariant v = config.value(QString::fromLatin1(column));
        bool ok = false;
        const int i = v.toInt(&ok);
        return v.isNull() || !ok ? fallback : i;
    };
    // Blocks valueChanged and the index signals, so loading writes nothing back to the
    // configuration row.
    const QSignalBlocker b1(m_roundType), b2(m_priceType), b3(m_marginPercent);
    m_roundType->setCurrentIndex(intOr("rounding", 0));
    m_priceType->setCurrentIndex(intOr("rprice", 3));
    m_marginPercent->setValue(intOr("percent", 20));
    // Needed because the blocked currentIndexChanged did not reach the model.
    m_model->setPriceType(m_priceType->currentIndex());
}

void InvoicesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing of the page reloads the list, so returning to the tab leaves lines mode.
    TabSheet3Show();
}

void InvoicesPage::TabSheet3Show()
{
    m_linesMode = false;
    m_marginButton->setEnabled(false);
    m_model->setLinesMode(false);
    try {
        // Loads the invoices between the start and end dates of the period filter.
        m_model->setRows(invoices::InvoiceList(m_db, m_period->start()->date(), m_period->end()->date()));
    } catch (const AppError &e) {
        // On a load error the grid is emptied before the message, so stale rows never stay on
        // screen.
        m_model->setRows({});
        m_ui->showError(e.message());
    }
    applyLayout();
    // Places the current index on the first row so that Enter and Delete act on it without a
    // click.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, m_model->rows().column(QStringLiteral("Поставщик"))));
}

QString InvoicesPage::currentDocument() const
{
    const QModelIndex current = m_grid->currentIndex();
    // With no current row the document number is an empty string.
    if (!current.isValid())
        return {};
    return m_model->rows().value(current.row(), QStringLiteral("Документ")).toString();
}

void InvoicesPage::NakladnyeTableEhDblClick()
{
    // Ignored in lines mode and on an empty list, so a second Enter or double click does nothing.
    if (m_linesMode || m_model->rowCount() == 0)
        return;
    m_marginButton->setEnabled(true);
    // Must be read before ShowInvoiceLines replaces the rows with the invoice's lines.
    m_currentInvoice = currentDocument();
    // Set before the call, since ShowInvoiceLines returns at once outside lines mode.
    m_linesMode = true;
    ShowInvoiceLines();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, m_model->rows().column(QStringLiteral("Наименование"))));
}

void InvoicesPage::ShowInvoiceLines()
{
    if (!m_linesMode)
        return;
    // Captured before setRows resets the model. The same row and column are restored if the row
    // still exists; for example, row 5 is dropped when only 3 lines load.
    const QModelIndex current = m_grid->currentIndex();
    m_model->setLinesMode(true);
    try {
        m_model->setRows(invoices::InvoiceLines(m_db, m_currentInvoice));
    } catch (const AppError &e) {
        m_model->setRows({});
        m_ui->showError(e.message());
    }
    applyLayout();
    if (current.isValid() && current.row() < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current.row(), current.column()));
}

void InvoicesPage::BillBackButtonClick()
{
    m_linesMode = false;
    m_marginButton->setEnabled(false);
    TabSheet3Show();
}

void InvoicesPage::BitBtn2Click()
{
    // Deleting works on whole invoices only, never on lines.
    if (m_linesMode) {
        m_ui->showMessage(QStringLiteral("Операция удаления доступна только для накладной"));
        return;
    }
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex current = m_grid->currentIndex();
    // Rows without a "Документ" value are not deletable.
    if (!current.isValid() || m_model->rows().value(current.row(), QStringLiteral("Документ")).isNull())
        return;
    try {
        // DeleteInvoice receives the interaction; the list reloads only when it returns true.
        if (invoices::DeleteInvoice(m_db, *m_ui, currentDocument()))
            TabSheet3Show();
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
}

void InvoicesPage::applyLayout()
{
    const ResultRows &rows = m_model->rows();
    // The list and the lines each have their own table of column shares.
    const QList<invoices::ColumnShare> &layout =
        m_linesMode ? invoices::InvoiceLinesLayout() : invoices::InvoiceListLayout();
    // Shares of the grid's width, rounded half to even to whole pixels.
    const int width = m_grid->viewport()->width();
    // Columns absent from the layout are hidden. For example, a share of 0.1225 of a 1000 px
    // viewport gives 122.5, which nearbyint rounds to 122.
    for (int c = 0; c < rows.columns.size(); ++c) {
        const QString &name = rows.columns[c];
        auto it = std::find_if(layout.begin(), layout.end(),
                               [&name](const invoices::ColumnShare &s) { return name == QString::fromUtf8(s.column); });
        m_grid->setColumnHidden(c, it == layout.end());
        if (it != layout.end())
            m_grid->setColumnWidth(c, int(std::nearbyint(width * it->share)));
    }
    // The footer centres its text on the caption column, where "Итого:" goes.
    m_footer->setCentred(rows.column(QString::fromUtf8(invoices::kLinesCaptionColumn)));
    m_footer->setVisible(m_linesMode);
    // Repaints the footer, since new rows change the sums it shows.
    m_footer->update();
}

QString InvoicesPage::footerText(int column) const
{
    // The list has no totals row.
    if (!m_linesMode)
        return {};
    const ResultRows &rows = m_model->rows();
    // An out-of-range column gives an empty name and so no text.
    const QString name = rows.columns.value(column);
    if (name == QString::fromUtf8(invoices::kLinesCaptionColumn))
        return QStringLiteral("Итого:");
    if (!invoices::InvoiceLinesSummedColumns().contains(name))
        return {};
    // The quantity is summed as a whole number, e.g. 12.5 becomes 13 through llround. Other summed
    // columns go through num::fixed2.
    if (name == QStringLiteral("Колво"))
        return QString::number(qint64(std::llround(rows.sum(name))));
    return num::fixed2(rows.sum(name));
}

bool InvoicesPage::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing the viewport recomputes the column widths from their shares.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) {
        applyLayout();  // the shares follow the grid's width
    } else if (watched == m_grid && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (m_model->rowCount() > 0) {
            // Acts on key release and does not consume the event. In lines mode Enter does
            // nothing, because NakladnyeTableEhDblClick returns early.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                NakladnyeTableEhDblClick();
            else if (key == Qt::Key_Escape)
                m_backButton->click();
        }
    } else if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A right click in lines mode first moves the current index to the clicked cell. It then
        // asks for the price archive of that line's "Код", or of row 0 when there is no current
        // row.
        if (mouse->button() == Qt::RightButton && m_linesMode && m_model->rowCount() > 0) {
            const QModelIndex at = m_grid->indexAt(mouse->position().toPoint());
            if (at.isValid())
                m_grid->setCurrentIndex(at);
            const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
            Q_EMIT priceArchiveRequested(m_model->rows().value(row, QStringLiteral("Код")).toString());
            // Consumed, so the view does not also handle the press.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
