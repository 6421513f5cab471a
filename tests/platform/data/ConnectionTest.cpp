// Opening the shared database by the system's connection strings, failures
// that fill the errors collection, and executing statements.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "TestDatabases.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/DataErrors.h"
#include "platform/data/KeyInsert.h"
#include "platform/data/Recordset.h"

using namespace orlo;
using namespace orlo::data;
using orlo::test::TestDatabases;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    PinnedClock clock{test::at("2026-06-15 10:00:00")};
    Locale locale = Locale::unitedKingdom();
    TestDatabases dbs;
};

void expectFilledEntry(const Connection& conn, long number) {
    ASSERT_FALSE(conn.errors().empty());
    const ProviderError& e = conn.errors().back();
    EXPECT_EQ(e.number, number);
    EXPECT_FALSE(e.description.isEmpty());
    EXPECT_FALSE(e.source.isEmpty());
    EXPECT_EQ(e.sqlState.size(), 5);
}

}  // namespace

TEST_F(ConnectionTest, OpensByEveryFormOfConnectionStringAndReportsTheFullStringBack) {
    const QString path = dbs.sharedPath();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QStringList forms = {
        path,
        QStringLiteral(
            "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source= ") +
            path,
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
            QStringLiteral(";Persist Security Info=False"),
    };
    for (const QString& form : forms) {
        Connection conn({clock, locale});
        conn.setProvider(QStringLiteral("Microsoft.JET.OLEDB.4.0"));
        EXPECT_EQ(conn.state(), kStateClosed);
        ASSERT_TRUE(conn.open(form).ok()) << form.toStdString();
        EXPECT_EQ(conn.state(), kStateOpen);
        EXPECT_TRUE(conn.errors().empty());
        // The compaction takes the value after "Data Source=" up to ";".
        const QString full = conn.connectionString();
        const qsizetype at = full.indexOf(QStringLiteral("Data Source="));
        ASSERT_GE(at, 0);
        const qsizetype start = at + 12;
        EXPECT_EQ(full.mid(start, full.indexOf(QLatin1Char(';'), start) - start), absolute);
        EXPECT_TRUE(full.startsWith(QStringLiteral("Provider=Microsoft.J"), Qt::CaseInsensitive));
        // Opening an open connection fails and leaves it as it was.
        const Status again = conn.open(dbs.scratchPath());
        ASSERT_FALSE(again.ok());
        EXPECT_EQ(again.error().number, orlo::err::kOperationNotAllowed);
        EXPECT_EQ(conn.connectionString(), full);
        EXPECT_EQ(conn.state(), kStateOpen);
        EXPECT_TRUE(conn.close().ok());
        EXPECT_EQ(conn.state(), kStateClosed);
        EXPECT_TRUE(conn.close().ok());  // closing twice is harmless
    }
}

// A missing file (by path or connection string), a file that is no
// database and a folder: each fails with the provider failure, fills the
// errors collection, and no file is created or touched.
TEST_F(ConnectionTest, WhatIsNoDatabaseFailsWithTheProviderFailureAndIsLeftAsItWas) {
    const QString missing = dbs.dir() + QStringLiteral("/Elsewhere/Patients.mdb");
    const QString missingHere = dbs.dir() + QStringLiteral("/nothing.mdb");
    const QString text = dbs.dir() + QStringLiteral("/notes.mdb");
    test::writeFile(
        text, QByteArray("this is not a database file at all, just some text\n").repeated(200));
    for (const QString& path : QStringList{
             missing, missingHere,
             QStringLiteral(
                 "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source= ") +
                 missingHere,
             text, dbs.dir()}) {
        Connection conn({clock, locale});
        conn.setProvider(QStringLiteral("Microsoft.JET.OLEDB.4.0"));
        const Status s = conn.open(path);
        ASSERT_FALSE(s.ok()) << path.toStdString();
        EXPECT_EQ(s.error().number, orlo::err::kProviderFailure);
        EXPECT_EQ(conn.state(), kStateClosed);
        expectFilledEntry(conn, orlo::err::kProviderFailure);
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(missingHere));
    EXPECT_EQ(test::readFile(text).left(4), QByteArray("this"));
}

