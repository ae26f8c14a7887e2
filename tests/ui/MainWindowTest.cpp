/*
 * Checks the main window's shell as built from the config file, the database configuration row and
 * the fixture's fixed clock. It covers tabs, menus, timers, status line, date pickers, layout,
 * pricing controls and saved geometry. Tests open the window through the fixture and act on
 * widgets by object name. They read results back from the widgets, from the config file via
 * onDisk(), or from the configuration row via ConfigRow. The expected dates assume the fixture's
 * clock stands at 15.12.2026 09:30:05.
 */
#include "WindowFixture.h"

#include "db/ConfigRow.h"
#include "db/Database.h"
#include "ui/window/WindowInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using MainWindowTest = WindowFixture;

TEST_F(MainWindowTest, FirstStartShowsTheShellAndTheUnupdatedPriceNotice)
{
    MainWindow &w = open();
    EXPECT_EQ(w.objectName(), QStringLiteral("TMainForm"));
    // 1008 x 600 is the smallest size the window accepts; the service page test below also uses
    // it.
    EXPECT_EQ(w.minimumSize(), QSize(1008, 600));

    auto *pages = find<QTabWidget>("PageControl1");
    const QStringList captions{QStringLiteral("Прайс"),
                               QStringLiteral("Заказы"),
                               QStringLiteral("Электронные накладные"),
                               QStringLiteral("Отказы по заказам"),
                               QStringLiteral("Объявления"),
                               QStringLiteral("Сервис")};
    ASSERT_EQ(pages->count(), captions.size());
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->tabText(i), captions[i]);
    EXPECT_EQ(pages->currentIndex(), 0);

    // With no PriceLastUpdate stored, the status line shows the not-updated notice. When the date
    // is stored, the next test expects its text verbatim.
    EXPECT_EQ(w.statusText(), QStringLiteral("Ваш прайс не обновлялся!!!!"));
    // The date and the time are joined by two spaces.
    EXPECT_EQ(find<QLabel>("StatusClock")->text(), QStringLiteral("15.12.2026  09:30:05"));
    EXPECT_EQ(find<QLabel>("StatusClock")->width(), 200);
    EXPECT_NE(find<QProgressBar>("OperationProgress"), nullptr);
    // startingUp() is already false by the time open() returns.
    EXPECT_FALSE(w.startingUp());

    const QStringList menus{QStringLiteral("Файл"), QStringLiteral("Прайс"), QStringLiteral("О программе")};
    const auto actions = w.menuBar()->actions();
    ASSERT_EQ(actions.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(actions[i]->text(), menus[i]);
    // The keys' entries stand above "Выход", which stays last.
    EXPECT_EQ(actions[0]->menu()->actions().last()->text(), QStringLiteral("Выход"));
    // The first entry of the price menu carries the platform's Find shortcut.
    EXPECT_EQ(actions[1]->menu()->actions().first()->shortcut(), QKeySequence(QKeySequence::Find));
    EXPECT_EQ(actions[2]->menu()->actions().first()->text(), QStringLiteral("Справка"));

    auto *t1 = find<QTimer>("Timer1");
    auto *t2 = find<QTimer>("Timer2");
    auto *t3 = find<QTimer>("Timer3");
    // Timer1 ticks every second and Timer2 every 300000 ms, which is five minutes. Timer3 is set
    // to 2000 ms but not started.
    EXPECT_TRUE(t1->isActive() && t1->interval() == 1000);
    EXPECT_TRUE(t2->isActive() && t2->interval() == 300000);
    EXPECT_TRUE(!t3->isActive() && t3->interval() == 2000);
}

TEST_F(MainWindowTest, PeriodPickersCoverTheCurrentMonth)
{
    open();
    // Each period runs from the first of the clock's month to today: with the clock at 15.12.2026,
    // that is 1 to 15 December.
    for (const char *name :
         {"OrdersDateTimeStart", "BillDateTimeStart", "RejectDateTimeStart", "AnnouncementDateStart"})
        EXPECT_EQ(find<QDateEdit>(name)->date(), QDate(2026, 12, 1)) << name;
    for (const char *name : {"OrdersDateTimeEnd", "BillDateTimeEnd", "RejectDateTimeEnd", "AnnouncementDateEnd"})
        EXPECT_EQ(find<QDateEdit>(name)->date(), QDate(2026, 12, 15)) << name;
}

