#include "ui/invoices/InvoicesPage.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "db/ConfigRow.h"
#include "invoices/InvoiceBrowser.h"
#include "settings/Settings.h"
#include "ui/common/GridFont.h"
#include "ui/common/GridFooter.h"
#include "ui/common/PeriodFilter.h"
#include "ui/invoices/InvoiceCertificates.h"
#include "ui/invoices/InvoiceExportDialog.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/window/WindowInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHash>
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

// Titles on two lines where the alias is too long for its narrow column.
const QHash<QString, QString> kTitles{{"ПроизБезНДС", "Произ\nБезНДС"}, {"ПроизСНДС", "Произ\nСНДС"},
                                      {"ЦенаБезНДС", "Цена\nБезНДС"},   {"ЦенаСНДС", "Цена\nСНДС"},
                                      {"КолЦенников", "Кол\nЦенников"}};

const QStringList kMaybeBold{"ПроизБезНДС", "ПроизСНДС", "ЦенаБезНДС", "ЦенаСНДС", "Розница"};

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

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
      m_exportButton(button(QStringLiteral("Экспорт"), "BillExportButton", this)),
      m_billPrintButton(button(QStringLiteral("Печать"), "BillPrintButton", this)),
      m_marginPrintButton(button(QStringLiteral("Расценки"), "MarginPrintButton", this)),
      m_pricelistPrintButton(button(QStringLiteral("Ценники"), "PricelistPrintButton", this))
{
    m_roundType->setObjectName(QStringLiteral("RoundTypeCombo"));
    m_roundType->addItems({QStringLiteral("До сотых рубля"), QStringLiteral("До десятичных рубля"),
                           QStringLiteral("До одного рубля")});
    m_priceType->setObjectName(QStringLiteral("PriceTypeCombo"));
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
    m_marginPercent->setRange(0, 1000);
    m_marginButton->setObjectName(QStringLiteral("MarginButton"));
    m_marginButton->setEnabled(false);  // lines mode only
    m_billDelete->setObjectName(QStringLiteral("BillDeleteCheckBox"));

    m_grid->setObjectName(QStringLiteral("NakladnyeTableEh"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFont(gridFont(m_grid->font()));
    m_footer->setFont(gridFont(m_footer->font()));
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    m_footer->setObjectName(QStringLiteral("NakladnyeFooter"));
    m_footer->hide();

    // Each choice goes to the configuration row at once (user changes only).
    connect(m_roundType, &QComboBox::activated, this,
            [this](int i) { ConfigRow(m_db).set({{QStringLiteral("rounding"), i}}); });
    connect(m_priceType, &QComboBox::activated, this,
            [this](int i) { ConfigRow(m_db).set({{QStringLiteral("rprice"), i}}); });
    connect(m_priceType, &QComboBox::currentIndexChanged, m_model, &InvoiceGridModel::setPriceType);
    connect(m_marginPercent, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_marginPercent->text().isEmpty())
            ConfigRow(m_db).set({{QStringLiteral("percent"), v}});
    });
    connect(m_billDelete, &QCheckBox::toggled, this, [this](bool on) { m_settings.setFlag(cfg::BillDelete, on); });

    connect(m_period, &PeriodFilter::changed, this, &InvoicesPage::TabSheet3Show);
    connect(m_grid, &QTableView::doubleClicked, this, &InvoicesPage::NakladnyeTableEhDblClick);
    connect(m_backButton, &QPushButton::clicked, this, &InvoicesPage::BillBackButtonClick);
    connect(m_deleteButton, &QPushButton::clicked, this, &InvoicesPage::BitBtn2Click);
    connect(m_exportButton, &QPushButton::clicked, this, &InvoicesPage::BillExportButtonClick);
    auto *certificates = button(QStringLiteral("Сертификат"), "BitBtn4", this);
    connect(certificates, &QPushButton::clicked, this, [this] { InvoiceCertificatesClick(*this, m_db, m_settings, *m_ui); });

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

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_backButton, m_deleteButton, m_exportButton, m_billPrintButton, m_marginPrintButton,
                           m_pricelistPrintButton, certificates})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_billDelete);

    auto *l = new QVBoxLayout(this);
    l->addLayout(pricing);
    l->addWidget(m_grid, 1);
    l->addWidget(m_footer);
    l->addLayout(buttons);
}