TEST_F(ConnectionTest, AnUnreachableServerOrUnknownProviderIsRefusedClearly) {
    // Nothing listens on port 1: libpq's reason, the host, never the password.
    const QString uri = QStringLiteral("postgresql://clinic:Secr3t-pw@127.0.0.1:1/orlo");
    for (const QString& form :
         QStringList{uri, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + uri +
                              QStringLiteral(";Persist Security Info=False")}) {
        Connection conn({clock, locale});
        const Status s = conn.open(form);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().number, orlo::err::kProviderFailure);
        EXPECT_TRUE(s.error().description.contains(QStringLiteral("127.0.0.1")));
        EXPECT_TRUE(s.error().description.contains(QStringLiteral("clinic:***@")));
        EXPECT_FALSE(s.error().description.contains(QStringLiteral("Secr3t")));
        expectFilledEntry(conn, orlo::err::kProviderFailure);
        EXPECT_FALSE(conn.errors().back().description.contains(QStringLiteral("Secr3t")));
        EXPECT_EQ(conn.state(), kStateClosed);
    }
    const std::pair<const char*, bool> locations[] = {
        {"postgresql://h/db", true}, {" POSTGRES://h/db", true},
        {"postgresql:/h/db", false}, {"/srv/postgresql://h/Patients.mdb", false},
        {"C:\\Patients.mdb", false}, {"", false}};
    for (const auto& [text, server] : locations) {
        EXPECT_EQ(isServerLocation(QString::fromLatin1(text)), server) << text;
    }

    Connection conn({clock, locale});
    conn.setProvider(QStringLiteral("SQLOLEDB"));
    const Status s = conn.open(dbs.sharedPath());
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().description.contains(QStringLiteral("SQLOLEDB")));

    const ConnectionTarget t = *parseConnectionString(
        {}, QStringLiteral("Data Source=/x/y.mdb;Provider=Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(t.location, QStringLiteral("/x/y.mdb"));
    EXPECT_FALSE(
        parseConnectionString({}, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0")).ok());
}

TEST_F(ConnectionTest, ExecuteCountsAffectedRowsAndFailuresFillTheErrorsCollection) {
    dbs.addPatients({{1, "Smith", "Ann"}, {2, "Jones", "Bob"}, {3, "Smith", "Cy"}});
    Connection conn({clock, locale});
    ASSERT_TRUE(conn.open(dbs.sharedPath()).ok());
    Result<qint64> n = conn.execute(
        QStringLiteral("UPDATE PATIENTS SET CITY = 'Leeds' WHERE [LAST NAME] = 'smith'"));
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 2);  // text compares without regard to case

    n = conn.execute(QStringLiteral("UPDATE PATIENTS SET NOSUCHCOLUMN = 1"));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().number, orlo::err::kCommandError);
    expectFilledEntry(conn, orlo::err::kCommandError);
    EXPECT_EQ(conn.errors().back().sqlState, QStringLiteral("42000"));
    EXPECT_NE(conn.errors().back().nativeError, 0);
    EXPECT_TRUE(conn.errors().back().description.contains(QStringLiteral("NOSUCHCOLUMN")));

    // The next operation starts with an empty collection.
    ASSERT_TRUE(conn.execute(QStringLiteral("DELETE FROM CURRENTSESSIONS")).ok());
    EXPECT_TRUE(conn.errors().empty());

    // One statement per execute: a second one is not run.
    n = conn.execute(QStringLiteral("DELETE FROM CURRENTSESSIONS; DELETE FROM PATIENTS"));
    EXPECT_FALSE(n.ok());
    EXPECT_EQ(dbs.rawValue(QStringLiteral("SELECT count(*) FROM PATIENTS")), QStringLiteral("3"));

    ASSERT_TRUE(conn.close().ok());
    n = conn.execute(QStringLiteral("DELETE FROM CURRENTSESSIONS"));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().number, orlo::err::kOperationNotAllowed);
}

