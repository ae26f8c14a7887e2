// Certificates end to end against the certificate service on 127.0.0.1.
#include "support/CertificateServer.h"

#include "certificates/CertificateAnswer.h"
#include "certificates/CertificateHttp.h"
#include "certificates/CertificateJob.h"
#include "certificates/CertificatePages.h"
#include "certificates/CertificateProducts.h"
#include "db/Database.h"
#include "documents/ReportRenderer.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "ui/common/DocumentPreview.h"
#include "support/Pharmacy.h"
#include "support/WindowIdle.h"
#include "ui/invoices/InvoiceCertificates.h"
#include "ui/invoices/ProgressSertForm.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace certificates;

namespace {

// Records every progress call so tests can check the first and last whole-job pairs; currentFile
// percents are stored but never checked here.
class RecordingProgress : public CertificateProgress {
public:
    void currentFile(int percent) override { files << percent; }
    void wholeJob(int maximum, int position) override { job << qMakePair(maximum, position); }
    QList<int> files;
    QList<QPair<int, int>> job;
};

// A page-like picture of a given size whose grey level tells it apart.
QImage picture(int w, int h, int grey)
{
    // Fills with one grey and adds a black 10×10 square at (5,5). Pixel (50,100), sampled later,
    // lies outside the square, so it reads the fill grey.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(grey, grey, grey));
    QPainter p(&img);
    p.fillRect(5, 5, 10, 10, Qt::black);
    return img;
}

// Encodes to JPEG at quality 95 in memory. The ±6 tolerance on grey levels in the first test
// allows for this lossy round.
QByteArray jpeg(const QImage &img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 95);
    return bytes;
}

// SetUp registers every file before start(), so the server only ever sees a complete directory.
// Each test gets a fresh server, a fresh CertificateHttp and an empty RecordingProgress.
struct CertificatesTest : ::testing::Test {
    CertificateServer server;
    CertificateHttp http;
    RecordingProgress progress;

