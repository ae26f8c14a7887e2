/*
 * Draws demonstration certificate pages with QPainter and saves two of them as image files. page
 * renders one fixed layout with a frame, title, number, body text, signature line and a round
 * stamp in the given ink colour. writeDemoCertificates creates the directory, then writes one page
 * as JPEG and another as PPM.
 */
#include "CertificateDemo.h"

#include "core/AppError.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace certificates {

namespace {

QImage page(const QString &title, const QString &number, const QColor &ink)
{
    // 620 by 877 pixels keeps the 1:1.414 proportion of an A4 sheet.
    QImage img(620, 877, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 6));
    // The frame is inset 20 px on every side: 20 + 580 leaves 20 px to the 620 px edge.
    p.drawRect(20, 20, 580, 837);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(20, 60, 580, 40), Qt::AlignCenter, title);
    f.setBold(false);
    f.setPixelSize(17);
    p.setFont(f);
    // The ink colour is used only for the frame, the title and the stamp; everything from the
    // number down is black.
    p.setPen(Qt::black);
    p.drawText(QRect(20, 110, 580, 30), Qt::AlignCenter, number);
    const QStringList lines{
        QStringLiteral("Продукция: лекарственное средство"),
        QStringLiteral("Изготовитель: ОАО «Фармстандарт», Россия"),
        QStringLiteral("Серия: 120326, годен до 01.12.2027"),
        QStringLiteral("Соответствует требованиям нормативной документации"),
        QStringLiteral("Срок действия: с 02.03.2026 по 01.12.2027"),
    };
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(60, 210 + 36 * i, lines[i]);
    p.drawText(60, 720, QStringLiteral("Орган по сертификации: демонстрационный"));
    p.drawText(60, 770, QStringLiteral("Руководитель ____________"));
    p.setPen(QPen(ink, 3));
    // A ring of radius 70 centred at (470, 740) stands for the stamp beside the signature line.
    p.drawEllipse(QPoint(470, 740), 70, 70);
    return img;
}

}  // namespace

void writeDemoCertificates(const QString &directory)
{
    // The result of mkpath is not checked; an unusable directory shows up as a failed save below.
    QDir().mkpath(directory);
    const QDir dir(directory);
    // The || short-circuits: if the JPEG cannot be saved, the PPM is not attempted, and either
    // failure throws.
    if (!page(QStringLiteral("ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ"), QStringLiteral("№ ЕАЭС RU Д-RU.ФМ08.В.00147 (демонстрация)"),
              QColor(31, 63, 127))
             .save(dir.filePath(QStringLiteral("sert.jpg")), "JPEG", 85)
        || !page(QStringLiteral("СЕРТИФИКАТ СООТВЕТСТВИЯ"), QStringLiteral("№ РОСС RU.ФМ08.Д00147 (демонстрация)"),
                 QColor(60, 60, 60))
                .save(dir.filePath(QStringLiteral("sert.ppm")), "PPM"))
        throw AppError(QStringLiteral("Не удалось записать изображения сертификатов в %1").arg(directory));
}

}  // namespace certificates