TEST_F(ConnectionTest, ReferencesAreEnforcedOnEveryConnection) {
    dbs.addPatients({{1, "Smith", "Ann"}});
    dbs.addAppointments({{1, 1, "2026-06-01 09:00:00"}});
    Connection conn({clock, locale});
    ASSERT_TRUE(conn.open(dbs.sharedPath()).ok());
    Result<qint64> n = conn.execute(QStringLiteral("DELETE FROM PATIENTS WHERE PT_ID = 1"));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().number, orlo::err::kReferencedRecord);
    expectFilledEntry(conn, orlo::err::kReferencedRecord);
    EXPECT_EQ(conn.errors().back().sqlState, QStringLiteral("23000"));
    n = conn.execute(QStringLiteral("UPDATE SCHEDULED SET PT_ID = '99' WHERE SCHEDULE_ID = 1"));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().number, orlo::err::kReferencedRecord);
    EXPECT_EQ(dbs.rawValue(QStringLiteral("SELECT PT_ID FROM SCHEDULED")), QStringLiteral("1"));
}

TEST_F(ConnectionTest, ScratchExecutesAreBatchedButEveryReadSeesThem) {
    Connection scratch({clock, locale});
    ASSERT_TRUE(scratch.open(dbs.scratchPath()).ok());
    for (int k = 1; k <= 50; ++k) {
        ASSERT_TRUE(
            scratch.execute(QStringLiteral("INSERT INTO tempPatientDB (ids) Values(%1)").arg(k))
                .ok());
    }
    // Not committed yet: another connection does not see them...
    EXPECT_EQ(dbs.rawValue(QStringLiteral("SELECT count(*) FROM tempPatientDB"), dbs.scratchPath()),
              QStringLiteral("0"));
    // ...but a read on the same connection commits first.
    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("SELECT ids FROM tempPatientDB"), scratch).ok());
    EXPECT_EQ(*rs.recordCount(), 50);
    rs.close();
    ASSERT_TRUE(scratch.execute(QStringLiteral("DELETE * FROM tempPatientDB")).ok());
    ASSERT_TRUE(
        scratch.execute(QStringLiteral("INSERT INTO [tempPatientOL] ( [ids] ) Values( -7 )")).ok());
    ASSERT_TRUE(scratch.close().ok());  // close commits too
    EXPECT_EQ(dbs.rawValue(QStringLiteral("SELECT count(*) FROM tempPatientDB"), dbs.scratchPath()),
              QStringLiteral("0"));
    EXPECT_EQ(dbs.rawValue(QStringLiteral("SELECT ids FROM tempPatientOL"), dbs.scratchPath()),
              QStringLiteral("-7"));
}

TEST(KeyInsert, RecognisesOnlyTheResyncShape) {
    auto k = parseKeyInsert(u"INSERT INTO tempScheduleDB (ids) Values(123)");
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->table, QStringLiteral("tempScheduleDB"));
    EXPECT_EQ(k->column, QStringLiteral("ids"));
    EXPECT_EQ(k->value, 123);
    EXPECT_TRUE(parseKeyInsert(u"  insert into [x] ([y]) values ( -4 ) ;").has_value());
    EXPECT_FALSE(parseKeyInsert(u"INSERT INTO t (ids) Values('123')").has_value());
    EXPECT_FALSE(parseKeyInsert(u"INSERT INTO t (ids) Values(1.5)").has_value());
    EXPECT_FALSE(parseKeyInsert(u"INSERT INTO t (a, b) Values(1, 2)").has_value());
    EXPECT_FALSE(parseKeyInsert(u"INSERT INTO t (ids) Values(1); DELETE FROM t").has_value());
    EXPECT_FALSE(parseKeyInsert(u"INSERT INTO t (ids) Values(99999999999999999999)").has_value());
    EXPECT_FALSE(parseKeyInsert(u"INSERT INTO t (ids) Values()").has_value());

    // The next of a run, told by the text before its number: only another
    // number and ")" may follow it.
    const QStringView prefix = keyInsertPrefix(u"INSERT INTO t (ids) Values(123)");
    EXPECT_EQ(prefix, u"INSERT INTO t (ids) Values(");
    EXPECT_EQ(keyAfterPrefix(u"INSERT INTO t (ids) Values( -45 ) ;", prefix), -45);
    for (const char16_t* other :
         {u"INSERT INTO t (ids) Values(1); DELETE FROM t", u"INSERT INTO t (ids) Values(1.5)",
          u"INSERT INTO t (ids) Values(1, 2)", u"INSERT INTO u (ids) Values(1)",
          u"INSERT INTO t (ids) Values('1')"}) {
        EXPECT_FALSE(keyAfterPrefix(QStringView(other), prefix).has_value());
    }
}
