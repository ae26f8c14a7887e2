// Certificates end to end against the certificate service on 127.0.0.1.
#include "CertificateServer.h"

#include "certificates/CertificateAnswer.h"
#include "certificates/CertificateHttp.h"
#include "certificates/CertificateJob.h"
#include "certificates/CertificatePages.h"
#include "db/Database.h"
#include "documents/ReportRenderer.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace certificates;

namespace
{

class RecordingProgress : public CertificateProgress
{
public:
    void currentFile(int percent) override { files << percent; }
    void wholeJob(int maximum, int position) override { job << qMakePair(maximum, position); }
    QList<int> files;
    QList<QPair<int, int>> job;
};

// A page-like picture of a given size whose grey level tells it apart.
QImage picture(int w, int h, int grey)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(grey, grey, grey));
    QPainter p(&img);
    p.fillRect(5, 5, 10, 10, Qt::black);
    return img;
}

QByteArray jpeg(const QImage &img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 95);
    return bytes;
}

struct CertificatesTest : ::testing::Test {
    CertificateServer server;
    CertificateHttp http;
    RecordingProgress progress;

    void SetUp() override
    {
        server.gifFrom("a1", picture(100, 140, 204)); // a grey the 16-level GIF keeps
        server.image("a2.jpg", jpeg(picture(120, 160, 80)));
        server.image("b1.jpg", jpeg(picture(90, 130, 30)));
        server.image("broken.jpg", "\xFF\xD8 not really a picture");
        server.image("broken.gif", "GIF89a but nothing more");
        server.image(
            "page.png",
            QByteArray::fromBase64(
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
        server.answer("A", R"({"col": 2, "link_array": ["{base}/img/a1.gif", "{base}/img/a2.jpg"], "other": 1})");
        server.answer("B", R"({"col": "1", "link_array": ["{base}/img/b1.jpg"]})");
        server.answer("NONE", R"({"col": 0, "link_array": []})");
        server.answer("HTML", "<html>Service unavailable</html>");
        server.answer("MORE", R"({"col": 5, "link_array": ["{base}/img/b1.jpg"]})");
        server.answer("BROKEN", R"({"col": 1, "link_array": ["{base}/img/broken.jpg"]})");
        server.answer("BADGIF", R"({"col": 1, "link_array": ["{base}/img/broken.gif"]})");
        server.answer("PNG", R"({"col": 1, "link_array": ["{base}/img/page.png"]})");
        server.answer("MISSING", R"({"col": 1, "link_array": ["{base}/img/none.jpg"]})");
        server.answer("BIG", R"({"col": 1, "link_array": ["{base}/big"]})");
        server.answer("TOFILE", R"({"col": 1, "link_array": ["{base}/redirect?to=file:///etc/hostname"]})");
        server.answer("HOP", R"({"col": 1, "link_array": ["{base}/redirect?to={base}/img/b1.jpg"]})");
        server.answer("SPACE", R"({"col": 1, "link_array": ["{base}/img/b 1.jpg"]})");
        server.image("b 1.jpg", jpeg(picture(90, 130, 30)));
        server.start();
    }

    CertificateJobResult run(const QStringList &codes)
    {
        return fetchCertificates(http, certificateRequestUrl(server.base() + "/"), codes, progress);
    }
};

QList<QSize> sizes(const CertificateJobResult &r)
{
    QList<QSize> out;
    for (const QImage &i : r.pages)
        out << i.size();
    return out;
}

TEST_F(CertificatesTest, TwoAndOneImagesGiveThreePagesInOrder)
{
    const CertificateJobResult r = run({"A", "B"});
    ASSERT_TRUE(r.ok) << r.notes.join('\n').toStdString();
    EXPECT_EQ(sizes(r), (QList<QSize>{{100, 140}, {120, 160}, {90, 130}}));
    // The GIF arrived converted: its grey survives the JPEG round.
    EXPECT_NEAR(qGray(r.pages[0].pixel(50, 100)), 204, 6);
    EXPECT_NEAR(qGray(r.pages[1].pixel(50, 100)), 80, 6);
    EXPECT_EQ(progress.job.first(), qMakePair(3, 0));
    EXPECT_EQ(progress.job.last(), qMakePair(3, 3));

    // The requests: two POSTs as the service knows them, then three GETs.
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0]["method"].toString(), "POST");
    EXPECT_EQ(requests[0]["path"].toString(), "/sert_json.php");
    EXPECT_EQ(requests[0]["version"].toString(), "HTTP/1.0");
    EXPECT_EQ(requests[0]["agent"].toString(), "Mozilla/4.0 (compatible; ICS)");
    EXPECT_EQ(requests[0]["accept"].toString(), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    EXPECT_EQ(requests[0]["type"].toString(), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0]["body"].toString(), "code=A");
    EXPECT_EQ(requests[1]["body"].toString(), "code=B");
    EXPECT_EQ(requests[2]["path"].toString(), "/img/a1.gif");
    EXPECT_EQ(requests[4]["path"].toString(), "/img/b1.jpg");
}

struct JobCase {
    const char *what;
    QStringList codes;
    bool ok;
    int pages;
    const char *message;
};

TEST_F(CertificatesTest, AnswersAndImagesThatCannotBeUsed)
{
    const JobCase cases[] = {
        {"\"col\" 0: no page", {"NONE"}, true, 0, ""},
        {"an answer that is not JSON: the other code still prints", {"HTML", "B"}, true, 1, ""},
        {"\"col\" above the addresses: only what is there", {"MORE"}, true, 1, ""},
        {"a broken JPEG: nothing shown", {"B", "BROKEN"}, false, 0, "Не удалось загрузить изображение сертификата"},
        {"a picture that is neither GIF nor JPEG", {"PNG"}, false, 0, "Не удалось загрузить изображение сертификата"},
        {"a broken GIF", {"BADGIF"}, false, 0, "Не удалось преобразовать GIF в JPEG"},
        {"a failed download ends the job without a message", {"B", "MISSING"}, false, 0, ""},
        {"a body over 20 MB", {"BIG"}, false, 0, ""},
        {"a redirection to another scheme", {"TOFILE"}, false, 0, ""},
        {"a redirection within HTTP is followed", {"HOP"}, true, 1, ""},
        {"an address with a blank is percent-encoded", {"SPACE"}, true, 1, ""},
    };
    for (const JobCase &c : cases) {
        SCOPED_TRACE(c.what);
        const CertificateJobResult r = run(c.codes);
        EXPECT_EQ(r.ok, c.ok) << r.notes.join('\n').toStdString();
        EXPECT_EQ(r.pages.size(), c.pages);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
}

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
    EXPECT_EQ(certificateRequestBody("АБ 1&2"), "code=%D0%90%D0%91%201%262");
    EXPECT_EQ(certificateRequestUrl("http://h/serv"), "http://h/serv/sert_json.php");
    EXPECT_EQ(certificateRequestUrl(" "), "");
}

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

TEST_F(CertificatesTest, CommandPrintsAnInvoiceOrOneLineIntoAPdf)
{
    TempDataDir data;
    {
        Workspace ws(data.path());
        ws.settings().setText(cfg::CertificateService, server.base());
        // Two lines; by name "Аспирин" (code B) comes before "Бинт" (code A).
        for (auto [code, name] : {std::pair{"A", "Бинт"}, std::pair{"B", "Аспирин"}}) {
            ws.db().exec("INSERT INTO Bills (doc, code, name) VALUES ('D-1', :code, :name)",
                         {{"code", code}, {"name", name}});
            ws.db().exec("INSERT INTO margin (doc, code) VALUES ('D-1', :code)", {{"code", code}});
        }
        EXPECT_EQ(invoiceCertificateCodes(ws.db(), "D-1"), (QStringList{"B", "A"}));
    }
    TempDataDir caller;
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(caller.path());
        p.start(VELDANA_CLIENT_BINARY, QStringList{"--data-dir", data.path(), "certificates"} + args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    auto [code, err] = run({"D-1", "--pdf", "all.pdf"});
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(pdfPages(caller.file("all.pdf")), 3);
    std::tie(code, err) = run({"D-1", "B", "--pdf", "one.pdf"});
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(pdfPages(caller.file("one.pdf")), 1);
    std::tie(code, err) = run({"D-1", "BROKEN", "--pdf", "broken.pdf"});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains("Не удалось загрузить изображение сертификата")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(caller.file("broken.pdf")));
    EXPECT_EQ(run({"D-1"}).first, 2);
}

TEST(CertificatePages, OnePagePerImageWithTheAspectKept)
{
    // Portrait fills the height, landscape the width; a broken picture still has its page.
    const documents::Document doc = certificateDocument({picture(100, 140, 200), picture(300, 100, 80), QImage()});
    ASSERT_EQ(doc.pages.size(), 3);
    const documents::ReportObject &tall = doc.pages[0].objects.value(0);
    EXPECT_DOUBLE_EQ(tall.height, 1050);
    EXPECT_DOUBLE_EQ(tall.width, 750);
    const documents::ReportObject &wide = doc.pages[1].objects.value(0);
    EXPECT_DOUBLE_EQ(wide.width, 754);
    EXPECT_NEAR(wide.height, 754.0 / 3, 1e-9);
    EXPECT_TRUE(doc.pages[2].objects.isEmpty());
    EXPECT_EQ(certificateDocument({}).pages.size(), 1);

    TempDataDir dir;
    const QString path = dir.file("c.pdf");
    documents::writePdf(doc, path);
    EXPECT_EQ(pdfPages(path), 3);
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(30000);
    const QByteArray info = p.readAllStandardOutput();
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
}

} // namespace
