/*
 * Builds the invoices tab and switches its one grid between the invoice list and the lines of one
 * invoice. m_linesMode records which of the two is shown. TabSheet3Show, reached on showing, on a
 * period change, from "Назад" or from Escape, goes back to the list and disables "Расценить". A
 * double click or Enter opens the current invoice's lines, enables the button and emits
 * linesShown, which ShowInvoiceLines and ShowPricedInvoiceLines also emit after each read. Pricing
 * choices are saved as the user makes them. Errors go through m_ui, which starts as the page's own
 * window interaction and can be replaced by setInteraction.
 */
#include "ui/invoices/InvoicesPage.h"

#include "core/AppError.h"

#include "pricing/PricingSettings.h"
#include "settings/Settings.h"
#include "ui/common/PeriodFilter.h"
#include "ui/invoices/InvoiceExportDialog.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoiceGridView.h"
#include "ui/invoices/InvoiceLinesView.h"
#include "ui/invoices/InvoiceListView.h"
#include "ui/invoices/InvoicePricingBar.h"
#include "ui/invoices/InvoicePrintMenu.h"
#include "ui/invoices/TagSizeChoice.h"
#include "ui/window/WindowInteraction.h"

#include <QCheckBox>
#include <functional>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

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
      m_pricingBar(new InvoicePricingBar(this)), m_view(new InvoiceGridView(this)),
      m_list(std::make_unique<InvoiceListView>(db, *m_view, *m_period)),
      m_lines(std::make_unique<InvoiceLinesView>(db, *m_view)),
      m_billDelete(new QCheckBox(QStringLiteral("Удалять накладные филиалов"), this))
{
    m_billDelete->setObjectName(QStringLiteral("BillDeleteCheckBox"));

    // Each choice is saved at once (user changes only). While an operation
    // holds the database the save is refused with a message; the choice
    // still shows and is what "Расценить" uses.
    auto save = [this](const std::function<void()> &write) {
        try {
            write();
        } catch (const AppError &e) {
            if (m_ui)
                m_ui->showError(e.message());
        }
    };
    connect(m_pricingBar, &InvoicePricingBar::roundTypeChosen, this,
            [this, save](int i) { save([&] { pricing::SaveRoundType(m_db, i); }); });
    connect(m_pricingBar, &InvoicePricingBar::priceTypeChosen, this,
            [this, save](int i) { save([&] { pricing::SavePriceType(m_db, i); }); });
    connect(m_pricingBar, &InvoicePricingBar::marginPercentChosen, this,
            [this, save](int v) { save([&] { pricing::SaveMarginPercent(m_db, v); }); });
    // The grid model follows every change of the formula, including saved choices being shown,
    // unlike the saves above.
    connect(m_pricingBar, &InvoicePricingBar::priceTypeChanged, m_view->model(), &InvoiceGridModel::setPriceType);
    connect(m_pricingBar, &InvoicePricingBar::marginRequested, this, &InvoicesPage::marginRequested);
    // showBillDelete blocks this signal, so showing a stored flag never writes it back.
    connect(m_billDelete, &QCheckBox::toggled, this, [this](bool on) { m_settings.setFlag(cfg::BillDelete, on); });

    connect(m_period, &PeriodFilter::changed, this, &InvoicesPage::TabSheet3Show);
    connect(m_view, &InvoiceGridView::openRequested, this, &InvoicesPage::NakladnyeTableEhDblClick);
    connect(m_view, &InvoiceGridView::backRequested, this, &InvoicesPage::BillBackButtonClick);
    connect(m_view, &InvoiceGridView::lineMenuRequested, this, [this](int row) {
        // A right click on a line becomes a request for the price archive of that row's "Код".
        Q_EMIT priceArchiveRequested(m_view->rows().value(row, QStringLiteral("Код")).toString());
    });

    auto *back = button(QStringLiteral("Назад"), "BillBackButton", this);
    auto *remove = button(QStringLiteral("Удалить"), "BitBtn2", this);
    auto *exportButton = button(QStringLiteral("Экспорт"), "BillExportButton", this);
    auto *billPrint = button(QStringLiteral("Печать"), "BillPrintButton", this);
    auto *marginPrint = button(QStringLiteral("Расценки"), "MarginPrintButton", this);
    auto *pricelistPrint = button(QStringLiteral("Ценники"), "PricelistPrintButton", this);
    auto *certificates = button(QStringLiteral("Сертификат"), "BitBtn4", this);
    connect(back, &QPushButton::clicked, this, &InvoicesPage::BillBackButtonClick);
    connect(remove, &QPushButton::clicked, this, &InvoicesPage::BitBtn2Click);
    connect(exportButton, &QPushButton::clicked, this, &InvoicesPage::BillExportButtonClick);
    // The menu object is parented to the "Печать" button and is destroyed with it.
    auto *printMenu = new InvoicePrintMenu(billPrint);
    connect(printMenu, &InvoicePrintMenu::torg12Chosen, this, &InvoicesPage::billPrintRequested);
    connect(printMenu, &InvoicePrintMenu::updChosen, this, &InvoicesPage::updPrintRequested);
    connect(marginPrint, &QPushButton::clicked, this, &InvoicesPage::marginPrintRequested);
    connect(pricelistPrint, &QPushButton::clicked, this, &InvoicesPage::pricelistPrintRequested);
    connect(certificates, &QPushButton::clicked, this, &InvoicesPage::certificatesRequested);

    auto *top = new QHBoxLayout;
    top->addWidget(m_period);
    top->addSpacing(12);
    top->addWidget(m_pricingBar);
    top->addStretch(1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {back, remove, exportButton, billPrint, marginPrint, pricelistPrint, certificates}) {
        buttons->addWidget(b);
        if (b == pricelistPrint)
            buttons->addWidget(new TagSizeChoice(m_settings, this));
    }
    buttons->addStretch(1);
    // The branches' box goes under the buttons where one row would cut it.
    auto *option = new QHBoxLayout;
    option->addStretch(1);
    option->addWidget(m_billDelete);
    // Its direction is switched by resizeEvent.
    m_bottomRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_bottomRow->addLayout(buttons, 1);
    m_bottomRow->addLayout(option);
    m_buttonsRow = buttons;

    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(m_view, 1);
    l->addLayout(m_bottomRow);
}

