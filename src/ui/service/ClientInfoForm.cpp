/*
 * A dialog over the contractor records: a grid of contractors, ten requisite fields under it, and
 * a row of buttons. Moving the current row by a press or a key release refills the fields
 * read-only from contractors::Requisites. "Изменить" unlocks the fields and "Сохранить" writes
 * them; "Новый", "Удалить" and saving all reload the grid through reopenGrid, which restores a row
 * by number or by position. guarded catches database errors from these actions and shows them in a
 * message box. Accepting stores the current row's number as the chosen client, and showChoice
 * mirrors that choice in an optional label.
 */
#include "ui/service/ClientInfoForm.h"

#include "contractors/ContractorsEditing.h"
#include "core/AppError.h"
#include "settings/Settings.h"
#include "ui/common/OwnKeyReleases.h"
#include "ui/common/ResultRowsModel.h"
#include "ui/common/ScreenFit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Labels of the ten fields, in the order of contractors::RequisiteColumns().
const char *const kLabels[] = {"Краткое наименование",
                               "Полное наименование",
                               "Юр.Адрес",
                               "Номер счета",
                               "Банк",
                               "Корр.счет",
                               "БИК",
                               "Директор",
                               "Гл.Бухгалтер",
                               "Кладовщик"};

// Only the sign is used here: columns with a zero share stay hidden, so the grid shows №, the two
// names and Filial.
const QList<QPair<QString, double>> kShares{{"№", 0.06},      {"Кратко", 0.25},   {"Полное наименование", 0.45},
                                            {"Адрес", 0},     {"Номер счета", 0}, {"Банк", 0},
                                            {"Корр.счет", 0}, {"БИК", 0},         {"Директор", 0},
                                            {"Бухгалтер", 0}, {"Кладовщик", 0},   {"Type", 0},
                                            {"Filial", 0.2}};

// Calls its function after each non-repeated key release on the watched object and never consumes
// the event, so the grid still moves its current row.
class KeyWatcher : public QObject {
public:
    KeyWatcher(QObject *parent, std::function<void()> onKey) : QObject(parent), m_onKey(std::move(onKey)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_onKey();
        return false;
    }

private:
    std::function<void()> m_onKey;
};

}  // namespace

ClientInfoForm::ClientInfoForm(Database &db, Settings &settings, QWidget *parent)
    : QDialog(parent), m_db(db), m_settings(settings), m_grid(new QTableView(this)), m_model(new ResultRowsModel(this))
{
    setObjectName(QStringLiteral("TClientInfoForm"));
    setWindowTitle(QStringLiteral("Клиент: "));
    resize(900, 600);
    KeepWithinScreen(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::pressed, this, [this] { fillFields(false); });        // DBGridEh1CellMouseClick
    connect(m_grid, &QTableView::doubleClicked, this, &ClientInfoForm::Button4Click);  // DBGridEh1DblClick
    // Qt runs the most recently installed filter first, so this form's own filter sees a key press
    // before KeyWatcher does; KeyWatcher acts only on releases.
    m_grid->installEventFilter(new KeyWatcher(this, [this] { fillFields(false); }));   // DBGridEh1KeyDown
    m_grid->installEventFilter(this);                                                  // Enter chooses
    acceptOwnKeyReleasesOnly(m_grid);

    auto *form = new QFormLayout;
    const QStringList &columns = contractors::RequisiteColumns();
    for (int i = 0; i < columns.size(); ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(columns[i] + QStringLiteral("Edit"));
        edit->setEnabled(false);
        form->addRow(QString::fromUtf8(kLabels[i]), edit);
        m_fields << edit;
    }

    auto *buttons = new QHBoxLayout;
    auto add = [&](const char *text, const char *name, void (ClientInfoForm::*slot)()) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes the dialog's default, so Enter presses none of them; choosing by Enter
        // is left to the grid's filter.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add("Новый", "Button1", &ClientInfoForm::Button1Click);
    add("Сохранить", "Button2", &ClientInfoForm::Button2Click);
    add("Удалить", "Button3", &ClientInfoForm::Button3Click);
    add("Изменить", "EditButton", &ClientInfoForm::EditButtonClick);
    add("Выбрать", "Button4", &ClientInfoForm::Button4Click);
    buttons->addStretch(1);
    add("Закрыть", "CloseButton", &QDialog::reject);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_grid, 1);
    l->addLayout(form);
    l->addLayout(buttons);
}

void ClientInfoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void ClientInfoForm::FormShow()
{
    // With no current row, reopenGrid's kept position becomes 0, so each showing starts at the
    // first contractor.
    m_grid->setCurrentIndex(QModelIndex());
    guarded([this] { reopenGrid(QVariant()); });
}

// Only AppError is caught and shown under the window's title; any other exception passes on.
void ClientInfoForm::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    }
}

