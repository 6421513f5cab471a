// "orlo db copy" between the file and the suite's PostgreSQL server, both
// ways: every row with its key, awkward text kept byte for byte, the
// counters moved past the copied keys, and a target left empty by any
// failure.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include "TestDatabases.h"
#include "tools/DbCommands.h"

using namespace orlo;

namespace {

struct CopyRun {
    int code = 0;
    QString out;
    QString err;
    // The per-table lines, without the closing "copied FROM to TO".
    QStringList tables() const { return out.split(u'\n', Qt::SkipEmptyParts).mid(0, 3); }
};

class DbCopy : public ::testing::Test {
protected:
    void SetUp() override {
        source.addPatients(
            {{1, "O'Brien", "Siobhán"}, {2, "Zoë", "Ñúñez-Łukasz"}, {9, "Gone", ""}});
        source.addAppointments({{1, 1, "2026-02-03 09:00:00", "2026-08-03 00:00:00"},
                                {2, 2, "2025-12-31 23:30:00", nullptr, "NO SHOW", "12.50"}});
        // Patient 9 deleted: its key stays used. MID_IN: "" for 1, NULL for 2.
        source.rawExec(
            u"DELETE FROM PATIENTS WHERE PT_ID = 9; UPDATE PATIENTS SET MID_IN = '' WHERE "
            "PT_ID = 1; INSERT INTO CURRENTSESSIONS (IP, PORT_IN) VALUES ('127.0.0.2', "
            "'20050')"_s);
    }

    static CopyRun copy(const QString& from, const QString& to) {
        CopyRun r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        tools::ToolIo io{out, err};
        r.code = tools::runDbCommands({u"copy"_s, from, to}, io);
        out.flush();
        err.flush();
        return r;
    }

    QString file(const char* name) const { return source.dir() + u"/"_s + QLatin1String(name); }

    test::TestDatabases source{test::Engine::File};
    test::TestDatabases cluster{test::Engine::Server};
};

}  // namespace

TEST_F(DbCopy, FileToServerAndBackKeepsEveryRowKeyAndCounter) {
    const QString server = cluster.emptyServerDatabase();
    const QString back = file("back.mdb");
    const CopyRun there = copy(source.sharedPath(), server);
    ASSERT_EQ(there.code, 0) << there.err.toStdString();
    // Each table's count, and the same checksum on both sides (\1).
    const std::pair<const char*, int> counts[] = {
        {"PATIENTS", 2}, {"SCHEDULED", 2}, {"CURRENTSESSIONS", 1}};
    for (int i = 0; i < 3; ++i) {
        const QRegularExpression line(
            u"^%1: %2 rows, checksum ([0-9a-f]{16}) -> %2 rows, "
            "checksum \\1$"_s.arg(QLatin1String(counts[i].first))
                .arg(counts[i].second));
        EXPECT_TRUE(line.match(there.tables().value(i)).hasMatch()) << there.out.toStdString();
    }
    EXPECT_TRUE(there.out.endsWith(u"copied %1 to %2\n"_s.arg(source.sharedPath(), server)));
    // The server's copy is kept vacuumed (its one page all-visible) and analysed.
    const QString vm =
        u"SELECT relallvisible || ':' || reltuples FROM pg_class WHERE relname = 'SCHEDULED'"_s;
    EXPECT_EQ(test::TestDatabases::rawValueOn(server, vm), u"1:2"_s);
    // Back to a file, and file to file: the same counts and checksums.
    EXPECT_EQ(copy(server, back).tables(), there.tables());
    EXPECT_EQ(copy(source.sharedPath(), file("twin.mdb")).tables(), there.tables());
    EXPECT_FALSE(QFile::exists(back + u".copying"_s));

    const struct {
        const char* sql;
        std::optional<QString> expected;
    } probes[] = {
        {"SELECT \"LAST NAME\" || '|' || \"FIRST NAME\" FROM \"PATIENTS\" WHERE \"PT_ID\" = 1",
         u"O'Brien|Siobhán"_s},
        {"SELECT \"LAST NAME\" || '|' || \"FIRST NAME\" FROM \"PATIENTS\" WHERE \"PT_ID\" = 2",
         u"Zoë|Ñúñez-Łukasz"_s},
        {"SELECT \"MID_IN\" FROM \"PATIENTS\" WHERE \"PT_ID\" = 1", u""_s},
        {"SELECT \"MID_IN\" FROM \"PATIENTS\" WHERE \"PT_ID\" = 2", std::nullopt},
    };
    for (const auto& p : probes) {
        const QString sql = QString::fromUtf8(p.sql);
        EXPECT_EQ(test::TestDatabases::rawValueOn(server, sql), p.expected) << p.sql;
        EXPECT_EQ(test::rawValueAt(back, sql), p.expected) << p.sql;
    }
    // The counters stand at the deleted patient's key: a new patient on
    // either copy gets the next one.
    EXPECT_EQ(test::TestDatabases::rawValueOn(
                  server,
                  u"SELECT pg_sequence_last_value(pg_get_serial_sequence('\"PATIENTS\"', "
                  "'PT_ID')::regclass)"_s),
              u"9"_s);
    EXPECT_EQ(test::rawValueAt(back, u"SELECT seq FROM sqlite_sequence WHERE name = 'PATIENTS'"_s),
              u"9"_s);

    // One letter's case changed: the checksum tells the difference.
    source.rawExec(u"UPDATE PATIENTS SET \"LAST NAME\" = 'O''BRIEN' WHERE PT_ID = 1"_s);
    const QStringList changed = copy(source.sharedPath(), file("changed.mdb")).tables();
    EXPECT_NE(changed.value(0), there.tables().value(0));
    EXPECT_EQ(changed.mid(1), there.tables().mid(1));
}

TEST_F(DbCopy, ARefusedOrFailedCopyLeavesTheTargetAsItWas) {
    const QString orphanServer = cluster.emptyServerDatabase();
    test::TestDatabases orphaned{test::Engine::File};
    orphaned.addAppointments({{5, 99, "2026-02-03 09:00:00"}});
    const QString existing = file("existing.mdb");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const struct {
        QString from;
        QString to;
        QString message;  // part of the error
    } cases[] = {
        {source.sharedPath(), cluster.sharedPath(), u"already holds patients' tables"_s},
        {source.sharedPath(), existing,
         u"The file '%1' already exists; it is not overwritten."_s.arg(existing)},
        {orphaned.sharedPath(), orphanServer, u"violates foreign key constraint"_s},
        {u"postgresql://clinic:s3cret@127.0.0.1:1/none?connect_timeout=2"_s, file("never.mdb"),
         u"postgresql://clinic:***@127.0.0.1:1/none"_s},
        {source.sharedPath(), source.sharedPath(), u"onto itself"_s},
    };
    for (const auto& c : cases) {
        const CopyRun r = copy(c.from, c.to);
        EXPECT_EQ(r.code, 1) << c.to.toStdString();
        EXPECT_TRUE(r.err.contains(c.message) && !r.err.contains(u"s3cret"_s) && r.out.isEmpty())
            << r.err.toStdString();
    }
    EXPECT_EQ(test::TestDatabases::rawValueOn(
                  orphanServer, u"SELECT to_regclass('public.\"PATIENTS\"') IS NULL"_s),
              u"t"_s);
    EXPECT_FALSE(QFile::exists(file("never.mdb")));
    EXPECT_EQ(QFileInfo(existing).size(), 0);
    EXPECT_EQ(cluster.rawCount(u"SELECT count(*) FROM PATIENTS"_s), 0);
}
