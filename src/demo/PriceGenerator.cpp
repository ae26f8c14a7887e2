/*
 * Generates a synthetic distributor price list from fixed word tables and a seeded generator,
 * writes lines in the semicolon-separated price-file layout, and loads them into the database's
 * price table. generatePriceLines calls makeLine once per index. Each line picks a weighted group,
 * builds a name from that group's stems, modifiers and variants, and fills prices, stock, flags
 * and an EAN-13 code. The lines are then sorted case-insensitively by name. writePriceTable
 * replaces the price table inside one transaction and inserts every line through one prepared bulk
 * insert.
 */
#include "PriceGenerator.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "db/BulkInsert.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace price {
namespace {

// Stems marked with a leading '*' need cold storage.
struct GroupSource {
    // A stem may end in "|form;form". Its own forms then replace the group's variants, and no
    // modifier is added.
    std::vector<const char *> stems;
    std::vector<const char *> modifiers;  // "" among them: the plain stem
    std::vector<const char *> variants;
    std::vector<const char *> producers;
    // Bounds of the uniform price drawn for every line of the group, before rounding to two
    // decimals.
    double minPrice, maxPrice;
    // Chance, in percent, that a line of the group is marked vital (jv); 0 means never.
    int vitalPercent;
};

const std::vector<GroupSource> &sources()
{
    // Built once, on first call. A line's group number is its index here plus one, so this order
    // must match pickGroup and the invoice generator, which treats groups 1 to 3 as medicines.
    static const std::vector<GroupSource> groups = {
        {{"Парацетамол",
          "Ибупрофен",
          "Амоксициллин",
          "Азитромицин",
          "Аскорбиновая кислота",
          "Валидол|табл. подъязыч. 60мг №10;капс. 100мг №20",
          "Глицин",
          "Диклофенак",
          "Лоратадин",
          "Цетиризин",
          "Омепразол",
          "Панкреатин",
          "Дротаверин",
          "Но-шпа",
          "Нурофен",
          "Мезим форте",
          "Эналаприл",
          "Амлодипин",
          "Бисопролол",
          "Лизиноприл",
          "Метформин",
          "Аторвастатин",
          "Кагоцел",
          "Арбидол",
          "Ингавирин",
          "Ацикловир",
          "Флуконазол",
          "Левомеколь|мазь 40г;мазь 100г",
          "Називин|капли наз. 0,05% 10мл;спрей наз. 0,05% 10мл;капли наз. 0,01% 5мл",
          "Ксилометазолин|спрей наз. 0,1% 10мл;капли наз. 0,05% 10мл",
          "Амброксол",
          "Лазолван",
          "АЦЦ",
          "Смекта|пор. д/приг. сусп. 3г №10;пор. д/приг. сусп. 3г №30",
          "Лоперамид",
          "Энтерофурил",
          "Активированный уголь|табл. 250мг №10;табл. 250мг №50;капс. 200мг №20",
          "Аспирин",
          "Кардиомагнил",
          "Цитрамон",
          "Пенталгин",
          "Кеторол",
          "Найз",
          "Мовалис",
          "Мильгамма",
          "Комбилипен",
          "Афобазол",
          "Валерианы экстракт",
          "Корвалол|капли д/приема внутрь 25мл;капли д/приема внутрь 50мл;табл. №20",
          "Пантенол|спрей 130г;мазь 5% 25г;крем 5% 50г",
          "Бепантен|мазь 5% 30г;крем 5% 100г",
          "Хлоргексидин|р-р д/местн. прим. 0,05% 100мл;р-р д/местн. прим. 0,05% 1л",
          "Мирамистин|р-р д/местн. прим. 0,01% 50мл;р-р 0,01% 150мл с распылителем",
          "Супрастин",
          "Зиртек",
          "Эриус",
          "Регидрон|пор. д/приг. р-ра 18,9г №20",
          "Магне B6",
          "Тержинан",
          "Ципрофлоксацин",
          "Левофлоксацин",
          "Цефтриаксон",
          "Гептрал",
          "Эссенциале форте Н",
          "Урсосан",
          "Детралекс",
          "Троксевазин|гель 2% 40г;капс. 300мг №50",
          "Фенистил|гель 0,1% 30г;капли д/приема внутрь 20мл",
          "*Инсулин Актрапид НМ|р-р д/ин. 100МЕ/мл 10мл фл.;р-р д/ин. 100МЕ/мл 3мл картр. №5",
          "*Хумалог|р-р д/в/в и п/к введ. 100МЕ/мл 3мл картр. №5;КвикПен 100МЕ/мл 3мл №5",
          "*Лантус СолоСтар|р-р д/п/к введ. 100МЕ/мл 3мл шприц-ручка №5",
          "*Виферон|супп. рект. 150000МЕ №10;супп. рект. 500000МЕ №10;гель 36000МЕ/г 12г",
          "*Бифидумбактерин|пор. 5доз №10;супп. №10",
          "*Лактобактерин|лиоф. д/приг. р-ра 5доз №10",
          "*Генферон|супп. 250000МЕ №10;супп. 1000000МЕ №10",
          "*Альбуцид|капли глазн. 20% 5мл тюб.-кап. №2",
          "*Энгерикс B|сусп. д/в/м введ. 20мкг/мл 1мл фл."},
         {"", "-Тева", " Форте", " Экспресс", " Ретард", " МВ", " Н", "-Акрихин", "-ФПО", " Лонг", " Актив", " Макс"},
         {"табл. 500мг №10", "табл. 200мг №20", "табл. п/о 400мг №30", "капс. 250мг №16", "капс. 20мг №28",
          "р-р д/ин. 2мл амп. №5", "р-р д/ин. 1мл амп. №10", "сироп 100мл", "сусп. д/детей 100мг/5мл 100мл", "мазь 30г",
          "гель 50г", "супп. рект. №10", "спрей наз. 15мл", "капли глазн. 10мл", "пор. д/приг. р-ра 3г №10",
          "табл. шип. №20", "табл. 5мг №30", "табл. 10мг №50"},
         {"Фармстандарт-Лексредства ОАО (Россия)",
          "Озон ООО (Россия)",
          "KRKA d.d. (Словения)",
          "Гедеон Рихтер ОАО (Венгрия)",
          "Teva Pharmaceutical (Израиль)",
          "Sanofi-Aventis (Франция)",
          "Berlin-Chemie AG (Германия)",
          "Татхимфармпрепараты ОАО (Россия)",
          "Вертекс АО (Россия)",
          "Нижфарм ОАО (Россия)",
          "Bayer AG (Германия)",
          "Novartis Pharma (Швейцария)",
          "Pfizer Inc. (США)",
          "Stada Arzneimittel (Германия)",
          "Дальхимфарм ОАО (Россия)",
          "Биохимик ОАО (Россия)",
          "Polpharma (Польша)",
          "Sandoz (Швейцария)",
          "Materia Medica (Россия)",
          "Valenta Pharm (Россия)"},
         18.0,
         2400.0,
         30},
        {{"Трамадол", "Феназепам", "Фенобарбитал", "Клоназепам", "Прегабалин", "Тропикамид", "Залеплон", "Золпидем",
          "Карбамазепин", "Бензобарбитал"},
         {"", " Ретард", "-Акри", " форте"},
         {"табл. 1мг №50", "табл. 2,5мг №20", "капс. 50мг №20", "капс. 150мг №56", "р-р д/ин. 50мг/мл 2мл №5",
          "капли глазн. 1% 10мл", "табл. 100мг №50"},
         {"Валента Фарм (Россия)", "Органика ОАО (Россия)", "Московский эндокринный завод (Россия)",
          "Grunenthal (Германия)", "Pfizer Inc. (США)", "Фармстандарт-Томскхимфарм (Россия)"},
         40.0,
         1800.0,
         50},
        {{"Ромашки аптечной цветки", "Шалфея листья", "Календулы цветки", "Мяты перечной листья", "Березовые почки",
          "Крапивы листья", "Толокнянки листья", "Зверобоя трава", "Липы цветки", "Череды трава", "Сбор грудной №2",
          "Сбор желудочный", "Фиточай Почечный", "Шиповника плоды", "Эвкалипта листья", "Пустырника трава",
          "Бессмертника цветки", "Солодки корни"},
         {"", " измельченные", " (сбор)", " резаные"},
         {"50г", "35г", "100г", "ф/пак. 1,5г №20", "ф/пак. 2г №20"},
         {"Красногорсклексредства (Россия)", "Фитофарм ПКФ (Россия)", "Иван-чай ЗАО (Россия)",
          "Здоровье ФК ООО (Россия)"},
         35.0,
         260.0,
         0},
        {{"Компливит", "Витрум", "Супрадин", "Алфавит", "Омега-3", "Турбослим", "Глюкозамин+Хондроитин",
          "Кальций Д3 Никомед", "Рыбий жир", "Пивные дрожжи", "Коэнзим Q10", "Цинк+Селен", "Доппельгерц Актив",
          "Витамин С 900", "Мелатонин", "Гинкго билоба", "Черника форте", "Аевит"},
         {"", " Кидс", " Форте", " Плюс", " для женщин", " для мужчин", " Актив", " Энерджи"},
         {"табл. №30", "табл. №60", "капс. №30", "капс. №60", "жев. табл. №20", "пастилки №24", "табл. шип. №20"},
         {"Эвалар ЗАО (Россия)", "Фармстандарт (Россия)", "Queisser Pharma (Германия)", "Unipharm (США)",
          "Никомед (Норвегия)", "Полярис ООО (Россия)", "Квадрат-С (Россия)"},
         60.0,
         1500.0,
         0},
        {{"Бинт марлевый медицинский стерильный", "Бинт марлевый нестерильный", "Бинт эластичный", "Бинт гипсовый",
          "Вата хирургическая стерильная", "Лейкопластырь бактерицидный", "Лейкопластырь катушка",
          "Салфетки марлевые стерильные", "Повязка Космопор", "Марля медицинская", "Пластырь Мепилекс"},
         {"", " белый", " телесный", " (инд. уп.)", " широкий", " узкий"},
         {"5м х 10см", "7м х 14см", "5м х 5см", "1,5м х 8см", "100г", "250г", "2,5см х 500см", "1,9см х 7,2см №20",
          "16см х 14см №10", "10см х 8см №1"},
         {"Навтекс (Россия)", "Хартманн (Германия)", "Ньюфарм (Россия)", "Верофарм (Россия)", "Мёльнлике (Швеция)",
          "Леко (Россия)"},
         8.0,
         420.0,
         0},
        {{"Шприц 3-х комп. с иглой", "Шприц инсулиновый", "Перчатки смотровые латексные", "Перчатки нитриловые",
          "Маска медицинская трехслойная", "Грелка резиновая", "Пипетка глазная", "Катетер Фолея", "Кружка Эсмарха",
          "Спринцовка", "Напальчник", "Мочеприемник", "Бахилы"},
         {"", " одноразовый", " (стерильно)", " детский", " (инд. уп.)"},
         {"2мл №1", "5мл №1", "10мл №1", "1мл №10", "р-р M №50", "р-р L №50", "№10", "№100", "тип А", "тип Б"},
         {"Медполимер (Россия)", "SFM Hospital Products (Германия)", "Vogt Medical (Германия)", "Альфапластик (Россия)",
          "Hartmann (Германия)", "Инмед (Россия)"},
         2.5,
         650.0,
         0},
        {{"Тонометр автоматический Omron M2", "Тонометр механический Little Doctor", "Тонометр B.Well PRO-35",
          "Термометр электронный", "Термометр инфракрасный", "Ингалятор компрессорный", "Небулайзер меш",
          "Глюкометр Контур ТС", "Тест-полоски Акку-Чек Актив", "Пульсоксиметр", "Весы напольные",
          "Ланцеты Акку-Чек Софткликс"},
         {"", " с адаптером", " Comfort", " Basic", " Plus"},
         {"№1", "№25", "№50", "№200", "с адаптером", "с универсальной манжетой"},
         {"Omron Healthcare (Япония)", "B.Well (Великобритания)", "A&D Company (Япония)", "Microlife AG (Швейцария)",
          "Roche Diagnostics (Германия)", "Bayer Consumer Care (Швейцария)"},
         90.0,
         7800.0,
         0},
        {{"Соска-пустышка силиконовая", "Бутылочка для кормления", "Подгузники Pampers Active Baby",
          "Подгузники Huggies Elite Soft", "Присыпка детская", "Крем под подгузник", "Смесь Нутрилон 1",
          "Каша молочная гречневая", "Пюре яблочное", "Прорезыватель охлаждающий", "Салфетки влажные детские",
          "Шампунь детский Бубчен"},
         {"", " для мальчиков", " для девочек", " ночной", " с 3 мес.", " с 6 мес."},
         {"0-6 мес.", "6-18 мес.", "№52", "№64", "350г", "240мл", "125мл", "№80", "200мл"},
         {"Nutricia (Нидерланды)", "Procter & Gamble (Польша)", "Kimberly-Clark (Россия)", "Canpol Babies (Польша)",
          "ФрутоНяня (Россия)", "Bubchen (Германия)"},
         45.0,
         1900.0,
         0},
        {{"Зубная паста Лакалют Актив|75мл;50мл", "Зубная паста Пародонтакс|75мл;50мл",
          "Зубная щетка Сплат средняя|№1;Professional №1", "Прокладки Always Ultra|Normal №10;Night №7;Super №8",
          "Тампоны o.b. Normal|№8;№16", "Мыло жидкое антибактериальное|250мл;500мл", "Ватные палочки|№100;№200",
          "Ватные диски|№80;№120", "Влажные салфетки антисептические|№10;№20;№100", "Презервативы Durex Classic|№3;№12",
          "Ополаскиватель Листерин|250мл;500мл", "Зубная нить Oral-B|50м;25м"},
         {"", " отбеливающая", " для чувствительных зубов", " мягкая", " ночные", " с ароматом лаванды",
          " без аромата"},
         {"75мл", "50мл", "№10", "№20", "№100", "№120", "250мл", "500мл", "50м", "№3"},
         {"Dr.Theiss Naturwaren (Германия)", "Сплат-Косметика (Россия)", "Procter & Gamble (США)",
          "Johnson & Johnson (США)", "Reckitt Benckiser (Великобритания)", "Невская косметика (Россия)"},
         25.0,
         690.0,
         0},
        {{"Гематоген детский", "Бальзам для губ гигиенический", "Средство от комаров спрей", "Соль для ванн морская",
          "Аскорбинка с сахаром", "Леденцы Доктор Мом", "Пластырь мозольный", "Чай травяной успокаивающий",
          "Масло эфирное эвкалипта", "Крем для рук Заживляющий", "Капли для линз увлажняющие"},
         {"", " детский", " с витамином С", " со вкусом вишни", " со вкусом лимона", " мини"},
         {"40г", "4,5г", "100мл", "500г", "№10", "№20", "10мл", "75мл", "15мл"},
         {"Фарм-Про (Россия)", "Аспера (Россия)", "Ирисфарма (Россия)", "Эвалар (Россия)", "Вертекс (Россия)",
          "Unique Pharmaceutical (Индия)"},
         12.0,
         480.0,
         0},
        {{"Vichy Normaderm гель для умывания", "Vichy Aqualia Thermal крем увлажняющий", "Vichy Liftactiv Supreme крем",
          "Vichy Dercos шампунь энергетический", "Vichy дезодорант 48ч", "Vichy Capital Soleil спрей SPF50",
          "Vichy Mineral 89 сыворотка", "Vichy Purete Thermale тоник"},
         {"", " для жирной кожи", " для сухой кожи", " для чувствительной кожи", " SPF30", " ночной", " дневной",
          " с гиалуроновой кислотой", " укрепляющий"},
         {"30мл", "50мл", "125мл", "200мл", "400мл", "15мл"},
         {"Vichy Laboratoires (Франция)", "L'Oreal Vichy (Франция)"},
         690.0,
         3400.0,
         0},
        {{"L'Oreal Elseve шампунь", "Nivea крем для лица", "Garnier мицеллярная вода", "La Roche-Posay Effaclar гель",
          "Bioderma Sensibio H2O", "Avene термальная вода", "Черный жемчуг крем дневной", "Чистая линия маска",
          "D'Oliva крем для рук", "Mixa бальзам для тела"},
         {"", " для жирной кожи", " для сухой кожи", " увлажняющий", " матирующий", " ночной", " дневной",
          " восстанавливающий", " для окрашенных волос"},
         {"50мл", "100мл", "150мл", "200мл", "250мл", "400мл"},
         {"L'Oreal (Франция)", "Beiersdorf AG (Германия)", "Pierre Fabre (Франция)", "Naos (Франция)",
          "Unilever (Россия)", "Концерн Калина (Россия)"},
         90.0,
         1700.0,
         0},
    };
    // Twelve groups in all, which is exactly the range pickGroup returns.
    return groups;
}

// Remarks put on about 6 % of lines.
const char *const kDopInfo[] = {"Новинка", "Короткий срок годности", "Товар под заказ, поставка 3 дня", "Цена снижена",
                                "Ограниченная партия"};
// Promotions put on about 3 % of lines.
const char *const kStock[] = {"Скидка 5% при заказе от 10 уп.", "3+1 в подарок", "Бонус менеджеру аптеки"};
// Order limits for the 12 % of lines that have one; the others carry "0".
const char *const kLimits[] = {"2", "3", "5", "10", "20"};
// Pack multiples; every line takes one.
const char *const kPrepacking[] = {"10", "20", "25", "50", "100", "200"};

// Each entry has the same chance. Every list passed here is non-empty.
template <typename List> const auto &pick(QRandomGenerator &rng, const List &list)
{
    return list[size_t(rng.bounded(int(std::size(list))))];
}

QString ean13(QRandomGenerator &rng)
{
    // A country prefix, then nine random digits, makes the twelve digits the check digit is
    // computed over.
    QString digits = QStringLiteral("460");
    for (int i = 0; i < 9; ++i)
        digits += QChar(u'0' + rng.bounded(10));
    int sum = 0;
    // Digits at even positions (counted from 0) weigh 1, those at odd positions weigh 3.
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    // The check digit makes the weighted total a multiple of 10: a sum of 87 gives 3, and a sum of
    // 90 gives 0 thanks to the outer % 10.
    return digits + QChar(u'0' + (10 - sum % 10) % 10);
}

// Medicines fill most of a distributor's list.
int pickGroup(QRandomGenerator &rng)
{
    // Values 0 to 51 give group 1, i.e. 52 % of lines.
    const int r = rng.bounded(100);
    if (r < 52)
        return 1;
    // The remaining 48 values spread over groups 2 to 12 by remainder. 48 = 4 × 11 + 4, so groups
    // 2 to 5 get 5 % each and groups 6 to 12 get 4 % each.
    return 2 + (r - 52) % 11;
}

PriceLine makeLine(QRandomGenerator &rng, int index)
{
    const int gr = pickGroup(rng);
    // Groups are numbered from 1 but stored from index 0.
    const GroupSource &src = sources()[size_t(gr - 1)];
    QString stem = QString::fromUtf8(pick(rng, src.stems));
    // A line needs cold storage when its stem is marked, and also for a random 2 % of group 1
    // lines.
    const bool cold = stem.startsWith(QLatin1Char('*')) || (gr == 1 && rng.bounded(100) < 2);
    // The marker is removed before the '|' split, so a marked stem can also carry its own forms.
    if (stem.startsWith(QLatin1Char('*')))
        stem.remove(0, 1);

    // "Stem|variant;variant": goods whose forms differ from the group's.
    QString variant;
    QString modifier;
    // e.g. "Name|a;b" gives stem "Name" with form a or b, drawn uniformly.
    if (const qsizetype bar = stem.indexOf(QLatin1Char('|')); bar >= 0) {
        const QStringList own = stem.mid(bar + 1).split(QLatin1Char(';'));
        variant = own[rng.bounded(int(own.size()))];
        stem.truncate(bar);
    } else {
        variant = QString::fromUtf8(pick(rng, src.variants));
        // The modifier may be the empty entry, leaving the plain stem.
        modifier = QString::fromUtf8(pick(rng, src.modifiers));
    }

    PriceLine l;
    // Codes are 100000 plus the line's index, so they are unique within one list even where names
    // repeat.
    l.code = QString::number(100000 + index);
    // Stem, modifier and variant joined with one space before the variant, e.g. "Name Forte табл.
    // №30".
    l.name = stem + modifier + QLatin1Char(' ') + variant;
    // Most goods come from one maker; some have a few.
    const size_t home = size_t(qHash(stem)) % src.producers.size();
    // Three lines in four take the home producer; the rest draw any producer, which can be the
    // home one again.
    l.producer = QString::fromUtf8(rng.bounded(100) < 75 ? src.producers[home] : pick(rng, src.producers));
    // Uniform between the group's bounds and rounded to cents, e.g. group 1 with a draw of 0.5
    // gives 18 + 0.5 × 2382 = 1209.00.
    const double price = std::round((src.minPrice + rng.generateDouble() * (src.maxPrice - src.minPrice)) * 100) / 100;
    l.price = num::fixed2(price);
    // Kept as a number: price divided by 0.95, so 95.00 gives 100.00.
    l.priceBS = std::round(price / 0.95 * 100) / 100;
    // 25 % above the price, e.g. 100.00 gives 125.00.
    l.priceInPharmacy = num::fixed2(price * 1.25);
    // Always the first of a month, in a year from 2025 to 2029.
    l.expirationDate = QDate(2025 + rng.bounded(5), 1 + rng.bounded(12), 1).toString(QStringLiteral("dd.MM.yyyy"));
    l.pack = QStringLiteral("1");
    // 5 % of lines are out of stock; the rest hold 1 to 998.
    l.balance = QString::number(rng.bounded(100) < 5 ? 0 : rng.bounded(1, 999));
    l.prepacking = QString::fromUtf8(pick(rng, kPrepacking));
    // A single space stands for an empty field here and in dopinfo, stock and cold.
    l.prn = QStringLiteral(" ");
    // Compared against the group's vitalPercent, so only groups with a non-zero share produce
    // vital lines.
    l.jv = rng.bounded(100) < src.vitalPercent;
    // 88 % of lines carry no limit, written as "0".
    l.limit = rng.bounded(100) < 88 ? QStringLiteral("0") : QString::fromUtf8(pick(rng, kLimits));
    l.gr = QString::number(gr);
    // The pharmacy's own code for the goods, which orders prepared in a spreadsheet carry.
    l.dag = QStringLiteral("A") + l.code;
    // About 6 % of lines carry a remark and 3 % a promotion.
    l.dopinfo = rng.bounded(100) < 6 ? QString::fromUtf8(pick(rng, kDopInfo)) : QStringLiteral(" ");
    l.stock = rng.bounded(100) < 3 ? QString::fromUtf8(pick(rng, kStock)) : QStringLiteral(" ");
    l.ean = ean13(rng);
    // Cold goods carry the storage range as text; others carry a single space.
    l.cold = cold ? QStringLiteral("Холод +2..+8") : QStringLiteral(" ");
    return l;
}

}  // namespace