    void SetUp() override
    {
        server.gifFrom("a1", picture(100, 140, 204));  // a grey the 16-level GIF keeps
        server.image("a2.jpg", jpeg(picture(120, 160, 80)));
        server.image("b1.jpg", jpeg(picture(90, 130, 30)));
        // Both bodies start like their format but hold no picture. The JPEG fails to load, while
        // the GIF fails at the conversion step, so the case table expects a different message for
        // each.
        server.image("broken.jpg", "\xFF\xD8 not really a picture");
        server.image("broken.gif", "GIF89a but nothing more");
        // A PNG, which the job reads as neither GIF nor JPEG; case "PNG" expects no page from it.
        server.image(
            "page.png",
            QByteArray::fromBase64(
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
        // Two links give two pages for A. The extra "other" key must be ignored.
        server.answer("A", R"({"col": 2, "link_array": ["{base}/img/a1.gif", "{base}/img/a2.jpg"], "other": 1})");
        // "col" as a string; it is read as a number.
        server.answer("B", R"({"col": "1", "link_array": ["{base}/img/b1.jpg"]})");
        server.answer("NONE", R"({"col": 0, "link_array": []})");
        server.answer("HTML", "<html>Service unavailable</html>");
        // "col" 5 with one link yields one page, not five.
        server.answer("MORE", R"({"col": 5, "link_array": ["{base}/img/b1.jpg"]})");
        server.answer("BROKEN", R"({"col": 1, "link_array": ["{base}/img/broken.jpg"]})");
        server.answer("BADGIF", R"({"col": 1, "link_array": ["{base}/img/broken.gif"]})");
        server.answer("PNG", R"({"col": 1, "link_array": ["{base}/img/page.png"]})");
        server.answer("MISSING", R"({"col": 1, "link_array": ["{base}/img/none.jpg"]})");
        // The server's /big body is over the 20 MB limit, per case "BIG".
        server.answer("BIG", R"({"col": 1, "link_array": ["{base}/big"]})");
        // A redirect to a file: URL must be refused rather than followed.
        server.answer("TOFILE", R"({"col": 1, "link_array": ["{base}/redirect?to=file:///etc/hostname"]})");
        server.answer("HOP", R"({"col": 1, "link_array": ["{base}/redirect?to={base}/img/b1.jpg"]})");
        // The blank must be percent-encoded for the GET to reach "b 1.jpg", registered on the next
        // line.
        server.answer("SPACE", R"({"col": 1, "link_array": ["{base}/img/b 1.jpg"]})");
        server.image("b 1.jpg", jpeg(picture(90, 130, 30)));
        server.start();
    }

    // Each product's caption is "caption " and its code.
    CertificateJobResult run(const QStringList &codes)
    {
        QList<CertificateProduct> products;
        for (const QString &code : codes)
            products.append({code, "caption " + code});
        // certificateRequestUrl(base + "/") ends in "/sert_json.php" with no doubled slash; the
        // first test asserts that request path.
        return fetchCertificates(http, certificateRequestUrl(server.base() + "/"), products, progress);
    }
};

// Page sizes in order, so a test compares every page at once.
QList<QSize> sizes(const CertificateJobResult &r)
{
    QList<QSize> out;
    for (const CertificatePage &p : r.pages)
        out << p.image.size();
    return out;
}

QStringList captions(const CertificateJobResult &r)
{
    QStringList out;
    for (const CertificatePage &p : r.pages)
        out << p.caption;
    return out;
}

// A gives two images (a GIF and a JPEG) and B gives one. Pages follow the code order and then the
// link order.
TEST_F(CertificatesTest, TwoAndOneImagesGiveThreePagesInOrder)
{
    const CertificateJobResult r = run({"A", "B"});
    ASSERT_TRUE(r.ok) << r.notes.join('\n').toStdString();
    EXPECT_EQ(sizes(r), (QList<QSize>{{100, 140}, {120, 160}, {90, 130}}));
    EXPECT_EQ(captions(r), (QStringList{"caption A", "caption A", "caption B"}));
    // The GIF arrived converted: its grey survives the JPEG round.
    EXPECT_NEAR(qGray(r.pages[0].image.pixel(50, 100)), 204, 6);
    EXPECT_NEAR(qGray(r.pages[1].image.pixel(50, 100)), 80, 6);
    // The job maximum is 3, the sum of images over both answers. This is known before the first
    // download, since progress starts at (3, 0).
    EXPECT_EQ(progress.job.first(), qMakePair(3, 0));
    EXPECT_EQ(progress.job.last(), qMakePair(3, 3));

    // The requests: two POSTs as the service knows them, then three GETs.
    const QList<QJsonObject> requests = server.requests();
    // Five requests: both POSTs come before any GET, so every answer is fetched before any image.
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0]["method"].toString(), "POST");
    EXPECT_EQ(requests[0]["path"].toString(), "/sert_json.php");
    EXPECT_EQ(requests[0]["version"].toString(), "HTTP/1.0");
    // The headers are fixed strings the service expects; a change here shows up as a failed
    // comparison.
    EXPECT_EQ(requests[0]["agent"].toString(), "Mozilla/4.0 (compatible; ICS)");
    EXPECT_EQ(requests[0]["accept"].toString(), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    EXPECT_EQ(requests[0]["type"].toString(), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0]["body"].toString(), "code=A");
    EXPECT_EQ(requests[1]["body"].toString(), "code=B");
    EXPECT_EQ(requests[2]["path"].toString(), "/img/a1.gif");
    EXPECT_EQ(requests[4]["path"].toString(), "/img/b1.jpg");
}

// One row of the failure table: codes run as one job, the expected page count and the failure
// message prefix.
struct JobCase {
    const char *what;
    QStringList codes;
    int pages;
    const char *failed;  // how the message about failed images begins; "{base}" is the server
};

// An image that cannot be fetched or read is named with its address; the
// others still make their pages.
TEST_F(CertificatesTest, AnswersAndImagesThatCannotBeUsed)
{
    // Each case still ends with ok true. Only a service failure clears ok, while image failures
    // are collected in failedImages.
    const JobCase cases[] = {
        {"\"col\" 0: no page", {"NONE"}, 0, ""},
        {"an answer that is not JSON: the other code still prints", {"HTML", "B"}, 1, ""},
        {"\"col\" above the addresses: only what is there", {"MORE"}, 1, ""},
        {"a broken JPEG",
         {"B", "BROKEN"},
         1,
         "Не удалось загрузить изображение сертификата: {base}/img/broken.jpg\nОстальные сертификаты будут показаны."},
        {"a picture that is neither GIF nor JPEG",
         {"PNG"},
         0,
         "Не удалось загрузить изображение сертификата: {base}/img/page.png"},
        {"a broken GIF between two good images",
         {"B", "BADGIF", "B"},
         2,
         "Не удалось преобразовать GIF в JPEG: {base}/img/broken.gif\nОстальные"},
        {"a failed download",
         {"B", "MISSING"},
         1,
         "Не удалось загрузить изображение сертификата: {base}/img/none.jpg: ответ HTTP 404\nОстальные"},
        {"a body over 20 MB",
         {"BIG"},
         0,
         "Не удалось загрузить изображение сертификата: ответ {base}/big больше 20 МБ"},
        {"a redirection to another scheme",
         {"TOFILE"},
         0,
         "Не удалось загрузить изображение сертификата: {base}/redirect?to=file:///etc/hostname: "},
        {"a redirection within HTTP is followed", {"HOP"}, 1, ""},
        {"an address with a blank is percent-encoded", {"SPACE"}, 1, ""},
    };
    for (const JobCase &c : cases) {
        SCOPED_TRACE(c.what);
        const CertificateJobResult r = run(c.codes);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.pages.size(), c.pages);
        const QString failed = QString::fromUtf8(c.failed).replace("{base}", server.base());
        // Only the prefix is compared. Messages go on with text that varies, such as the network
        // error after ": " for the file: redirect.
        EXPECT_EQ(r.failedImagesMessage().left(failed.size()), failed);
        // An empty expected prefix also means no failed images at all; a non-empty one means at
        // least one.
        EXPECT_EQ(r.failedImages.isEmpty(), failed.isEmpty());
    }
}

