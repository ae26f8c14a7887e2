// Browsing a price list of 100 000 lines in the real price tab (offscreen):
// a name-filter keystroke, a filter-row keystroke, a sort by a column, a
// type-ahead keystroke, opening the tab, and the memory of the loaded rows. Beside each, the obvious approach:
// re-running a SQL LIKE query per keystroke.
#include "core/Clock.h"
#include "db/Database.h"
#include "demo/PriceGenerator.h"
#include "price/ColumnFilter.h"
#include "price/PriceRows.h"
#include "price/PriceTableModel.h"
#include "startup/Workspace.h"
#include "ui/price/PriceFilterHeader.h"
#include "ui/price/PricePage.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr int kLines = 100000;

// Keystrokes of a pharmacist typing two names, then clearing the box.
const QStringList &filterKeystrokes()
{
    static const QStringList texts = [] {
        QStringList t;
        for (const QString &word :
             {QStringLiteral("амоксициллин"), QStringLiteral("витамин с"), QStringLiteral("ЭРИУС")}) {
            for (qsizetype n = 1; n <= word.size(); ++n)
                t << word.left(n);
        }
        t << QString();
        return t;
    }();
    return texts;
}

struct Environment {
    QTemporaryDir dir;
    std::unique_ptr<Workspace> ws;
    FixedClock clock{QDateTime(QDate(2025, 3, 3), QTime(10, 0))};
    std::unique_ptr<PricePage> page;

    Environment()
    {
        ws = std::make_unique<Workspace>(dir.path(), QRect(0, 0, 1200, 760), QStringLiteral("bench"));
        price::writePriceTable(ws->db(), price::generatePriceLines(kLines));
        page = std::make_unique<PricePage>(ws->db(), clock);
        page->resize(1200, 700);
        page->show();
        page->RefreshPriceGrid();
        QApplication::processEvents();
    }
};

Environment &env()
{
    static Environment e;
    return e;
}

long residentKb();

// An installation holding a price list of `lines` goods, made once per size.
Workspace &priceListOf(int lines)
{
    struct Installation {
        QTemporaryDir dir;
        std::unique_ptr<Workspace> ws;
    };
    static std::map<int, Installation> made;
    Installation &slot = made[lines];
    if (!slot.ws) {
        slot.ws =
            std::make_unique<Workspace>(slot.dir.path(), QRect(0, 0, 1200, 760), QStringLiteral("list%1").arg(lines));
        price::writePriceTable(slot.ws->db(), price::generatePriceLines(lines));
    }
    return *slot.ws;
}