// Lays out 17 fields, joined as they are with ';', in the price file's own order rather than the
// table's. Only the priceBS price is written, with two decimals; price and priceInPharmacy are
// left out, and jv becomes "True" or "False".
QString priceFileLine(const PriceLine &l)
{
    return QStringList{l.name,
                       l.code,
                       l.pack,
                       l.expirationDate,
                       l.producer,
                       l.balance,
                       QString::number(l.priceBS, 'f', 2),
                       l.prepacking,
                       l.prn,
                       l.jv ? QStringLiteral("True") : QStringLiteral("False"),
                       l.limit,
                       l.gr,
                       l.dag,
                       l.dopinfo,
                       l.stock,
                       l.ean,
                       l.cold}
        .join(QLatin1Char(';'));
}

std::vector<PriceLine> generatePriceLines(int count, quint32 seed)
{
    // The same count and seed always give the same lines in the same order.
    QRandomGenerator rng(seed);
    std::vector<PriceLine> lines;
    // A negative count reserves nothing and the loop below adds nothing.
    lines.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        lines.push_back(makeLine(rng, i));
    // The case-folded name is the sort key, and the original index breaks ties. Equal names
    // therefore keep their generation order, and the result does not depend on the sort algorithm.
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        keys.emplace_back(lines[i].name.toCaseFolded(), i);
    std::sort(keys.begin(), keys.end());
    std::vector<PriceLine> sorted;
    sorted.reserve(lines.size());
    for (const auto &k : keys)
        sorted.push_back(std::move(lines[k.second]));
    return sorted;
}