TEST_F(MainWindowTest, PriceDateIsShownAsStored)
{
    writeConfig("[Price]\r\nPriceLastUpdate=01.12.2026 10:15:00\r\n");
    MainWindow &w = open();
    EXPECT_EQ(w.statusText(), QStringLiteral("Дата Вашего прайса 01.12.2026 10:15:00"));
}

TEST_F(MainWindowTest, FontSliderSetsTheGridFontAndItsLabel)
{
    // 4 is where the slider stands before the stored size reaches it.
    for (int stored : {11, 4, 18}) {
        SCOPED_TRACE(stored);
        // Window and workspace are dropped before each pass so the size comes only from the
        // freshly written file. 18 is the slider's maximum.
        window.reset();
        ws.reset();
        writeConfig("[Font]\r\nFontSize=" + QByteArray::number(stored) + "\r\n");
        open();
        auto *slider = find<QSlider>("FontSize");
        EXPECT_EQ(slider->minimum(), 4);
        EXPECT_EQ(slider->maximum(), 18);
        EXPECT_EQ(slider->value(), stored);
        EXPECT_EQ(find<QTableView>("PriceTableEh")->font().pointSize(), stored);
        // The label shows the size with a leading minus; for example, a stored 11 gives "-11".
        EXPECT_EQ(find<QLabel>("FontSizeLabel")->text(), QStringLiteral("-%1").arg(stored));
    }
    auto *slider = find<QSlider>("FontSize");
    // A later move of the slider updates the label and the grid font at once.
    slider->setValue(14);
    EXPECT_EQ(find<QLabel>("FontSizeLabel")->text(), QStringLiteral("-14"));
    EXPECT_EQ(find<QTableView>("PriceTableEh")->font().pointSize(), 14);
}

TEST_F(MainWindowTest, TheWindowComesBackWhereItWasLeft)
{
    MainWindow &w = open();
    w.move(50, 60);
    w.resize(1150, 700);
    // processEvents lets the move and resize take effect before pos() and size() are taken as the
    // reference.
    QCoreApplication::processEvents();
    const QPoint pos = w.pos();
    const QSize size = w.size();
    // Restarts must not creep: each start restores what the last close saved.
    for (int start = 0; start < 3; ++start) {
        reopen();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->pos(), pos) << start;
        EXPECT_EQ(window->size(), size) << start;
    }
    // Closing writes the last geometry, which must equal the first exactly, with no drift from the
    // three restarts.
    window->close();
    Settings s = onDisk();
    EXPECT_EQ(QPoint(s.intValue(cfg::FormLeft), s.intValue(cfg::FormTop)), pos);
    EXPECT_EQ(QSize(s.intValue(cfg::FormWidth), s.intValue(cfg::FormHeight)), size);
}