// The model's part of a keystroke, without painting: the name filter over
// 100 000 and 1 000 000 rows, most keystrokes extending the text before.
void BM_NameFilterModelKeystroke(benchmark::State &state)
{
    price::PriceTableModel model;
    model.setRows(price::PriceRows::load(priceListOf(int(state.range(0))).db(), false, {}));
    const QStringList &texts = filterKeystrokes();
    qsizetype i = 0;
    for (auto _ : state) {
        model.setNameFilter(texts[i++ % texts.size()]);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_NameFilterModelKeystroke)->Unit(benchmark::kMillisecond)->Arg(kLines)->Arg(1000000);

// The filter row's part of a keystroke, without painting: the same keystrokes
// in the name column's editor, then a price condition typed and cleared.
void BM_FilterRowModelKeystroke(benchmark::State &state)
{
    price::PriceTableModel model;
    model.setRows(price::PriceRows::load(priceListOf(int(state.range(0))).db(), false, {}));
    QStringList texts = filterKeystrokes();
    for (const char *t : {"<", "<1", "<10", "<100", "<100,", "<100,5", "", "5", "5-", "5-50", ""})
        texts << QString::fromLatin1(t);
    const int names = int(filterKeystrokes().size());
    qsizetype i = 0;
    for (auto _ : state) {
        const int k = int(i++ % texts.size());
        const price::Field field = k < names ? price::Name : price::Price;
        model.setColumnFilter(field, price::parseColumnCondition(price::columnKind(field), texts[k]));
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_FilterRowModelKeystroke)->Unit(benchmark::kMillisecond)->Arg(kLines)->Arg(1000000);

// The same keystrokes as a LIKE query over the same number of rows, reading
// only the codes of the rows found: the least the database way can cost.
void BM_NameFilterModelKeystroke_SqlLike(benchmark::State &state)
{
    Workspace &ws = priceListOf(int(state.range(0)));
    const QStringList &texts = filterKeystrokes();
    qsizetype i = 0;
    for (auto _ : state) {
        QSqlQuery q = ws.db().exec(
            QStringLiteral("SELECT code FROM price WHERE name LIKE :pattern"),
            {{QStringLiteral("pattern"), QLatin1Char('%') + texts[i++ % texts.size()] + QLatin1Char('%')}});
        int rows = 0;
        while (q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_NameFilterModelKeystroke_SqlLike)->Unit(benchmark::kMillisecond)->Arg(kLines)->Arg(1000000);

// What a window holding 1 000 000 goods takes: the process's resident size
// with the price tab open on them.
void BM_WindowMemoryMillionGoods(benchmark::State &state)
{
    for (auto _ : state) {
        Workspace &ws = priceListOf(1000000);
        FixedClock clock{QDateTime(QDate(2025, 3, 3), QTime(10, 0))};
        PricePage page(ws.db(), clock);
        page.resize(1200, 700);
        page.show();
        page.RefreshPriceGrid();
        QApplication::processEvents();
        state.counters["rss_MB"] = double(residentKb()) / 1024;
        state.counters["rows_MB"] = double(page.model().rows().memoryBytes()) / (1024 * 1024);
    }
}
BENCHMARK(BM_WindowMemoryMillionGoods)->Unit(benchmark::kMillisecond)->Iterations(1);

void settle()
{
    QApplication::processEvents();  // the view lays out and paints
}

void BM_NameFilterKeystroke(benchmark::State &state)
{
    Environment &e = env();
    auto *filter = e.page->findChild<QLineEdit *>(QStringLiteral("FiltrEdit"));
    const QStringList &texts = filterKeystrokes();
    qsizetype i = 0;
    for (auto _ : state) {
        filter->setText(texts[i++ % texts.size()]);
        settle();
    }
    filter->clear();
    settle();
}
BENCHMARK(BM_NameFilterKeystroke)->Unit(benchmark::kMillisecond);

// The name filter's keystrokes typed into the filter row's name editor.
void BM_FilterRowKeystroke(benchmark::State &state)
{
    Environment &e = env();
    auto *edit = static_cast<QLineEdit *>(e.page->filterHeader()->editor(price::Name));
    const QStringList &texts = filterKeystrokes();
    qsizetype i = 0;
    for (auto _ : state) {
        edit->setText(texts[i++ % texts.size()]);
        settle();
    }
    edit->clear();
    settle();
}
BENCHMARK(BM_FilterRowKeystroke)->Unit(benchmark::kMillisecond);

// A click on a title: 100 000 rows sorted by price, one way then the other.
void BM_SortByPriceClick(benchmark::State &state)
{
    Environment &e = env();
    const int column = e.page->model().columnOf(price::Price);
    bool descending = false;
    for (auto _ : state) {
        e.page->model().sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
        settle();
    }
    e.page->model().sort(-1);
    settle();
}
BENCHMARK(BM_SortByPriceClick)->Unit(benchmark::kMillisecond);

// The same keystrokes as a fresh LIKE query whose rows are all read into the
// grid's model. (SQLite's LIKE folds ASCII only: Cyrillic case is not even
// matched correctly this way.)
void BM_NameFilterKeystroke_SqlLike(benchmark::State &state)
{
    Environment &e = env();
    price::PriceTableModel model;
    const QStringList &texts = filterKeystrokes();
    qsizetype i = 0;
    const QString sql = price::selectStatement(false, QStringLiteral("WHERE name LIKE :pattern"));
    for (auto _ : state) {
        const QString text = texts[i++ % texts.size()];
        QSqlQuery q = e.ws->db().exec(sql, {{QStringLiteral("pattern"), QLatin1Char('%') + text + QLatin1Char('%')}});
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < 16; ++c)
                benchmark::DoNotOptimize(q.value(c).toString());
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_NameFilterKeystroke_SqlLike)->Unit(benchmark::kMillisecond);

// A lazy QSqlQueryModel: the LIKE query runs and only the first screenful of
// rows is fetched.
void BM_NameFilterKeystroke_SqlLikeLazyModel(benchmark::State &state)
{
    Environment &e = env();
    QSqlQueryModel model;
    QTableView view;
    view.setModel(&model);
    const QStringList &texts = filterKeystrokes();
    qsizetype i = 0;
    const QString sql = price::selectStatement(false, QStringLiteral("WHERE name LIKE :pattern"));
    for (auto _ : state) {
        QSqlQuery q(e.ws->db().handle());
        q.prepare(sql);
        q.bindValue(QStringLiteral(":pattern"), QLatin1Char('%') + texts[i++ % texts.size()] + QLatin1Char('%'));
        q.exec();
        model.setQuery(std::move(q));
        settle();
    }
}
BENCHMARK(BM_NameFilterKeystroke_SqlLikeLazyModel)->Unit(benchmark::kMillisecond);

// Type-ahead: letters of names far down the list, the search forgotten after
// each name as 2 s of silence would.
const QStringList kTypeAheadWords{QStringLiteral("эриус"), QStringLiteral("ципрофлоксацин"), QStringLiteral("шприц")};

void BM_TypeAheadKeystroke(benchmark::State &state)
{
    Environment &e = env();
    QTableView *grid = e.page->grid();
    qsizetype word = 0, letter = 0;
    for (auto _ : state) {
        const QString &w = kTypeAheadWords[word % kTypeAheadWords.size()];
        if (letter == w.size()) {
            state.PauseTiming();
            e.clock.set(e.clock.now().addSecs(3));
            letter = 0;
            ++word;
            state.ResumeTiming();
            continue;
        }
        const QString ch = w.mid(letter++, 1);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, ch);
        QApplication::sendEvent(grid, &key);
        settle();
    }
}
BENCHMARK(BM_TypeAheadKeystroke)->Unit(benchmark::kMillisecond);

// The obvious type-ahead: ask the database for the first name with the prefix.
void BM_TypeAheadKeystroke_SqlLike(benchmark::State &state)
{
    Environment &e = env();
    qsizetype word = 0, letter = 0;
    for (auto _ : state) {
        const QString &w = kTypeAheadWords[word % kTypeAheadWords.size()];
        if (letter == w.size()) {
            letter = 0;
            ++word;
            continue;
        }
        const QString prefix = w.left(++letter);
        benchmark::DoNotOptimize(e.ws->db().scalar(QStringLiteral("SELECT min(rowid) FROM price WHERE name LIKE :p"),
                                                   {{QStringLiteral("p"), prefix + QLatin1Char('%')}}));
    }
}
BENCHMARK(BM_TypeAheadKeystroke_SqlLike)->Unit(benchmark::kMillisecond);

// Opening the tab: price query, every row read into the model, column layout.
void BM_OpenPriceTab(benchmark::State &state)
{
    Environment &e = env();
    for (auto _ : state) {
        e.page->RefreshPriceGrid();
        settle();
    }
    state.counters["model_MB"] = double(e.page->model().rows().memoryBytes()) / (1024 * 1024);
}
BENCHMARK(BM_OpenPriceTab)->Unit(benchmark::kMillisecond);

// The same query through a lazy QSqlQueryModel fetching only the first rows.
void BM_OpenPriceTab_SqlLazyModel(benchmark::State &state)
{
    Environment &e = env();
    QSqlQueryModel model;
    QTableView view;
    view.setModel(&model);
    for (auto _ : state) {
        QSqlQuery q(e.ws->db().handle());
        q.exec(price::selectStatement(false, {}));
        model.setQuery(std::move(q));
        settle();
    }
}
BENCHMARK(BM_OpenPriceTab_SqlLazyModel)->Unit(benchmark::kMillisecond);

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

// Memory of the loaded rows: what the rows report and what the process grows by.
void BM_PriceModelMemory(benchmark::State &state)
{
    Environment &e = env();
    double rowsMb = 0, rssMb = 0;
    for (auto _ : state) {
        const long before = residentKb();
        price::PriceRows rows = price::PriceRows::load(e.ws->db(), true, {});
        rssMb = double(residentKb() - before) / 1024;
        rowsMb = double(rows.memoryBytes()) / (1024 * 1024);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows_MB"] = rowsMb;
    state.counters["rss_growth_MB"] = rssMb;
}
BENCHMARK(BM_PriceModelMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