InvoicesPage::~InvoicesPage()
{
    m_grid->viewport()->removeEventFilter(this);
}

void InvoicesPage::setInteraction(Interaction &ui)
{
    m_ui = &ui;
}

void InvoicesPage::loadPricingFromConfig()
{
    ConfigRow config(m_db);
    auto intOr = [&config](const char *column, int fallback) {
        const QVariant v = config.value(QString::fromLatin1(column));
        bool ok = false;
        const int i = v.toInt(&ok);
        return v.isNull() || !ok ? fallback : i;
    };
    const QSignalBlocker b1(m_roundType), b2(m_priceType), b3(m_marginPercent);
    m_roundType->setCurrentIndex(intOr("rounding", 0));
    m_priceType->setCurrentIndex(intOr("rprice", 3));
    m_marginPercent->setValue(intOr("percent", 20));
    m_model->setPriceType(m_priceType->currentIndex());
}

void InvoicesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TabSheet3Show();
    m_grid->setFocus();  // Enter and Escape work at once
}

void InvoicesPage::TabSheet3Show()
{
    m_linesMode = false;
    m_pricedLayout = false;
    m_marginButton->setEnabled(false);
    m_model->setLinesMode(false);
    try {
        m_model->setRows(invoices::InvoiceList(m_db, m_period->start()->date(), m_period->end()->date()));
        measureContents();
    } catch (const AppError &e) {
        m_model->setRows({});
        m_ui->showError(e.message());
    }
    applyLayout();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, m_model->rows().column(QStringLiteral("Поставщик"))));
}

QString InvoicesPage::currentDocument() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return {};
    return m_model->rows().value(current.row(), QStringLiteral("Документ")).toString();
}

void InvoicesPage::BillExportButtonClick()
{
    if (m_model->rowCount() == 0)
        return;
    // From the list the invoice of the current row goes out without being opened.
    exportInvoiceWithDialog(this, m_db, m_linesMode ? m_currentInvoice : currentDocument(), *m_ui);
}

void InvoicesPage::NakladnyeTableEhDblClick()
{
    if (m_linesMode || m_model->rowCount() == 0)
        return;
    m_marginButton->setEnabled(true);
    m_currentInvoice = currentDocument();
    m_linesMode = true;
    m_pricedLayout = false;
    ShowInvoiceLines();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, m_model->rows().column(QStringLiteral("Наименование"))));
}

void InvoicesPage::ShowInvoiceLines()
{
    if (!m_linesMode)
        return;
    const QModelIndex current = m_grid->currentIndex();
    m_model->setLinesMode(true);
    try {
        ResultRows rows = invoices::InvoiceLines(m_db, m_currentInvoice);
        QStringList titles;
        for (const QString &c : rows.columns)
            titles << kTitles.value(c);
        m_model->setRows(std::move(rows), titles);
        measureContents();
    } catch (const AppError &e) {
        m_model->setRows({});
        m_ui->showError(e.message());
    }
    applyLayout();
    if (current.isValid() && current.row() < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current.row(), current.column()));
}

void InvoicesPage::ShowPricedInvoiceLines()
{
    m_pricedLayout = m_linesMode;
    ShowInvoiceLines();
}

void InvoicesPage::BillBackButtonClick()
{
    m_linesMode = false;
    m_marginButton->setEnabled(false);
    TabSheet3Show();
}

void InvoicesPage::BitBtn2Click()
{
    if (m_linesMode) {
        m_ui->showMessage(QStringLiteral("Операция удаления доступна только для накладной"));
        return;
    }
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || m_model->rows().value(current.row(), QStringLiteral("Документ")).isNull())
        return;
    try {
        if (invoices::DeleteInvoice(m_db, *m_ui, currentDocument()))
            TabSheet3Show();
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
}

void InvoicesPage::measureContents()
{
    const ResultRows &rows = m_model->rows();
    const QFontMetrics fm = m_grid->fontMetrics();
    m_contentWidth.assign(size_t(rows.columns.size()), 0);
    for (int c = 0; c < rows.columns.size(); ++c) {
        // The longest text is close enough to the widest one.
        QString longest;
        for (int r = 0; r < m_model->rowCount(); ++r) {
            const QString t = m_model->index(r, c).data().toString();
            if (t.size() > longest.size())
                longest = t;
        }
        // Price columns may be drawn in bold.
        QFont font = m_grid->font();
        font.setBold(m_linesMode && kMaybeBold.contains(rows.columns[c]));
        m_contentWidth[size_t(c)] = QFontMetrics(font).horizontalAdvance(longest);
    }
}

