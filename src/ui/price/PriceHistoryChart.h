#pragma once

#include "pricing/ProductPriceHistory.h"

#include <QDialog>

class QChart;
class QChartView;

// "График цен": a product's supplier price with VAT and its retail price
// over time, one point per purchase, from the price archive.
class PriceHistoryChart : public QDialog {
    Q_OBJECT
public:
    PriceHistoryChart(const QString &title, const std::vector<pricing::PricePoint> &points, QWidget *parent = nullptr);

    QChart *chart() const;

private:
    QChartView *m_view;
};
