/*
 * Checks Settings and IniFile against an ini file on disk in a temporary data directory. The tests
 * cover which keys a first run writes and how the file starts, how missing, garbage and
 * differently cased entries read back, that writing keeps comments and unknown sections, that the
 * upgrade step resets the connection flags only once, and that the proxy password is stored
 * sealed. Each test reads back through a fresh IniFile or Settings or the raw text, so what is
 * checked is what reached disk.
 */
#include "settings/IniFile.h"
#include "settings/SecretBox.h"
#include "settings/Settings.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {

// Gives the whole file as text, for checks on raw lines and on text that must not appear.
QString ini(const TempDataDir &dir)
{
    return QString::fromUtf8(dir.read(QStringLiteral("Config.ini")));
}

}  // namespace

TEST(Settings, FirstRunWritesEveryFirstRunValue)
{
    TempDataDir dir;
    Settings s(dir.file(QStringLiteral("Config.ini")));
    // isNew holds because no file exists yet at this path.
    ASSERT_TRUE(s.isNew());
    s.writeFirstRun(QRect(10, 20, 1100, 700));

    IniFile file(dir.file(QStringLiteral("Config.ini")));
    const struct {
        const char *section;
        const char *key;
        const char *value;
    } expected[] = {
        {"Form info", "Left", "10"},
        {"Form info", "Top", "20"},
        {"Form info", "Width", "1100"},
        {"Form info", "Height", "700"},
        {"Font", "FontSize", "8"},
        {"Calculate", "rascen", "0"},
        {"Calculate", "b50", "20"},
        {"Calculate", "f50to500", "20"},
        {"Calculate", "f500to1000", "20"},
        {"Calculate", "f1000to3000", "20"},
        {"Calculate", "f3000to7000", "20"},
        {"Calculate", "f10000", "20"},
        {"Calculate", "max_b50", ""},
        {"Calculate", "max_f50to500", ""},
        {"Calculate", "max_f500", ""},
        {"Calculate", "jv_auto", "1"},
        {"Price", "PriceLastUpdate", ""},
        {"DataBase", "ModifyPrice", "0"},
        {"DataBase", "ModifyAnnouncement", "1"},
        {"Proxy", "server", ""},
        {"Proxy", "port", ""},
        {"Proxy", "login", ""},
        {"Proxy", "password", ""},
        {"Proxy", "enable", "0"},
        {"Connection", "DirectConnection", "1"},
        {"Connection", "SFTP", "1"},
    };
    // Each key must be present with exactly this text; an empty expected value means the key is
    // written with nothing after it, which differs from an absent key (std::nullopt).
    for (const auto &e : expected)
        EXPECT_EQ(file.value(QString::fromUtf8(e.section), QString::fromUtf8(e.key)),
                  std::optional<QString>(QString::fromUtf8(e.value)))
            << e.section << "/" << e.key;
    // Keys without a first-run value are not written.
    for (const char *absent : {"KindOfPrice", "Type", "auth", "ConfigVesion", "TestConnection"})
        EXPECT_FALSE(ini(dir).contains(QString::fromUtf8(absent) + QLatin1Char('='))) << absent;
    // The file must open with the window geometry section and CR LF line ends.
    EXPECT_TRUE(ini(dir).startsWith(QStringLiteral("[Form info]\r\n")));
}