void ClientInfoForm::reopenGrid(const QVariant &selectId)
{
    // The position to fall back on when selectId is not found; no current row counts as the first
    // row.
    const int keepRow = std::max(m_grid->currentIndex().row(), 0);
    ResultRows rows = contractors::ContractorRows(m_db);
    QStringList titles;
    // Only Filial and the full name get titles of their own, the full name split over two lines;
    // every other column gets an empty string.
    for (const QString &c : rows.columns)
        titles << (c == QLatin1String("Filial")                ? QStringLiteral("Филиал")
                   : c == QLatin1String("Полное наименование") ? QStringLiteral("Полное\nнаименование")
                                                               : QString());
    m_model->setRows(std::move(rows), titles);
    FitColumns(m_grid, m_model->rows(), {});
    for (const auto &[name, share] : kShares)
        if (const int c = m_model->rows().column(name); c >= 0)
            m_grid->setColumnHidden(c, share <= 0);
    // The row whose № equals selectId is chosen; failing that, the kept position is clamped to the
    // last row, so a kept 5 with 4 rows gives 3. With no rows nothing is made current.
    int row = -1;
    for (int r = 0; selectId.isValid() && r < m_model->rowCount(); ++r)
        if (m_model->rows().value(r, QStringLiteral("№")).toInt() == selectId.toInt())
            row = r;
    if (row < 0)
        row = std::min(keepRow, m_model->rowCount() - 1);
    if (row >= 0 && m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(row, 1));
    // The fields refill read-only, so a save or a reload ends editing.
    fillFields(false);
}

QVariant ClientInfoForm::currentId() const
{
    const int row = m_grid->currentIndex().row();
    const QVariant id = m_model->rows().value(row, QStringLiteral("№"));
    // A null № becomes an invalid QVariant, which each caller tests with isValid before using the
    // number.
    return id.isNull() ? QVariant() : id;
}

void ClientInfoForm::fillFields(bool editing)
{
    const QVariant id = currentId();
    const QStringList values = id.isValid() ? contractors::Requisites(m_db, id.toInt()) : QStringList();
    for (int i = 0; i < m_fields.size(); ++i) {
        // value(i) gives an empty string past the end, so with no id, or fewer requisites, the
        // remaining fields are blanked.
        m_fields[i]->setText(values.value(i));
        m_fields[i]->setEnabled(editing);
    }
    const QString shortName = values.value(0);
    // A contractor without a short name, such as a fresh one, shows as Новый.
    setWindowTitle(QStringLiteral("Клиент: ") + (shortName.isEmpty() ? QStringLiteral("Новый") : shortName));
}

void ClientInfoForm::Button1Click()
{
    // The new record's number is passed on so that the reloaded grid makes it current.
    guarded([this] { reopenGrid(contractors::NewContractor(m_db)); });
}

void ClientInfoForm::Button2Click()
{
    const QVariant id = currentId();
    if (!id.isValid())
        return;
    // The fields are read before anything reloads, since reopenGrid refills them.
    QStringList values;
    for (QLineEdit *f : m_fields)
        values << f->text();
    guarded([&] {
        contractors::SaveContractor(m_db, id.toInt(), values);
        // Reloading by the saved number keeps that contractor current and locks the fields again.
        reopenGrid(id);
    });
}

void ClientInfoForm::Button3Click()
{
    const QVariant id = currentId();
    if (!id.isValid())
        return;
    guarded([&] {
        contractors::DeleteContractor(m_db, id.toInt());
        // The chosen pharmacy deleted is no choice any more: a new row may
        // take its number, and documents would print a blank pharmacy.
        if (m_settings.intValue(cfg::ClientInfoClient, 0) == id.toInt())
            m_settings.setInt(cfg::ClientInfoClient, 0);
        // With no id to find, the grid falls back to the same position, clamped after the removal.
        reopenGrid(QVariant());
        // The chosen pharmacy may just have been cleared, so the label is redrawn.
        showChoice();
    });
}

void ClientInfoForm::EditButtonClick()
{
    // Unlocks the fields only; nothing is written until Сохранить.
    fillFields(true);
}

void ClientInfoForm::Button4Click()
{
    accept();
}

void ClientInfoForm::done(int result)
{
    // Only "Выбрать" (Enter, a double click) chooses; looking at the rows and
    // closing keeps the pharmacy the documents print.
    if (const QVariant id = currentId(); result == Accepted && id.isValid())
        m_settings.setInt(cfg::ClientInfoClient, id.toInt());
    QDialog::done(result);
    // The label is refreshed after every close, whether or not a choice was stored.
    showChoice();
}

bool ClientInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the grid chooses and is consumed, so the grid does not act on it as well.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button4Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ClientInfoForm::showChoiceIn(QLabel *label)
{
    // Each later choice or deletion updates this label through showChoice.
    m_choiceLabel = label;
    showChoice();
}

void ClientInfoForm::showChoice()
{
    if (!m_choiceLabel)
        return;
    // 0 means no pharmacy is chosen: no lookup is made, and the label says so.
    const int id = m_settings.intValue(cfg::ClientInfoClient, 0);
    QString name;
    try {
        const QStringList requisites = id > 0 ? contractors::Requisites(m_db, id) : QStringList();
        // The short name is used, or the full name when the short one is empty; if the lookup
        // throws, the name stays empty.
        name = requisites.value(0).isEmpty() ? requisites.value(1) : requisites.value(0);
    } catch (const AppError &) {
        // The label only informs; the documents report a missing pharmacy themselves.
    }
    m_choiceLabel->setText(name.isEmpty() ? QStringLiteral("Аптека не выбрана") : QStringLiteral("Аптека: ") + name);
}
