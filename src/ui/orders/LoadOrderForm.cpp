/*
 * A window for importing an order file through `m_import`, which shows its results in five lists:
 * lines ready to load, lines that need a choice of goods, the candidates for the chosen line,
 * rejected lines, and goods without a bar code. The user picks a file (its path is saved), loads
 * it, assigns candidates with a double click or Enter plus a quantity, or edits ready quantities
 * by typing digits. "Загрузка в текущий заказ" then closes the window and emits
 * `loadedIntoCurrentOrder`. After each change the lists are read again from `m_import`, the
 * current rows are restored within the new row counts, and column widths are fitted again. Errors
 * of type `AppError` are shown through `m_ui` instead of being passed on.
 */
#include "ui/orders/LoadOrderForm.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DecimalFormat.h"
#include "documents/OrderPrintouts.h"
#include "settings/Settings.h"
#include "ui/common/DocumentPreview.h"
#include "ui/common/GridFont.h"
#include "ui/common/ResultRowsModel.h"
#include "ui/orders/ChangeQntForm.h"
#include "ui/window/WindowInteraction.h"
#include "ui/common/ScreenFit.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// These values index `m_models`, `m_grids` and `kHidden`, in the same order as `gridNames` in the
// constructor.
enum List { Ready, Choices, Candidates, Rejects, NoBarCode };

// A list whose rows with "Кол" = "0" stand out: fully assigned lines in
// green, candidates of such a line in sky blue.
class HighlightModel : public ResultRowsModel {
public:
    HighlightModel(QColor colour, QObject *parent) : ResultRowsModel(parent), m_colour(colour) {}
    // Only the background role changes, and only when "Кол" trimmed is exactly "0". For example, "
    // 0 " is highlighted but "00" and an empty value are not.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole) {
            const QVariant q = rows().value(index.row(), QStringLiteral("Кол"));
            if (!q.isNull() && q.toString().trimmed() == QLatin1String("0"))
                return m_colour;
        }
        return ResultRowsModel::data(index, role);
    }

private:
    QColor m_colour;
};

// Columns each list hides.
const QStringList kHidden[5] = {{}, {"Кол"}, {}, {}, {}};

// Every column as wide as its caption and texts need, the manufacturer at
// most a fifth of the list; the name takes what is left (it is the one that
// may be cut, never a bar code or a price).
void fitToContents(QTableView *grid, const ResultRows &rows, const QStringList &hidden)
{
    // The cast is needed because `sizeHintForColumn` is public in `QAbstractItemView` but
    // protected in `QTableView`.
    auto *view = static_cast<QAbstractItemView *>(grid);
    const int name = rows.column(QStringLiteral("Наименование"));
    int used = 0;
    for (int c = 0; c < rows.columns.size(); ++c) {
        grid->setColumnHidden(c, hidden.contains(rows.columns[c]));
        if (c == name || grid->isColumnHidden(c))
            continue;
        // Each width is the larger of the header's and the cells' size hints plus 4. For example,
        // with a 1000-pixel viewport "Производитель" gets at most 200.
        int w = std::max(grid->horizontalHeader()->sectionSizeHint(c), view->sizeHintForColumn(c)) + 4;
        if (rows.columns[c] == QStringLiteral("Производитель"))
            w = std::min(w, grid->viewport()->width() / 5);
        grid->setColumnWidth(c, w);
        used += w;
    }
    // The name gets what is left minus 2, but never less than 140. With a 900-pixel viewport, 700
    // used gives the name 198, and 800 used gives it 140, making the columns wider than the
    // viewport.
    if (name >= 0) {
        const int room = grid->viewport()->width() - used - 2;
        grid->setColumnWidth(name, std::max(room, 140));
    }
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Puts the grid into a titled group box where it takes all spare height. Any buttons go in a row
// below it, pushed to the right by a stretch.
QGroupBox *titled(const QString &title, QWidget *grid, QWidget *parent, std::initializer_list<QWidget *> buttons = {})
{
    auto *box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(grid, 1);
    if (buttons.size() > 0) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        for (QWidget *b : buttons)
            row->addWidget(b);
        l->addLayout(row);
    }
    return box;
}

}  // namespace