int InvoicesPage::neededWidth(int column) const
{
    // What the cell and header styles keep free at the sides.
    constexpr int cellMargins = 8;
    constexpr int headerMargins = 10;
    int need = (column < int(m_contentWidth.size()) ? m_contentWidth[size_t(column)] : 0) + cellMargins;
    const QString footer = footerText(column);
    if (!footer.isEmpty())
        need = std::max(need, m_footer->fontMetrics().horizontalAdvance(footer) + cellMargins);
    const QFontMetrics header = m_grid->horizontalHeader()->fontMetrics();
    for (const QString &line : m_model->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n')))
        need = std::max(need, header.horizontalAdvance(line) + headerMargins);
    return need;
}

void InvoicesPage::applyLayout()
{
    const ResultRows &rows = m_model->rows();
    const QList<invoices::ColumnShare> &layout =
        !m_linesMode     ? invoices::InvoiceListLayout()
        : m_pricedLayout ? invoices::InvoicePricedLinesLayout()
                         : invoices::InvoiceLinesLayout();
    // Shares of the grid's width, rounded half to even to whole pixels. A
    // column too narrow for its numbers, title or total takes what it needs
    // from the first column (the name), which shows the rest of a long name
    // as a tip; only when that is not enough does the grid scroll sideways.
    const int width = m_grid->viewport()->width();
    std::vector<int> widths(size_t(rows.columns.size()), -1);
    int elastic = -1;
    for (int c = 0; c < rows.columns.size(); ++c) {
        const QString &name = rows.columns[c];
        auto it = std::find_if(layout.begin(), layout.end(),
                               [&name](const invoices::ColumnShare &s) { return name == QString::fromUtf8(s.column); });
        if (it == layout.end())
            continue;
        widths[size_t(c)] = int(std::nearbyint(width * it->share));
        if (it == layout.begin())
            elastic = c;
    }
    int missing = 0;
    for (int c = 0; c < int(widths.size()); ++c) {
        if (widths[size_t(c)] < 0 || c == elastic)
            continue;
        const int need = neededWidth(c);
        if (need > widths[size_t(c)]) {
            missing += need - widths[size_t(c)];
            widths[size_t(c)] = need;
        }
    }
    if (elastic >= 0 && missing > 0)
        widths[size_t(elastic)] = std::max(widths[size_t(elastic)] - missing, width / 8);
    for (int c = 0; c < int(widths.size()); ++c) {
        m_grid->setColumnHidden(c, widths[size_t(c)] < 0);
        if (widths[size_t(c)] >= 0)
            m_grid->setColumnWidth(c, widths[size_t(c)]);
    }
    m_footer->setCentred(rows.column(QString::fromUtf8(invoices::kLinesCaptionColumn)));
    m_footer->setVisible(m_linesMode);
    m_footer->update();
}

QString InvoicesPage::footerText(int column) const
{
    if (!m_linesMode)
        return {};
    const ResultRows &rows = m_model->rows();
    const QString name = rows.columns.value(column);
    if (name == QString::fromUtf8(invoices::kLinesCaptionColumn))
        return QStringLiteral("Итого:");
    if (!invoices::InvoiceLinesSummedColumns().contains(name))
        return {};
    if (name == QStringLiteral("Колво"))
        return QString::number(qint64(std::llround(rows.sum(name))));
    return num::fixed2(rows.sum(name));
}

bool InvoicesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) {
        applyLayout();  // the shares follow the grid's width
    } else if (watched == m_grid && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (m_model->rowCount() > 0) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                NakladnyeTableEhDblClick();
            else if (key == Qt::Key_Escape)
                m_backButton->click();
        }
    } else if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton && m_linesMode && m_model->rowCount() > 0) {
            const QModelIndex at = m_grid->indexAt(mouse->position().toPoint());
            if (at.isValid())
                m_grid->setCurrentIndex(at);
            const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
            Q_EMIT priceArchiveRequested(m_model->rows().value(row, QStringLiteral("Код")).toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
