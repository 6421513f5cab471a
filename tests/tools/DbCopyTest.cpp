// "orlo db copy" between the file and the suite's PostgreSQL server, both
// ways: every row with its key, awkward text kept byte for byte, the
// counters moved past the copied keys, and a target left empty by any
// failure.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include "TestDatabases.h"
#include "platform/data/Recordset.h"
#include "tools/DbCommands.h"

using namespace orlo;

namespace {

struct CopyRun {
    int code;
    QString out;
    QString err;
};

struct TableSums {
    QString table;
    QString rows;
    QString checksum;
    bool operator==(const TableSums&) const = default;
};

class DbCopy : public ::testing::Test {
protected:
    void SetUp() override {
        source.addPatients(
            {{1, "O'Brien", "Siobhán"}, {2, "Zoë", "Ñúñez-Łukasz"}, {9, "Gone", "Soon"}});
        source.addAppointments({{1, 1, "2026-02-03 09:00:00", "2026-08-03 00:00:00"},
                                {2, 2, "2025-12-31 23:30:00", nullptr, "NO SHOW", "12.50"}});
        // Patient 9 deleted: its key stays used. MID_IN: "" for 1, NULL for 2.
        source.rawExec(
            u"DELETE FROM PATIENTS WHERE PT_ID = 9; UPDATE PATIENTS SET MID_IN = '' WHERE "
            "PT_ID = 1; INSERT INTO CURRENTSESSIONS (IP, PORT_IN) VALUES ('127.0.0.2', "
            "'20050')"_s);
    }

    CopyRun copy(const QString& from, const QString& to) {
        CopyRun r{0, {}, {}};
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        tools::ToolIo io{out, err};
        r.code = tools::runDbCommands({u"copy"_s, from, to}, io);
        out.flush();
        err.flush();
        return r;
    }

    // The per-table lines of a copy's report; each line's two sides must
    // agree, so one count and checksum stands for both.
    std::vector<TableSums> sums(const CopyRun& r) {
        static const QRegularExpression line(
            u"^(\\w+): (\\d+) rows, checksum ([0-9a-f]{16}) -> (\\d+) rows, checksum "
            "([0-9a-f]{16})$"_s);
        std::vector<TableSums> all;
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        for (const QString& l : lines.mid(0, lines.size() - 1)) {
            const QRegularExpressionMatch m = line.match(l);
            EXPECT_TRUE(m.hasMatch()) << l.toStdString();
            EXPECT_EQ(m.captured(2), m.captured(4)) << l.toStdString();
            EXPECT_EQ(m.captured(3), m.captured(5)) << l.toStdString();
            all.push_back({m.captured(1), m.captured(2), m.captured(3)});
        }
        return all;
    }

    QString file(const char* name) const { return source.dir() + u"/"_s + QString::fromUtf8(name); }

    PinnedClock clock{test::at("2026-03-01 08:30:00")};
    Locale locale = Locale::unitedKingdom();
    test::TestDatabases source{test::Engine::File};
    test::TestDatabases cluster{test::Engine::Server};
};

// The next key a workstation gets for a new row of `table`.
qint64 nextKey(const QString& location, const QString& table, const QString& key,
               const data::DataContext& ctx) {
    data::Connection c(ctx);
    EXPECT_TRUE(c.open(location).ok());
    data::Recordset rs;
    EXPECT_TRUE(rs.open(u"SELECT * FROM %1 WHERE %2 = 0"_s.arg(table, key), c).ok());
    EXPECT_TRUE(rs.addNew().ok());
    const Result<Variant> v = rs.field(key);
    return v && v->asInteger() ? *v->asInteger() : -1;
}

}  // namespace