LoadOrderForm::LoadOrderForm(Database &db, Settings &settings, const Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window), m_db(db), m_settings(settings), m_import(db), m_typing(clock),
      m_edit1(new QLineEdit(this)), m_progressCaption(new QLabel(QStringLiteral("Прогресс операции"), this)),
      m_progress(new QProgressBar(this)), m_quantity(new ChangeQntForm(this))
{
    setObjectName(QStringLiteral("TLoadOrderForm"));
    setWindowTitle(QStringLiteral("Загрузка заказа"));
    resize(1180, 760);
    KeepWithinScreen(this);
    // Questions, errors and progress go to this window's own label and progress bar, with the save
    // folders taken from the settings. `m_ui` points at this object, which `m_windowUi` owns.
    auto windowUi = std::make_unique<WindowInteraction>(this, m_progressCaption, m_progress);
    windowUi->setSaveFolders(settings);
    m_windowUi = std::move(windowUi);
    m_ui = m_windowUi.get();
    m_clock = &clock;

    const char *gridNames[5] = {"DBGridEh1", "DBGridEh2", "DBGridEh3", "DBGridEh4", "DBGridEh5"};
    for (int i = 0; i < 5; ++i) {
        // Only the choices and candidates lists get `HighlightModel`, in green and sky blue
        // respectively; the other three use plain `ResultRowsModel`.
        m_models[i] = i == Choices      ? new HighlightModel(QColor(Qt::green), this)
                      : i == Candidates ? new HighlightModel(QColor(135, 206, 235), this)
                                        : new ResultRowsModel(this);
        auto *g = new QTableView(this);
        g->setObjectName(QString::fromLatin1(gridNames[i]));
        g->setModel(m_models[i]);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setWordWrap(false);
        g->setFont(gridFont(g->font()));
        g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        // Filtering the viewport catches every change to a list's size, including splitter moves
        // that do not resize the window.
        g->viewport()->installEventFilter(this);  // widths follow the list's own size
        m_grids[i] = g;
    }
    // Key presses reach the view itself and not its viewport, so the ready and candidates grids
    // are filtered for keys here.
    m_grids[Ready]->installEventFilter(this);
    m_grids[Candidates]->installEventFilter(this);
    connect(m_grids[Candidates], &QTableView::doubleClicked, this, &LoadOrderForm::DBGridEh3DblClick);

    m_edit1->setObjectName(QStringLiteral("Edit1"));
    auto *choose = button(QStringLiteral("..."), "BitBtn1", this);
    choose->setFixedWidth(32);
    auto *load = button(QStringLiteral("Загрузить из файла"), "BitBtn2", this);
    auto *toOrder = button(QStringLiteral("Загрузка в текущий заказ"), "BitBtn3", this);
    auto *printReject = button(QStringLiteral("Печать отказа"), "PrintRejectBtn", this);
    auto *exportReject = button(QStringLiteral("Экспорт в xls"), "ExportRejectBtn", this);
    auto *printNoEan = button(QStringLiteral("Печать "), "BitBtn4", this);
    auto *exportNoEan = button(QStringLiteral("Экспорт в xls"), "BitBtn5", this);
    connect(choose, &QPushButton::clicked, this, &LoadOrderForm::BitBtn1Click);
    connect(load, &QPushButton::clicked, this, &LoadOrderForm::BitBtn2Click);
    connect(toOrder, &QPushButton::clicked, this, &LoadOrderForm::BitBtn3Click);
    connect(printReject, &QPushButton::clicked, this, [this] { printList(Rejects); });
    connect(printNoEan, &QPushButton::clicked, this, [this] { printList(NoBarCode); });
    connect(exportReject, &QPushButton::clicked, this, [this] { exportList(Rejects); });
    connect(exportNoEan, &QPushButton::clicked, this, [this] { exportList(NoBarCode); });
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    m_progressCaption->setObjectName(QStringLiteral("ProgressLabel"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Файл заказа"), this));
    fileRow->addWidget(m_edit1, 1);
    fileRow->addWidget(choose);
    fileRow->addWidget(load);
    fileRow->addSpacing(16);
    fileRow->addWidget(toOrder);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progressCaption);
    progressRow->addWidget(m_progress, 1);

    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(titled(QStringLiteral("Позиции требующие выбора"), m_grids[Choices], this));
    right->addWidget(titled(QStringLiteral("Выбор товара"), m_grids[Candidates], this));
    auto *top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(titled(QStringLiteral("Список для загрузки в текущий заказ"), m_grids[Ready], this));
    top->addWidget(right);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    auto *bottom = new QSplitter(Qt::Horizontal, this);
    bottom->addWidget(
        titled(QStringLiteral("Отсутсвующий в прайсе товар"), m_grids[Rejects], this, {printReject, exportReject}));
    bottom->addWidget(
        titled(QStringLiteral("Товар без штрих-кода"), m_grids[NoBarCode], this, {printNoEan, exportNoEan}));
    auto *all = new QSplitter(Qt::Vertical, this);
    all->addWidget(top);
    all->addWidget(bottom);
    all->setStretchFactor(0, 3);
    all->setStretchFactor(1, 2);

    auto *l = new QVBoxLayout(this);
    l->addLayout(fileRow);
    l->addLayout(progressRow);
    l->addWidget(all, 1);

    // A window of its own, closed by Esc as a dialog is.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("CloseShortcut"));
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The row is remembered only when valid, so a cleared selection keeps the last choice row for
    // `ShowLists` to restore. The candidates are refreshed in either case.
    connect(m_grids[Choices]->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_choiceRow = current.row();
                showCandidates();
            });
}