// A service that cannot be reached or answers with an error fails the job,
// naming the address; nothing is fetched after it.
TEST_F(CertificatesTest, AServiceThatDoesNotAnswerFailsTheJob)
{
    // DOWN gets HTTP 503 instead of an answer.
    server.failWith("DOWN", 503);
    CertificateJobResult r = run({"DOWN", "B"});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.pages.isEmpty());
    EXPECT_EQ(r.message, "Служба сертификатов не ответила на запрос по коду DOWN: " + server.base()
                             + "/sert_json.php: ответ HTTP 503");
    // Only DOWN's POST arrived. The job stopped before asking for B and fetched no image.
    EXPECT_EQ(server.requests().size(), 1);

    // Port 1 of the loopback: nothing listens there.
    QList<CertificateProduct> one{{"B", "caption B"}};
    // Nothing listens on port 1, so the POST fails at connection time.
    r = fetchCertificates(http, certificateRequestUrl("http://127.0.0.1:1"), one, progress);
    EXPECT_FALSE(r.ok);
    // Only the prefix is checked, because the text after the URL comes from the socket error and
    // varies.
    EXPECT_TRUE(r.message.startsWith("Служба сертификатов не ответила на запрос по коду B: "
                                     "http://127.0.0.1:1/sert_json.php: "))
        << r.message.toStdString();
}

// A redirection from http to https is followed; the certificate is checked
// against the one the test's TLS server uses, never skipped.
TEST_F(CertificatesTest, ARedirectionToHttpsIsFollowedWithTheCertificateChecked)
{
    CertificateServer tls;
    tls.image("b1.jpg", jpeg(picture(90, 130, 30)));
    tls.startTls();
    ASSERT_TRUE(tls.base().startsWith("https://"));
    // The plain server answers TLS with a redirect to the TLS server's image, so the https hop
    // happens during an image download.
    server.answer(
        "TLS",
        QStringLiteral(R"({"col": 1, "link_array": ["{base}/redirect?to=%1/img/b1.jpg"]})").arg(tls.base()).toUtf8());

    // Without trusting the test's certificate the image fails, named.
    CertificateJobResult r = run({"TLS"});
    // Without the test's CA the TLS handshake fails and the image is reported under its original
    // redirect address.
    EXPECT_TRUE(r.pages.isEmpty());
    EXPECT_TRUE(r.failedImagesMessage().startsWith("Не удалось загрузить изображение сертификата: " + server.base()
                                                   + "/redirect?to="))
        << r.failedImagesMessage().toStdString();

    // Trusting the test CA makes the same job succeed; the certificate check itself stays on.
    http.setCaFile(tls.caFile());
    r = run({"TLS"});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.failedImages.isEmpty()) << r.failedImagesMessage().toStdString();
    EXPECT_EQ(sizes(r), (QList<QSize>{{90, 130}}));
    // One request at the TLS server: the image GET after the redirect. The POST went to the plain
    // server.
    EXPECT_EQ(tls.requests().size(), 1);

    // The service itself over https.
    tls.answer("B", R"({"col": 1, "link_array": ["{base}/img/b1.jpg"]})");
    // The service itself over https, with a base that has no trailing slash.
    r = fetchCertificates(http, certificateRequestUrl(tls.base()), {{"B", "caption B"}}, progress);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.pages.size(), 1);
}