void InvoicesPage::resizeEvent(QResizeEvent *event)
{
    const QMargins m = layout()->contentsMargins();
    const int room = event->size().width() - m.left() - m.right();
    // With buttons at 700 pixels, spacing 6 and the box at 180, one row needs 886; a room of 900
    // keeps one row, while 850 stacks the box below the buttons.
    const int oneRow = m_buttonsRow->minimumSize().width() + m_bottomRow->spacing() + m_billDelete->sizeHint().width();
    const auto direction = oneRow <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The direction is set only when it changes, so a plain resize does not redo the layout.
    if (m_bottomRow->direction() != direction)
        m_bottomRow->setDirection(direction);
    QWidget::resizeEvent(event);
}

InvoicesPage::~InvoicesPage() = default;

QTableView *InvoicesPage::grid() const
{
    return m_view->table();
}

InvoiceGridModel *InvoicesPage::model() const
{
    return m_view->model();
}

GridFooter *InvoicesPage::footer() const
{
    return m_view->footer();
}

QPushButton *InvoicesPage::marginButton() const
{
    return m_pricingBar->marginButton();
}

void InvoicesPage::setInteraction(Interaction &ui)
{
    m_ui = &ui;
}

void InvoicesPage::loadPricingFromConfig()
{
    const pricing::PricingSettings saved = pricing::SavedPricingSettings(m_db, m_settings);
    m_pricingBar->showChoices(saved.roundType, saved.priceType, saved.marginPercent);
    // Set here as well, because setCurrentIndex to the index already shown emits no
    // currentIndexChanged.
    m_view->model()->setPriceType(m_pricingBar->priceType());
}

int InvoicesPage::roundType() const
{
    return m_pricingBar->roundType();
}

int InvoicesPage::priceType() const
{
    return m_pricingBar->priceType();
}

int InvoicesPage::marginPercent() const
{
    return m_pricingBar->marginPercent();
}

bool InvoicesPage::pricingChosen() const
{
    return m_pricingBar->choicesMade();
}

const QString &InvoicesPage::CurrentInvoice() const
{
    return m_lines->document();
}

QVariant InvoicesPage::currentValue(const QString &column) const
{
    return m_view->currentValue(column);
}

void InvoicesPage::addLinesPanel(QWidget *panel)
{
    m_view->addLinesPanel(panel);
}

void InvoicesPage::setFlatMarginEnabled(bool on)
{
    m_pricingBar->setFlatMarginEnabled(on);
}

void InvoicesPage::showBillDelete(bool on)
{
    // Blocked so that showing a stored flag is not saved again as a user change.
    const QSignalBlocker block(m_billDelete);
    m_billDelete->setChecked(on);
}

void InvoicesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TabSheet3Show();
    m_view->table()->setFocus();  // Enter and Escape work at once
}

void InvoicesPage::TabSheet3Show()
{
    // The mode is set before the read, so even a failed list read leaves the page in list mode
    // with "Расценить" off.
    m_linesMode = false;
    m_pricingBar->setMarginEnabled(false);
    m_list->show(*m_ui);
}

void InvoicesPage::BillExportButtonClick()
{
    // With no rows there is nothing to export.
    if (m_view->model()->rowCount() == 0)
        return;
    // From the list the invoice of the current row goes out without being opened.
    const QString doc = m_linesMode ? m_lines->document() : m_list->currentDocument();
    // An empty optional, for example a cancelled choice, emits nothing.
    if (const std::optional<InvoiceExportChoice> choice = chooseInvoiceExport(this, doc, &m_settings))
        Q_EMIT exportChosen(doc, *choice);
}

void InvoicesPage::NakladnyeTableEhDblClick()
{
    // Ignored in lines mode, so a double click on a line does not open anything again.
    if (m_linesMode || m_view->model()->rowCount() == 0)
        return;
    m_pricingBar->setMarginEnabled(true);
    // The mode is set even if the read fails, and linesShown is emitted after the read, so
    // listeners see the new lines.
    m_linesMode = true;
    m_lines->open(m_list->currentDocument(), *m_ui);
    Q_EMIT linesShown();
}

void InvoicesPage::ShowInvoiceLines()
{
    // A reread that arrives while the list is shown is dropped, for example a pricing run that
    // ends after "Назад".
    if (!m_linesMode)
        return;
    m_lines->reload(*m_ui);
    Q_EMIT linesShown();
}

void InvoicesPage::ShowPricedInvoiceLines()
{
    if (!m_linesMode)
        return;
    m_lines->reloadPriced(*m_ui);
    Q_EMIT linesShown();
}

void InvoicesPage::BillBackButtonClick()
{
    TabSheet3Show();
}

void InvoicesPage::BitBtn2Click()
{
    if (m_linesMode) {
        // In lines mode deletion is refused with a message instead of acting on the list.
        m_ui->showMessage(QStringLiteral("Операция удаления доступна только для накладной"));
        return;
    }
    if (m_view->model()->rowCount() > 0)
        m_list->deleteCurrent(*m_ui);
}
