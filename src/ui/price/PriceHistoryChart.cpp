/*
 * Shows a dialog charting a product's supplier price with VAT and its retail price against the
 * purchase date. The constructor appends every point to the supplier series and, only where a
 * retail price exists, to the retail series, tracking the lowest and highest value across both. It
 * then sets the date axis from the first and last points and the price axis from that range with
 * padding. Dates become milliseconds since the epoch at the start of their day, as QDateTimeAxis
 * expects. chart returns the chart held by the view.
 */
#include "ui/price/PriceHistoryChart.h"
#include "ui/common/ScreenFit.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

qreal msecs(const QDate &d)
{
    return qreal(d.startOfDay().toMSecsSinceEpoch());
}

QLineSeries *series(const QString &name, QChart *chart)
{
    // Parented to the chart, which also takes the series over in addSeries.
    auto *s = new QLineSeries(chart);
    s->setName(name);
    s->setPointsVisible(true);
    return s;
}

}  // namespace

PriceHistoryChart::PriceHistoryChart(const QString &title, const std::vector<pricing::PricePoint> &points,
                                     QWidget *parent)
    : QDialog(parent), m_view(new QChartView(this))
{
    setObjectName(QStringLiteral("PriceHistoryChart"));
    setWindowTitle(QStringLiteral("График цен: ") + title);
    auto *chart = new QChart;
    QLineSeries *supplier = series(QStringLiteral("Цена поставщика с НДС"), chart);
    QLineSeries *retail = series(QStringLiteral("Розница"), chart);
    double low = 0, high = 0;
    bool first = true;
    // The first value seeds both bounds, so a low price is not held back by the starting 0.
    auto extend = [&](double v) {
        low = first ? v : std::min(low, v);
        high = first ? v : std::max(high, v);
        first = false;
    };
    for (const pricing::PricePoint &p : points) {
        supplier->append(msecs(p.date), p.supplier);
        extend(p.supplier);
        if (p.retail) {
            retail->append(msecs(p.date), *p.retail);
            extend(*p.retail);
        }
    }
    chart->addSeries(supplier);
    chart->addSeries(retail);

    auto *x = new QDateTimeAxis(chart);
    x->setFormat(QStringLiteral("dd.MM.yyyy"));
    x->setTitleText(QStringLiteral("Дата накладной"));
    // The range takes front as the earliest and back as the latest date, so the points are
    // expected in date order; a day on each side keeps the edge points off the frame.
    if (!points.empty()) {
        // One purchase still gets a span to be drawn in.
        x->setRange(points.front().date.addDays(-1).startOfDay(), points.back().date.addDays(1).startOfDay());
    }
    auto *y = new QValueAxis(chart);
    y->setTitleText(QStringLiteral("Цена, руб."));
    y->setLabelFormat(QStringLiteral("%.2f"));
    // E.g. prices 100 to 150 give pad 5 and a range of 95 to 155; a single price 100 gives pad 1
    // and 99 to 101; no points give 0 to 1.
    const double pad = std::max(1.0, (high - low) * 0.1);
    // The lower end never goes below zero.
    y->setRange(std::max(0.0, low - pad), high + pad);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries *s : {supplier, retail}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart->setTitle(title);
    // Prices with a decimal comma, as everywhere in the program.
    chart->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    if (points.empty())
        chart->setTitle(title + QStringLiteral(": в архиве нет закупок"));

    m_view->setChart(chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setObjectName(QStringLiteral("PriceHistoryChartView"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_view);
    resize(800, 480);
    KeepWithinScreen(this);
}

QChart *PriceHistoryChart::chart() const
{
    return m_view->chart();
}