// The window: the job runs on a worker; a failed image is named with its
// address in a message, and the preview still shows the other images; a
// service that does not answer is a message and no preview; "Отмена" ends
// the job with nothing shown.
struct WindowCertificatesTest : CertificatesTest {
    // Every 10 ms the timer looks for a modal DocumentPreview. It records the last object of each
    // page, which is the caption, then rejects the preview so the job can finish.
    void SetUp() override
    {
        CertificatesTest::SetUp();
        // Points the window at this test's server; PrintCertificates reads the address from these
        // settings.
        p.settings().setText(cfg::CertificateService, server.base());
        window = std::make_unique<MainWindow>(p.ws, p.clock);
        window->show();
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto *preview = qobject_cast<DocumentPreview *>(QApplication::activeModalWidget())) {
                ++previews;
                for (const documents::ReportPage &page : preview->document().pages)
                    previewCaptions << page.objects.last().text;
                preview->reject();
            }
        });
        closer.start();
    }
    // Runs the job to its end: the preview (if any) seen and closed, the
    // progress window gone.
    void print(const QList<CertificateProduct> &products)
    {
        // PrintCertificates returns right after starting the worker, so the progress form is still
        // visible at that moment.
        ASSERT_TRUE(PrintCertificates(window->operations(), window.get(), p.settings(), ui, products));
        EXPECT_TRUE(window->findChild<ProgressSertForm *>()->isVisible());
        ASSERT_TRUE(WaitForWindowIdle(*window));
        // The form is destroyed at the end of the job, not merely hidden, so waiting for findChild
        // to return null marks the end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->findChild<ProgressSertForm *>(); }));
    }

    Pharmacy p;
    std::unique_ptr<MainWindow> window;
    RecordingInteraction ui;
    QTimer closer;
    QStringList previewCaptions;
    int previews = 0;
};

TEST_F(WindowCertificatesTest, AFailedImageIsNamedAndTheOthersShown)
{
    // The failure is set for later; the first print does not use DOWN.
    server.failWith("DOWN", 500);
    print({{"MISSING", "caption M"}, {"B", "caption B"}});
    EXPECT_EQ(previews, 1);
    // MISSING's image gives 404 and no page, so the single preview shows only B.
    EXPECT_EQ(previewCaptions, QStringList{"caption B"});
    EXPECT_EQ(ui.errors, QStringList{"Не удалось загрузить изображение сертификата: " + server.base()
                                     + "/img/none.jpg: ответ HTTP 404\nОстальные сертификаты будут показаны."});

    ui.errors.clear();
    print({{"DOWN", "caption D"}, {"B", "caption B"}});
    // Still one preview in total: the service failure on DOWN ends the second job before any
    // preview.
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains(server.base() + "/sert_json.php: ответ HTTP 500")) << ui.errors[0].toStdString();
}

TEST_F(WindowCertificatesTest, CancelEndsTheJobWithNothingShown)
{
    // 300 links make the job long enough for the cancel to land well before its end.
    const int images = 300;
    QStringList links;
    for (int i = 0; i < images; ++i)
        links << QStringLiteral("\"{base}/img/b1.jpg?%1\"").arg(i);
    server.answer("MANY",
                  QStringLiteral(R"({"col": %1, "link_array": [%2]})").arg(images).arg(links.join(',')).toUtf8());
    ASSERT_TRUE(PrintCertificates(window->operations(), window.get(), p.settings(), ui, {{"MANY", "caption"}}));
    // "Отмена" once the first image is in.
    auto *job = window->findChild<QProgressBar *>(QStringLiteral("JobProgress"));
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("cancelOperationButton"));
    // Clicks "Отмена" when the job bar first passes 0. The isEnabled check keeps a later value
    // change from clicking again.
    QObject::connect(job, &QProgressBar::valueChanged, cancel, [cancel](int value) {
        if (value > 0 && cancel->isEnabled())
            cancel->click();
    });
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->findChild<ProgressSertForm *>(); }));
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(ui.errors, QStringList());
    EXPECT_EQ(window->statusText(), QStringLiteral("Операция отменена"));
    // Fewer than 1 POST plus 300 GETs proves the worker stopped after the cancel.
    EXPECT_LT(server.requests().size(), 1 + images) << "the job went on after the stop";
    // The button named BitBtn4 is enabled again once the cancelled job is over.
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("BitBtn4"))->isEnabled());
}