TEST_F(MainWindowTest, ServicePageBoxesKeepTheirNaturalHeightAtAnyWindowSize)
{
    MainWindow &w = open();
    // Index 5 is the Сервис page.
    find<QTabWidget>("PageControl1")->setCurrentIndex(5);
    for (const QSize size : {QSize(1008, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        w.resize(size);
        QCoreApplication::processEvents();
        auto *servers = find<QWidget>("ServerSettingsPanel");
        // At both the minimum size and full HD, the box keeps its size hint height; extra height
        // goes elsewhere.
        EXPECT_EQ(servers->height(), servers->sizeHint().height()) << "no empty area inside the box";
        // Its first field right under the column captions, at the top.
        const int firstField = find<QLineEdit>("Servers_DirectSftpHost")->mapTo(servers, QPoint(0, 0)).y();
        // The first field lies within three field heights of the box's top edge.
        EXPECT_LT(firstField, 3 * find<QLineEdit>("Servers_DirectSftpHost")->height());
        EXPECT_LE(servers->mapTo(&w, QPoint(0, servers->height())).y(), w.height()) << "whole on the page";
    }
}

TEST_F(MainWindowTest, QuestionsSpeakRussian)
{
    open();
    // With the fixture closing the boxes, askYesNo comes back false. The button captions of both
    // boxes are recorded in order, showing the Yes/No and Yes/Cancel buttons in Russian.
    EXPECT_FALSE(window->interaction().askYesNo(QStringLiteral("Продолжить?")));
    QMessageBox::question(window.get(), QString(), QStringLiteral("Сохранить?"),
                          QMessageBox::Yes | QMessageBox::Cancel);
    ASSERT_EQ(boxes.buttons.size(), 2);
    EXPECT_EQ(boxes.buttons[0], (QStringList{"Да", "Нет"}));
    EXPECT_EQ(boxes.buttons[1], (QStringList{"Да", "Отмена"}));
    boxes.texts.clear();  // expected here
}

TEST_F(MainWindowTest, ControlPanelCannotStayCollapsed)
{
    open();
    auto *panel = find<QWidget>("ControlPanel");
    // The header is the panel's first QToolButton child. One click must leave it checked, with the
    // send button still visible.
    auto *header = panel->findChild<QToolButton *>();
    ASSERT_NE(header, nullptr);
    header->click();
    EXPECT_TRUE(header->isChecked());
    EXPECT_TRUE(find<QWidget>("SendOrderButton")->isVisible());
}

TEST_F(MainWindowTest, QuickSearchFieldFollowsTheWindowBottom)
{
    MainWindow &w = open();
    w.resize(1200, 800);
    QCoreApplication::processEvents();
    QLineEdit *box = find<QLineEdit>("FiltrTuneEdit");
    // The field keeps a fixed 113 px above the window's bottom: at height 800, its top is at y 687
    // in window coordinates.
    EXPECT_EQ(box->mapTo(&w, QPoint(0, 0)).y(), w.height() - 113);
}

TEST_F(MainWindowTest, PricingControlsComeFromTheConfigurationRowAndSettings)
{
    {
        // A separate Workspace in its own scope prepares the row and settings. It goes out of
        // scope before open(), so the window reads them from the same directory on its first
        // start.
        Workspace prepare(dir.path(), QRect(0, 0, 1100, 700));
        ConfigRow(prepare.db())
            .set({{QStringLiteral("rounding"), 2},
                  {QStringLiteral("percent"), 25},
                  {QStringLiteral("jvtype"), 1},
                  {QStringLiteral("m50"), 30},
                  {QStringLiteral("o50d500"), 25},
                  {QStringLiteral("o500"), 15},
                  {QStringLiteral("Region"), QStringLiteral("Тульская обл.")}});
        prepare.settings().setValues({{cfg::F3000to7000, QStringLiteral("17")}, {cfg::Rascen, QStringLiteral("1")}});
    }
    open();
    EXPECT_EQ(find<QComboBox>("RoundTypeCombo")->currentIndex(), 2);
    EXPECT_EQ(find<QComboBox>("PriceTypeCombo")->currentIndex(), 3);  // empty rprice: 3
    EXPECT_EQ(find<QSpinBox>("MarginPercentSpin")->value(), 25);
    EXPECT_EQ(find<QComboBox>("PriceTypeForJV")->currentIndex(), 1);
    EXPECT_EQ(find<QLabel>("Region")->text(), QStringLiteral("Регион: Тульская обл."));
    // With caps in the row, the automatic controls come up checked, and their manual fields and
    // the JV type combo are disabled.
    EXPECT_TRUE(find<QCheckBox>("JVControl")->isChecked());
    EXPECT_EQ(find<QLineEdit>("MarginJVBefore50Edit")->text(), QStringLiteral("30"));
    EXPECT_EQ(find<QLineEdit>("MarginJVOver500Edit")->text(), QStringLiteral("15"));
    EXPECT_FALSE(find<QLineEdit>("MarginJVBefore50Edit")->isEnabled());
    EXPECT_FALSE(find<QComboBox>("PriceTypeForJV")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>("MarginControl")->isChecked());
    EXPECT_FALSE(find<QSpinBox>("MarginPercentSpin")->isEnabled());
    // This band comes from the settings file, not from the configuration row.
    EXPECT_EQ(find<QLineEdit>("MarginOver3000Before7000Edit")->text(), QStringLiteral("17"));
    EXPECT_EQ(find<QComboBox>("KindOfPrice")->currentIndex(), 3);
}

TEST_F(MainWindowTest, ManualCapsWinWhenAutomaticControlIsOff)
{
    // jv_auto=0 turns automatic control off. The manual caps max_b50, max_f50to500 and max_f500
    // then fill the JV fields, which stay editable.
    writeConfig("[Calculate]\r\njv_auto=0\r\nmax_b50=35\r\nmax_f50to500=28\r\nmax_f500=12\r\n");
    open();
    EXPECT_FALSE(find<QCheckBox>("JVControl")->isChecked());
    EXPECT_EQ(find<QLineEdit>("MarginJVBefore50Edit")->text(), QStringLiteral("35"));
    EXPECT_EQ(find<QLineEdit>("MarginJVOver50Before500Edit")->text(), QStringLiteral("28"));
    EXPECT_TRUE(find<QLineEdit>("MarginJVOver500Edit")->isEnabled());
}

TEST_F(MainWindowTest, CloseWritesEveryKeyBackToItsOwnPlace)
{
    MainWindow &w = open();
    w.move(50, 60);
    w.resize(1150, 700);
    find<QSlider>("FontSize")->setValue(12);
    // These are the six margin band fields, paired by position with the six keys below. Band i
    // gets 11 + i, so the first holds 11 and the last 16.
    const char *bands[] = {"MarginBefore50Edit",           "MarginOver50Before500Edit",
                           "MarginOver500Before1000Edit",  "MarginOver1000Before3000Edit",
                           "MarginOver3000Before7000Edit", "MarginOver10000Edit"};
    find<QCheckBox>("MarginControl")->setChecked(true);
    for (int i = 0; i < 6; ++i)
        find<QLineEdit>(bands[i])->setText(QString::number(11 + i));
    find<QComboBox>("KindOfPrice")->setCurrentIndex(1);
    find<QCheckBox>("JVControl")->setChecked(false);
    find<QLineEdit>("MarginJVBefore50Edit")->setText(QStringLiteral("33"));
    find<QLineEdit>("MarginJVOver50Before500Edit")->setText(QStringLiteral("22"));
    find<QLineEdit>("MarginJVOver500Edit")->setText(QStringLiteral("11"));
    w.close();

    Settings s = onDisk();
    EXPECT_EQ(s.intValue(cfg::FormWidth), w.geometry().width());
    EXPECT_EQ(s.intValue(cfg::FormHeight), w.geometry().height());
    EXPECT_EQ(s.intValue(cfg::FontSize), 12);
    // MarginControl is stored under the Rascen key.
    EXPECT_TRUE(s.flag(cfg::Rascen));
    const SettingKey *keys[] = {&cfg::B50,         &cfg::F50to500,    &cfg::F500to1000,
                                &cfg::F1000to3000, &cfg::F3000to7000, &cfg::F10000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.text(*keys[i]), QString::number(11 + i)) << keys[i]->name;
    EXPECT_EQ(s.intValue(cfg::KindOfPrice), 1);
    EXPECT_FALSE(s.flag(cfg::JvAuto));
    EXPECT_EQ(s.text(cfg::MaxB50), QStringLiteral("33"));
    EXPECT_EQ(s.text(cfg::MaxF50to500), QStringLiteral("22"));
    EXPECT_EQ(s.text(cfg::MaxF500), QStringLiteral("11"));

    // And they come back to the same fields at the next start.
    reopen();
    // After the restart, each band field shows its value from the file again.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(find<QLineEdit>(bands[i])->text(), QString::number(11 + i)) << bands[i];
    EXPECT_EQ(find<QSlider>("FontSize")->value(), 12);
    EXPECT_EQ(find<QLineEdit>("MarginJVBefore50Edit")->text(), QStringLiteral("33"));
}

TEST_F(MainWindowTest, PricingChoicesReachTheConfigurationRowAtOnce)
{
    open();
    auto *round = find<QComboBox>("RoundTypeCombo");
    round->setCurrentIndex(1);
    // The signal is emitted by hand, since setCurrentIndex emits no activated.
    Q_EMIT round->activated(1);
    find<QSpinBox>("MarginPercentSpin")->setValue(31);
    find<QCheckBox>("BillDeleteCheckBox")->setChecked(true);
    // The row is read straight from the database while the window is still open. This shows the
    // values were written without a close.
    ConfigRow config(ws->db());
    EXPECT_EQ(config.value(QStringLiteral("rounding")).toInt(), 1);
    EXPECT_EQ(config.value(QStringLiteral("percent")).toInt(), 31);
    EXPECT_TRUE(onDisk().flag(cfg::BillDelete));
}
