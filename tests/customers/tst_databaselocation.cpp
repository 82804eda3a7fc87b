#include "customers/data/databaselocation.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>

using kestrova::DatabaseLocation;
using kestrova::isNetworkFileSystem;
using namespace Qt::StringLiterals;

class TestDatabaseLocation : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void settings();
    void networkFileSystems_data();
    void networkFileSystems();
};

void TestDatabaseLocation::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("fields"); // kind|path|host|port|database|user|password
    QTest::addColumn<QString>("saved");  // toString()

    QTest::newRow("path") << u"/srv/客户 数据/khdata.mdb"_s << true
                          << u"file|/srv/客户 数据/khdata.mdb||0|||"_s
                          << u"/srv/客户 数据/khdata.mdb"_s;
    QTest::newRow("file URL") << u"file:///srv/khdata.mdb"_s << true
                              << u"file|/srv/khdata.mdb||0|||"_s << u"/srv/khdata.mdb"_s;
    QTest::newRow("server") << u"postgresql://kestrova@dbhost:5432/office"_s << true
                            << u"server||dbhost|5432|office|kestrova|"_s
                            << u"postgresql://kestrova@dbhost:5432/office"_s;
    QTest::newRow("short scheme, default port")
        << u"postgres://dbhost/office"_s << true << u"server||dbhost|0|office||"_s
        << u"postgresql://dbhost/office"_s;
    QTest::newRow("socket folder") << u"postgresql:///office?host=/run/postgresql&user=ann"_s
                                   << true << u"server||/run/postgresql|0|office|ann|"_s
                                   << u"postgresql://ann@/office?host=/run/postgresql"_s;
    QTest::newRow("password never saved")
        << u"postgresql://ann:geheim@dbhost/office"_s << true
        << u"server||dbhost|0|office|ann|geheim"_s << u"postgresql://ann@dbhost/office"_s;
    QTest::newRow("no database") << u"postgresql://dbhost"_s << false << QString() << QString();
    QTest::newRow("port out of range")
        << u"postgresql://dbhost:70000/office"_s << false << QString() << QString();
    QTest::newRow("empty") << u"  "_s << false << QString() << QString();
}

void TestDatabaseLocation::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, fields);
    QFETCH(QString, saved);
    const DatabaseLocation location = DatabaseLocation::parse(text);
    QCOMPARE(location.isValid(), valid);
    if (!valid) {
        QVERIFY(!location.errorText().isEmpty());
        return;
    }
    const QStringList actual = {location.isServer() ? u"server"_s : u"file"_s,
                                location.path(),
                                location.host(),
                                QString::number(location.port()),
                                location.database(),
                                location.user(),
                                location.password()};
    QCOMPARE(actual.join(u'|'), fields);
    QCOMPARE(location.toString(), saved);
    DatabaseLocation reparsed = DatabaseLocation::parse(saved);
    reparsed.setPassword(location.password());
    QCOMPARE(reparsed, location);
}

void TestDatabaseLocation::settings()
{
    QCOMPARE(DatabaseLocation::fromSettings(), DatabaseLocation::localFile());
    const DatabaseLocation server = DatabaseLocation::parse(u"postgresql://ann:pw@db/office"_s);
    DatabaseLocation::saveToSettings(server);
    QSettings stored(u"Kestrova"_s, u"Kestrova"_s);
    QCOMPARE(stored.value(u"Database/Url"_s).toString(), u"postgresql://ann@db/office"_s);
    QCOMPARE(DatabaseLocation::fromSettings().toString(), u"postgresql://ann@db/office"_s);
    DatabaseLocation::saveToSettings(DatabaseLocation::localFile());
    QCOMPARE(stored.value(u"Database/Url"_s).toString(), QString());
    QCOMPARE(DatabaseLocation::fromSettings(), DatabaseLocation::localFile());
}

void TestDatabaseLocation::networkFileSystems_data()
{
    QTest::addColumn<qlonglong>("type");
    QTest::addColumn<QString>("mount");
    QTest::addColumn<bool>("network");

    QTest::newRow("ext4") << 0xEF53LL << u"ext4"_s << false;
    QTest::newRow("tmpfs") << 0x01021994LL << u"tmpfs"_s << false;
    QTest::newRow("nfs") << 0x6969LL << u"nfs4"_s << true;
    QTest::newRow("cifs") << 0xFF534D42LL << u"cifs"_s << true;
    QTest::newRow("smb2") << 0xFE534D42LL << u"smb3"_s << true;
    QTest::newRow("sshfs") << 0x65735546LL << u"fuse.sshfs"_s << true;
    QTest::newRow("local fuse") << 0x65735546LL << u"fuse.bindfs"_s << false;
}

void TestDatabaseLocation::networkFileSystems()
{
    QFETCH(qlonglong, type);
    QFETCH(QString, mount);
    QFETCH(bool, network);
    QCOMPARE(isNetworkFileSystem(long(type), mount), network);
}

QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "tst_databaselocation.moc"