LoadOrderForm::~LoadOrderForm()
{
    // With the viewport filters removed, events raised while the child widgets are torn down no
    // longer call into this form.
    for (QTableView *g : m_grids)
        g->viewport()->removeEventFilter(this);
}

void LoadOrderForm::showEvent(QShowEvent *event)
{
    // Every time the window is shown, it reloads the saved file path and reads the lists again. A
    // load error is reported instead of being thrown out of the show event.
    QWidget::showEvent(event);
    m_edit1->setText(m_settings.text(cfg::ImportOrderFilePath));
    try {
        ShowLists();
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
}

void LoadOrderForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

// A model with no columns has no rows loaded yet, so there is nothing to fit.
void LoadOrderForm::fitColumns()
{
    for (int i = 0; i < 5; ++i)
        if (!m_models[i]->rows().columns.isEmpty())
            fitToContents(m_grids[i], m_models[i]->rows(), kHidden[i]);
}

void LoadOrderForm::ShowLists()
{
    // The ready row is read before `setRows` resets the model. With no current row it is -1, which
    // becomes 0.
    const int readyRow = std::max(m_grids[Ready]->currentIndex().row(), 0);
    m_models[Ready]->setRows(m_import.ready());
    m_models[Choices]->setRows(m_import.choices());
    m_models[Rejects]->setRows(m_import.rejects());
    m_models[NoBarCode]->setRows(m_import.withoutBarCode());
    // The saved row is clamped to the new last row in column 1. For example, row 7 with 5 rows
    // selects row 4, and an empty list selects nothing.
    auto select = [](QTableView *g, int row) {
        const int rows = g->model()->rowCount();
        if (rows > 0)
            g->setCurrentIndex(g->model()->index(std::min(row, rows - 1), 1));
    };
    select(m_grids[Ready], readyRow);
    select(m_grids[Choices], m_choiceRow);
    // Called directly so the candidates still follow when the choices list is empty and no row
    // change is signalled.
    showCandidates();
    fitColumns();
}

void LoadOrderForm::showCandidates()
{
    const QModelIndex current = m_grids[Choices]->currentIndex();
    // The "Строка" value of the current choice row is the line whose candidates are requested.
    // With no current row, the candidates list is emptied.
    const int line =
        current.isValid() ? m_models[Choices]->rows().value(current.row(), QStringLiteral("Строка")).toInt() : 0;
    m_models[Candidates]->setRows(current.isValid() ? m_import.candidates(line) : ResultRows{});
    if (!m_models[Candidates]->rows().columns.isEmpty())
        fitToContents(m_grids[Candidates], m_models[Candidates]->rows(), kHidden[Candidates]);
}

void LoadOrderForm::BitBtn1Click()
{
    const QString path =
        m_ui->chooseOpenFile(QStringLiteral("Файл заказа"), QStringLiteral("Текстовый файл (*.txt);;Все файлы (*)"));
    // Cancelling the file dialog leaves both the field and the saved path unchanged.
    if (path.isEmpty())
        return;
    m_edit1->setText(path);
    m_settings.setText(cfg::ImportOrderFilePath, path);
}

void LoadOrderForm::BitBtn2Click()
{
    try {
        // If loading fails, the progress is cleared and the caption is restored. Either way, the
        // choice row goes back to 0 and the lists are shown again.
        m_import.load(m_edit1->text(), *m_ui);
    } catch (const AppError &e) {
        m_ui->setProgress(0, 0);
        m_ui->setStatus(QStringLiteral("Прогресс операции"));
        m_ui->showError(e.message());
    }
    m_choiceRow = 0;
    ShowLists();
}

void LoadOrderForm::BitBtn3Click()
{
    try {
        // When this returns false the window stays open and no signal is sent. On success the
        // window closes first and the signal follows.
        if (!m_import.loadIntoCurrentOrder(*m_ui))
            return;
    } catch (const AppError &e) {
        m_ui->setProgress(0, 0);
        m_ui->setStatus(QStringLiteral("Прогресс операции"));
        m_ui->showError(e.message());
        return;
    }
    close();
    Q_EMIT loadedIntoCurrentOrder();
}

void LoadOrderForm::DBGridEh3DblClick()
{
    const ResultRows &candidates = m_models[Candidates]->rows();
    const QModelIndex current = m_grids[Candidates]->currentIndex();
    if (candidates.isEmpty() || !current.isValid())
        return;
    const QModelIndex line = m_grids[Choices]->currentIndex();
    if (!line.isValid())
        return;
    const int lineNumber = m_models[Choices]->rows().value(line.row(), QStringLiteral("Строка")).toInt();
    // The candidate's "Кол" is proposed as the quantity; a value that does not parse becomes 0,
    // and `prepare` then raises it to 1.
    const qint64 remaining =
        num::parseInt(candidates.value(current.row(), QStringLiteral("Кол")).toString()).value_or(0);
    const QString code = candidates.value(current.row(), QStringLiteral("Код")).toString();
    m_quantity->prepare(code, candidates.value(current.row(), QStringLiteral("Наименование")).toString(), remaining);
    // Escape or closing the quantity dialog assigns nothing and leaves the lists as they are.
    if (m_quantity->exec() != QDialog::Accepted)
        return;
    try {
        m_import.assign(code, lineNumber, remaining, m_quantity->quantity());
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
    // The candidate row is kept across `ShowLists` and selected again if the refreshed list still
    // has that many rows.
    const int candidateRow = current.row();
    ShowLists();
    if (m_models[Candidates]->rowCount() > candidateRow)
        m_grids[Candidates]->setCurrentIndex(m_models[Candidates]->index(candidateRow, 1));
}

void LoadOrderForm::printList(int list)
{
    const ResultRows &rows = m_models[list]->rows();
    QList<documents::ImportListLine> lines;
    for (int r = 0; r < rows.rows.size(); ++r)
        lines.append({rows.value(r, QStringLiteral("Наименование")).toString(),
                      rows.value(r, QStringLiteral("ШтрихКод")).toString(),
                      rows.value(r, QStringLiteral("Количество")).toString()});
    const QString title =
        list == Rejects ? QStringLiteral("Отказы по заказу от ") : QStringLiteral("Товары без штрих-кода ");
    // The title is printed with today's date from `m_clock`, and each line shows a name, a bar
    // code and a quantity.
    ShowDocumentPreview(documents::buildImportList(title, m_clock->today(), lines), m_settings, *m_ui, this);
}

void LoadOrderForm::exportList(int list)
{
    const ResultRows &rows = m_models[list]->rows();
    // An empty list returns before the save dialog is shown.
    if (rows.isEmpty())
        return;
    const QString name =
        m_ui->chooseSaveFile(QStringLiteral("Экспорт в xls"), QStringLiteral("*.xls (*.xls)"), QString());
    if (name.isEmpty())
        return;
    try {
        const QString written = orders::GuidedImport::exportList(rows, name);
        m_ui->setFinalStatus(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(written));
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
}

bool LoadOrderForm::DBGridEh1KeyDown(int key, const QString &text)
{
    const ResultRows &rows = m_models[Ready]->rows();
    if (rows.isEmpty())
        return false;
    // Only digits, Delete and Backspace are handled. For any other key this returns false, so the
    // grid keeps its normal navigation.
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    if (!digit && key != Qt::Key_Delete && key != Qt::Key_Backspace)
        return false;
    // The row is taken before the ready list is read again, and afterwards it is restored, clamped
    // to the new row count.
    const int row = std::max(m_grids[Ready]->currentIndex().row(), 0);
    const QString code = rows.value(row, QStringLiteral("Код")).toString();
    const QString quantity = rows.value(row, QStringLiteral("Кол")).toString();
    try {
        // A digit is passed with its character, for example `Qt::Key_7` gives '7'. Delete and
        // Backspace are both passed as `Clear` with a null character.
        m_typing.press(digit ? orders::ReadyTyping::Key::Digit : orders::ReadyTyping::Key::Clear,
                       digit ? QChar(u'0' + (key - Qt::Key_0)) : QChar(), code, quantity, m_import, *m_ui);
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
    Q_UNUSED(text);
    m_models[Ready]->setRows(m_import.ready());
    const int rowsNow = m_models[Ready]->rowCount();
    if (rowsNow > 0)
        m_grids[Ready]->setCurrentIndex(m_models[Ready]->index(std::min(row, rowsNow - 1), 1));
    // This returns true even when `press` threw, so the key never reaches the grid.
    return true;
}

bool LoadOrderForm::eventFilter(QObject *watched, QEvent *event)
{
    // When a viewport is resized, only that list's columns are fitted again.
    if (event->type() == QEvent::Resize) {
        for (int i = 0; i < 5; ++i)
            if (watched == m_grids[i]->viewport() && !m_models[i]->rows().columns.isEmpty())
                fitToContents(m_grids[i], m_models[i]->rows(), kHidden[i]);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Every key press on the ready grid goes through `DBGridEh1KeyDown`. On the candidates
        // grid, Return and Enter act as a double click and are consumed.
        if (watched == m_grids[Ready])
            return DBGridEh1KeyDown(key->key(), key->text());
        if (watched == m_grids[Candidates] && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            DBGridEh3DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