// "col" is read as a number, as trimmed text or as 0 when unusable. images() yields at most "col"
// entries, taken only from string links: [1, "a", null] with col 2 keeps count 2 but gives one
// image.
TEST(CertificateAnswer, ReadsColAsNumberOrTextAndIgnoresTheRest)
{
    const struct {
        const char *json;
        bool valid;
        int count;
        int images;
    } cases[] = {
        {R"({"col": 2, "link_array": ["a", "b", "c"]})", true, 2, 2},
        {R"({"col": " 3 ", "link_array": ["a", "b", "c"]})", true, 3, 3},
        {R"({"col": -4, "link_array": ["a"]})", true, 0, 0},
        {R"({"col": "много", "link_array": ["a"]})", true, 0, 0},
        {R"({"col": 1e300, "link_array": ["a"]})", true, 0, 0},
        {R"({"col": 2, "link_array": [1, "a", null]})", true, 2, 1},
        {R"(["col", 1])", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const CertificateAnswer a = parseCertificateAnswer(c.json);
        EXPECT_EQ(a.valid, c.valid);
        EXPECT_EQ(a.count, c.count);
        EXPECT_EQ(a.images().size(), c.images);
    }
    // The form body percent-encodes UTF-8: each Cyrillic letter becomes two bytes, a blank is %20
    // rather than '+', and '&' is %26 so it cannot split the field.
    EXPECT_EQ(certificateRequestBody("АБ 1&2"), "code=%D0%90%D0%91%201%262");
    EXPECT_EQ(certificateRequestUrl("http://h/serv"), "http://h/serv/sert_json.php");
    // A blank service address gives an empty URL instead of "/sert_json.php".
    EXPECT_EQ(certificateRequestUrl(" "), "");
}

// Page count from pdfinfo's "Pages:" line; -1 if the tool gives no such line within 30 s.
int pdfPages(const QString &path)
{
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(30000);
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(30000);
    // simplified() collapses the layout's runs of blanks and line breaks into single spaces, so a
    // caption can be matched as one string.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

TEST_F(CertificatesTest, CommandPrintsAnInvoiceOrOneLineIntoAPdf)
{
    TempDataDir data;
    {
        // The Workspace lives in its own block, so it is gone before the command opens the same
        // data directory.
        Workspace ws(data.path());
        ws.settings().setText(cfg::CertificateService, server.base());
        // Three lines; by name "Аспирин" (code B, two series) comes before "Бинт" (code A).
        const struct {
            const char *code, *name, *serial;
        } lines[] = {{"A", "Бинт", "S-7"}, {"B", "Аспирин", "X1"}, {"B", "Аспирин", "X2"}};
        for (const auto &l : lines) {
            ws.db().exec("INSERT INTO Bills (doc, data, code, name, serial) VALUES ('D-1', '2026-12-14', :code, :name, "
                         ":serial)",
                         {{"code", l.code}, {"name", l.name}, {"serial", l.serial}});
            // One margin row per bill line, so B gets two; the query below still yields B once.
            ws.db().exec("INSERT INTO margin (doc, code) VALUES ('D-1', :code)", {{"code", l.code}});
        }
        // Codes ordered by product name: Аспирин (B) before Бинт (A), even though A was inserted
        // first.
        EXPECT_EQ(invoiceCertificateCodes(ws.db(), "D-1"), (QStringList{"B", "A"}));
        const QList<CertificateProduct> products = invoiceCertificateProducts(ws.db(), "D-1");
        ASSERT_EQ(products.size(), 2);
        EXPECT_EQ(products[0].code, "B");
        // Lines with the same code merge into one product, and the plural form lists both series.
        EXPECT_EQ(products[0].caption, "Аспирин (код B), серии X1, X2 — накладная № D-1 от 14.12.2026");
        EXPECT_EQ(products[1].caption, "Бинт (код A), серия S-7 — накладная № D-1 от 14.12.2026");
    }
    TempDataDir caller;
    // The client runs in the caller directory, so a relative --pdf path is written there.
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(caller.path());
        p.start(VELDANA_CLIENT_BINARY, QStringList{"--data-dir", data.path(), "certificates"} + args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    // B first with one image, then A with two: 3 pages. B's caption appears once and A's twice.
    auto [code, err] = run({"D-1", "--pdf", "all.pdf"});
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(pdfPages(caller.file("all.pdf")), 3);
    const QString text = pdfText(caller.file("all.pdf"));
    EXPECT_EQ(text.count("Аспирин (код B), серии X1, X2 — накладная № D-1 от 14.12.2026"), 1) << text.toStdString();
    EXPECT_EQ(text.count("Бинт (код A), серия S-7 — накладная № D-1 от 14.12.2026"), 2) << text.toStdString();
    std::tie(code, err) = run({"D-1", "B", "--pdf", "one.pdf"});
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(pdfPages(caller.file("one.pdf")), 1);

    // A broken image and nothing else: no file, the address named.
    std::tie(code, err) = run({"D-1", "BROKEN", "--pdf", "broken.pdf"});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains("Не удалось загрузить изображение сертификата: " + server.base() + "/img/broken.jpg"))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(caller.file("broken.pdf")));
    // Without --pdf the command exits with 2.
    EXPECT_EQ(run({"D-1"}).first, 2);

    // A service that cannot be reached: exit 1 naming the address, no file
    // (not "Сертификатов: 0" with a blank page).
    {
        // Stores an unreachable service address before the command runs again on the same data.
        Workspace ws(data.path());
        ws.settings().setText(cfg::CertificateService, "http://127.0.0.1:1");
    }
    std::tie(code, err) = run({"D-1", "--pdf", "down.pdf"});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains("http://127.0.0.1:1/sert_json.php")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(caller.file("down.pdf")));
}