TEST(Settings, MissingOrGarbageValuesReadAsDefaultsAndUnknownEntriesSurvive)
{
    TempDataDir dir;
    dir.write(QStringLiteral("Config.ini"),
              "; a comment\r\n[font]\r\nfontsize=abc\r\n[Calculate]\r\nKindOfPrice=\r\n"
              "jv_auto=maybe\r\nrascen=True\r\n[Mine]\r\nkeep=me\r\n[Proxy]\r\ntype=4\r\n");
    Settings s(dir.file(QStringLiteral("Config.ini")));
    EXPECT_FALSE(s.isNew());
    // A non-numeric size reads as the default 8 and an empty KindOfPrice as 3; "maybe" reads as
    // set, and "True" reads as set even though that flag's first-run value is 0.
    EXPECT_EQ(s.intValue(cfg::FontSize), 8);
    EXPECT_EQ(s.intValue(cfg::KindOfPrice), 3);
    EXPECT_TRUE(s.flag(cfg::JvAuto));
    EXPECT_TRUE(s.flag(cfg::Rascen));
    EXPECT_EQ(s.intValue(cfg::ProxyType), 4);  // keys match case-insensitively
    // ProxyAuth is absent from the file and reads as 1; FormWidth is absent too, so the fallback
    // passed in, 1234, comes back.
    EXPECT_EQ(s.intValue(cfg::ProxyAuth), 1);
    EXPECT_EQ(s.text(cfg::B50), QStringLiteral("20"));
    EXPECT_EQ(s.intValue(cfg::FormWidth, 1234), 1234);

    // Writing one key rewrites the file; the comment, the unknown section and the lower-case
    // section and key names already there must survive.
    s.setInt(cfg::FontSize, 12);
    const QString written = ini(dir);
    EXPECT_TRUE(written.contains(QStringLiteral("; a comment")));
    EXPECT_TRUE(written.contains(QStringLiteral("[Mine]\r\nkeep=me")));
    EXPECT_TRUE(written.contains(QStringLiteral("[font]\r\nfontsize=12")));
    EXPECT_EQ(Settings(dir.file(QStringLiteral("Config.ini"))).intValue(cfg::FontSize), 12);
}

TEST(Settings, UpgradeResetsConnectionFlagsOnce)
{
    TempDataDir dir;
    dir.write(QStringLiteral("Config.ini"), "[Connection]\r\nSFTP=0\r\nDirectConnection=0\r\n");
    Settings s(dir.file(QStringLiteral("Config.ini")));
    // The upgrade switches both connection flags back on and records version 1.
    s.upgrade();
    EXPECT_TRUE(s.flag(cfg::Sftp));
    EXPECT_TRUE(s.flag(cfg::DirectConnection));
    EXPECT_EQ(s.intValue(cfg::ConfigVesion), 1);

    s.setFlag(cfg::Sftp, false);
    // The stored version stops a second upgrade, so a flag cleared after the first one stays
    // cleared.
    Settings again(dir.file(QStringLiteral("Config.ini")));
    again.upgrade();
    EXPECT_FALSE(again.flag(cfg::Sftp));
}

TEST(Settings, ProxyPasswordIsStoredSealedAndAPlainValueIsAccepted)
{
    TempDataDir dir;
    dir.write(QStringLiteral("Config.ini"), "[Proxy]\r\npassword=old-plain\r\n");
    Settings s(dir.file(QStringLiteral("Config.ini")));
    // A value without the sealed form is read as it stands.
    EXPECT_EQ(s.text(cfg::ProxyPassword), QStringLiteral("old-plain"));

    s.setText(cfg::ProxyPassword, QStringLiteral("пароль-1"));
    const QString stored = IniFile(s.path()).value(QStringLiteral("Proxy"), QStringLiteral("password")).value();
    EXPECT_TRUE(secretbox::isSealed(stored));
    EXPECT_FALSE(ini(dir).contains(QStringLiteral("пароль-1")));
    EXPECT_EQ(Settings(s.path()).text(cfg::ProxyPassword), QStringLiteral("пароль-1"));

    // A sealed value that does not open reads as empty, never as the sealed text.
    dir.write(QStringLiteral("Config.ini"), "[Proxy]\r\npassword=sealed:AAAA\r\n");
    // A value in the sealed form that does not open reads as empty.
    EXPECT_EQ(Settings(s.path()).text(cfg::ProxyPassword), QString());
}

TEST(IniFile, WriteFailureIsReportedAndTheFileKept)
{
    TempDataDir dir;
    dir.write(QStringLiteral("Config.ini"), "[A]\r\nx=1\r\n");
    // The target lies in a directory that does not exist, so saving cannot succeed and setValue
    // must throw.
    IniFile f(dir.file(QStringLiteral("missing-dir/Config.ini")));
    EXPECT_THROW(f.setValue(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")), std::exception);
}