void writePriceTable(Database &db, const std::vector<PriceLine> &lines)
{
    Database::Transaction tx(db);
    // Dropping and recreating leaves the table with exactly the schema's columns and only these
    // lines.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS price"));
    db.exec(schema::priceTableStatement());
    BulkInsert insert(
        db, QStringLiteral(
                "INSERT INTO price (code, name, producer, price, ExpirationDate, pack, balance, prepacking, prn, jv, "
                "\"limit\", gr, pricebs, price_in_pharmacy, dag, dopinfo, stock, EAN, Cold) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const PriceLine &l : lines) {
        // The first nine text values fill placeholders 1 to 9 in column order, from code to prn.
        const QString *texts[] = {&l.code, &l.name,    &l.producer,   &l.price, &l.expirationDate,
                                  &l.pack, &l.balance, &l.prepacking, &l.prn};
        // Bind positions count from 1, matching the order of the column list in the statement.
        int i = 1;
        for (const QString *t : texts)
            insert.bind(i++, *t);
        // jv is stored as 1 or 0 at position 10. limit and gr follow at 11 and 12, and priceBS is
        // bound as a number at 13.
        insert.bind(i++, l.jv ? 1 : 0);
        insert.bind(i++, l.limit);
        insert.bind(i++, l.gr);
        insert.bind(i++, l.priceBS);
        // The last six texts fill positions 14 to 19, so all 19 placeholders are bound for every
        // row.
        for (const QString *t : {&l.priceInPharmacy, &l.dag, &l.dopinfo, &l.stock, &l.ean, &l.cold})
            insert.bind(i++, *t);
        insert.exec();
    }
    // Commits only after every row has been inserted.
    tx.commit();
}

}  // namespace price