TEST_F(DbCopy, FileToServerAndBackKeepsEveryRowKeyAndCounter) {
    const QString server = cluster.emptyServerDatabase();
    const QString back = file("back.mdb");
    const CopyRun there = copy(source.sharedPath(), server);
    ASSERT_EQ(there.code, 0) << there.err.toStdString();
    const std::vector<TableSums> fromFile = sums(there);
    ASSERT_EQ(fromFile.size(), 3u);
    EXPECT_EQ(fromFile[0].table + fromFile[0].rows, u"PATIENTS2"_s);
    EXPECT_EQ(fromFile[1].table + fromFile[1].rows, u"SCHEDULED2"_s);
    EXPECT_EQ(fromFile[2].table + fromFile[2].rows, u"CURRENTSESSIONS1"_s);
    EXPECT_TRUE(there.out.endsWith(u"copied %1 to %2\n"_s.arg(source.sharedPath(), server)));

    const CopyRun home = copy(server, back);
    ASSERT_EQ(home.code, 0) << home.err.toStdString();
    EXPECT_EQ(sums(home), fromFile);
    const CopyRun twin = copy(source.sharedPath(), file("twin.mdb"));
    ASSERT_EQ(twin.code, 0) << twin.err.toStdString();
    EXPECT_EQ(sums(twin), fromFile);
    EXPECT_FALSE(QFile::exists(back + u".copying"_s));

    // What a user sees on each copy, read raw.
    const auto onServer = [&](const QString& sql) {
        const QString quotedSql = QString(sql).replace(u"PATIENTS"_s, u"\"PATIENTS\""_s);
        return test::TestDatabases::rawValueOn(server, quotedSql);
    };
    struct Probe {
        QString sql;
        std::optional<QString> expected;
    };
    const Probe probes[] = {
        {u"SELECT \"LAST NAME\" || '|' || \"FIRST NAME\" FROM PATIENTS WHERE \"PT_ID\" = 1"_s,
         u"O'Brien|Siobhán"_s},
        {u"SELECT \"LAST NAME\" || '|' || \"FIRST NAME\" FROM PATIENTS WHERE \"PT_ID\" = 2"_s,
         u"Zoë|Ñúñez-Łukasz"_s},
        {u"SELECT \"MID_IN\" FROM PATIENTS WHERE \"PT_ID\" = 1"_s, u""_s},
        {u"SELECT \"MID_IN\" FROM PATIENTS WHERE \"PT_ID\" = 2"_s, std::nullopt},
        {u"SELECT count(*) FROM PATIENTS WHERE \"PT_ID\" = 9"_s, u"0"_s},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(onServer(p.sql), p.expected) << p.sql.toStdString();
        EXPECT_EQ(test::rawValueAt(back, p.sql), p.expected) << p.sql.toStdString();
    }
    // A new patient on either copy does not take the deleted patient's key.
    const data::DataContext ctx{clock, locale};
    EXPECT_EQ(nextKey(server, u"PATIENTS"_s, u"PT_ID"_s, ctx), 10);
    EXPECT_EQ(nextKey(back, u"PATIENTS"_s, u"PT_ID"_s, ctx), 10);
    EXPECT_EQ(nextKey(server, u"SCHEDULED"_s, u"SCHEDULE_ID"_s, ctx), 3);

    // One letter's case changed: the checksum tells the difference.
    source.rawExec(u"UPDATE PATIENTS SET \"LAST NAME\" = 'O''BRIEN' WHERE PT_ID = 1"_s);
    const std::vector<TableSums> changed = sums(copy(source.sharedPath(), file("changed.mdb")));
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_NE(changed[0].checksum, fromFile[0].checksum);
    EXPECT_EQ(changed[1], fromFile[1]);
}

TEST_F(DbCopy, ARefusedOrFailedCopyLeavesTheTargetAsItWas) {
    struct Case {
        const char* name;
        QString from;
        QString to;
        QString message;  // part of the error
        bool serverTargetKeepsNoTables;
    };
    const QString emptyServer = cluster.emptyServerDatabase();
    const QString orphanServer = cluster.emptyServerDatabase();
    test::TestDatabases orphaned{test::Engine::File};
    orphaned.addAppointments({{5, 99, "2026-02-03 09:00:00"}});
    const QString existing = file("existing.mdb");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const Case cases[] = {
        {"server with the tables", source.sharedPath(), cluster.sharedPath(),
         u"already holds patients' tables"_s, false},
        {"existing file", source.sharedPath(), existing,
         u"The file '%1' already exists; it is not overwritten."_s.arg(existing), false},
        {"appointment of no patient", orphaned.sharedPath(), orphanServer,
         u"violates foreign key constraint"_s, true},
        {"unreachable server", u"postgresql://clinic:s3cret@127.0.0.1:1/none?connect_timeout=2"_s,
         file("never.mdb"), u"postgresql://clinic:***@127.0.0.1:1/none"_s, false},
        {"onto itself", source.sharedPath(), source.sharedPath(), u"onto itself"_s, false},
    };
    for (const Case& c : cases) {
        const CopyRun r = copy(c.from, c.to);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.err.contains(c.message)) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(u"s3cret"_s)) << c.name;
        EXPECT_EQ(r.out, QString()) << c.name;
        if (c.serverTargetKeepsNoTables) {
            EXPECT_EQ(test::TestDatabases::rawValueOn(
                          c.to, u"SELECT to_regclass('public.\"PATIENTS\"') IS NULL"_s),
                      u"t"_s)
                << c.name;
        }
    }
    EXPECT_FALSE(QFile::exists(file("never.mdb")));
    EXPECT_EQ(QFileInfo(existing).size(), 0);
    EXPECT_EQ(cluster.rawCount(u"SELECT count(*) FROM PATIENTS"_s), 0);
    // The same source copies fine afterwards.
    EXPECT_EQ(copy(source.sharedPath(), emptyServer).code, 0);
}
