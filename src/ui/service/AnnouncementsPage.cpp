/*
 * Lists the announcements of the picked period in a read-only grid and shows the current one's
 * text in the memo below. TabSheet5Show reloads the rows whenever the page is shown, or when the
 * period changes while the page is visible, and restores the current row by id. A press or a key
 * release calls showCurrentAnnouncement, which marks an unread message read and reloads. setup
 * must supply the database and session host first; until then both methods return at once.
 */
#include "ui/service/AnnouncementsPage.h"

#include "core/AppError.h"
#include "announcements/AnnouncementsDownload.h"
#include "announcements/AnnouncementsList.h"
#include "exchange/SessionHost.h"
#include "ui/common/OwnKeyReleases.h"
#include "ui/common/PeriodFilter.h"
#include "ui/common/ResultRowsModel.h"

#include <QDateEdit>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Unread rows (Status 4) are drawn in bold.
class AnnouncementsModel : public ResultRowsModel {
public:
    using ResultRowsModel::ResultRowsModel;
    // Only the font role is overridden: a row is bold when its Status equals kAnnouncementUnread,
    // and every other role goes to the base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::FontRole && index.isValid()) {
            QFont f;
            f.setBold(rows().value(index.row(), QStringLiteral("Status")).toInt() == kAnnouncementUnread);
            return f;
        }
        return ResultRowsModel::data(index, role);
    }
};

// Only the sign of each share is used here: columns with a zero share, the text and Status, stay
// hidden, and the rest are shown.
const QList<QPair<QString, double>> kShares{{"id", 0.05},      {"Тема", 0.45},        {"Дата", 0.1}, {"Время", 0.1},
                                            {"Объявление", 0}, {"Отправитель", 0.28}, {"Status", 0}};

}  // namespace

AnnouncementsPage::AnnouncementsPage(QWidget *parent)
    : QWidget(parent),
      m_period(new PeriodFilter(QStringLiteral("AnnouncementDateStart"), QStringLiteral("AnnouncementDateEnd"), this)),
      m_grid(new QTableView(this)), m_model(new AnnouncementsModel(this)), m_memo(new QPlainTextEdit(this))
{
    m_grid->setObjectName(QStringLiteral("announcementGridEh"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->installEventFilter(this);
    acceptOwnKeyReleasesOnly(m_grid);
    // Presses come through this signal and keys through the event filter, so both routes end in
    // showCurrentAnnouncement.
    connect(m_grid, &QTableView::pressed, this, &AnnouncementsPage::showCurrentAnnouncement);
    // The pickers are set at start-up too; the title keeps its base until a
    // session or the tab itself counts the unread messages.
    connect(m_period, &PeriodFilter::changed, this, [this] {
        // A hidden page is not reloaded; showEvent reloads it when it next appears.
        if (isVisible())
            TabSheet5Show();
    });
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_period, 0, Qt::AlignLeft);
    l->addWidget(m_grid, 3);
    l->addWidget(m_memo, 1);
}

void AnnouncementsPage::setup(Database &db, SessionHost &host)
{
    m_db = &db;
    m_host = &host;
}

void AnnouncementsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TabSheet5Show();
}

bool AnnouncementsPage::eventFilter(QObject *watched, QEvent *event)
{
    // After the grid has moved its current row for the key.
    if (watched == m_grid && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
        showCurrentAnnouncement();
    // The key is never consumed, so the grid still handles it.
    return QWidget::eventFilter(watched, event);
}

void AnnouncementsPage::TabSheet5Show()
{
    if (!m_db)
        return;
    // The current message is remembered by id, so after the reload the same message is current
    // even if rows above it came or went.
    const QVariant current = m_model->rows().value(m_grid->currentIndex().row(), QStringLiteral("id"));
    // With no current cell the column is -1; it is clamped to 0 so the restored index is valid.
    const int column = std::max(m_grid->currentIndex().column(), 0);
    m_model->setRows(AnnouncementsOfPeriod(*m_db, m_period->start()->date(), m_period->end()->date()));
    FitColumns(m_grid, m_model->rows(), {});
    for (const auto &[name, share] : kShares)
        if (const int c = m_model->rows().column(name); c >= 0)
            m_grid->setColumnHidden(c, share <= 0);
    if (current.isValid())
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (m_model->rows().value(r, QStringLiteral("id")) == current)
                m_grid->setCurrentIndex(m_model->index(r, column));
    // Recounts the unread messages for the title, then blanks the price page's announcement
    // notice.
    ShowUnreadAnnouncements(*m_db, *m_host);
    m_host->setAnnouncementNotice(QString());
}

void AnnouncementsPage::showCurrentAnnouncement()
{
    // Cleared first, so a missing row or a page not yet set up leaves the memo empty.
    m_memo->clear();
    const int row = m_grid->currentIndex().row();
    if (!m_db || row < 0 || row >= m_model->rowCount())
        return;
    const ResultRows &rows = m_model->rows();
    // Windows line ends become single line feeds before the text is shown.
    m_memo->setPlainText(
        rows.value(row, QStringLiteral("Объявление")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Only an unread message is marked read, and the list then reloads so its row loses the bold
    // and the count drops. The reload restores the row with setCurrentIndex, which does not emit
    // pressed, so this method is not entered again.
    if (rows.value(row, QStringLiteral("Status")).toInt() == kAnnouncementUnread) {
        try {
            MarkAnnouncementRead(*m_db, rows.value(row, QStringLiteral("id")));
        } catch (const AppError &) {
            // An operation holds the database: the text is shown, and it stays
            // unread until it is looked at again.
            return;
        }
        TabSheet5Show();
    }
}