// The picture box is at most 754 wide and 1050 tall. A 100×140 portrait scales to height 1050, so
// its width is 1050/1.4 = 750. A 300×100 landscape takes the full width 754 and a height of 754/3.
TEST(CertificatePages, OnePagePerImageWithTheAspectKeptAndItsCaption)
{
    // Portrait fills the height, landscape the width; a broken picture still has its page.
    const documents::Document doc =
        certificateDocument({{picture(100, 140, 200), "Аспирин (код B), серия X1 — накладная № D-1 от 14.12.2026"},
                             {picture(300, 100, 80), "Бинт"},
                             {QImage(), "Вата"}});
    ASSERT_EQ(doc.pages.size(), 3);
    const documents::ReportObject &tall = doc.pages[0].objects.value(0);
    EXPECT_DOUBLE_EQ(tall.height, 1050);
    EXPECT_DOUBLE_EQ(tall.width, 750);
    const documents::ReportObject &wide = doc.pages[1].objects.value(0);
    EXPECT_DOUBLE_EQ(wide.width, 754);
    EXPECT_NEAR(wide.height, 754.0 / 3, 1e-9);
    // A null image still gets a page holding only its caption.
    ASSERT_EQ(doc.pages[2].objects.size(), 1);
    EXPECT_EQ(doc.pages[2].objects[0].text, "Вата");
    // The caption under the picture, inside a 5 mm margin of the sheet.
    const documents::ReportObject &caption = doc.pages[0].objects.value(1);
    EXPECT_EQ(caption.kind, documents::ObjectKind::Text);
    EXPECT_EQ(caption.text, "Аспирин (код B), серия X1 — накладная № D-1 от 14.12.2026");
    EXPECT_GE(caption.top, tall.top + tall.height);
    // 5 mm in layout units is 5 × kUnitsPerInch / 25.4; the caption must end inside that margin on
    // both the long and the short side.
    EXPECT_LE(caption.top + caption.height, documents::kA4Long - 5 * documents::kUnitsPerInch / 25.4);
    EXPECT_LE(caption.left + caption.width, documents::kA4Short - 5 * documents::kUnitsPerInch / 25.4);
    // An empty list still gives one page.
    EXPECT_EQ(certificateDocument({}).pages.size(), 1);

    TempDataDir dir;
    const QString path = dir.file("c.pdf");
    documents::writePdf(doc, path);
    EXPECT_EQ(pdfPages(path), 3);
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(30000);
    const QByteArray info = p.readAllStandardOutput();
    // pdfinfo reports the page size with an "(A4)" label when the sheet is A4.
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
}

}  // namespace
