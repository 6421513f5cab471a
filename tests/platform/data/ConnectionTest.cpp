// Opening the shared database by the system's connection strings, failures
// that fill the errors collection, and executing statements.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "TestDatabases.h"
#include "platform/data/ConnectionPool.h"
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

TEST_F(ConnectionTest, OpensByEveryConnectionStringAndWhatIsNoDatabaseFailsAndIsLeftAsItWas) {
    const QString shared = dbs.sharedPath();
    const QString absolute = QFileInfo(shared).absoluteFilePath();
    const QStringList forms = {
        shared,
        u"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source= "_s + shared,
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s + shared +
            u";Persist Security Info=False"_s,
    };
    for (const QString& form : forms) {
        Connection conn({clock, locale});
        conn.setProvider(u"Microsoft.JET.OLEDB.4.0"_s);
        EXPECT_EQ(conn.state(), kStateClosed);
        ASSERT_TRUE(conn.open(form).ok()) << form.toStdString();
        EXPECT_EQ(conn.state(), kStateOpen);
        EXPECT_TRUE(conn.errors().empty());
        // The compaction takes the value after "Data Source=" up to ";".
        const QString full = conn.connectionString();
        const qsizetype at = full.indexOf(u"Data Source="_s);
        ASSERT_GE(at, 0);
        const qsizetype start = at + 12;
        EXPECT_EQ(full.mid(start, full.indexOf(QLatin1Char(';'), start) - start), absolute);
        EXPECT_TRUE(full.startsWith(u"Provider=Microsoft.J"_s, Qt::CaseInsensitive));
        // Opening an open connection fails and leaves it as it was.
        EXPECT_EQ(test::failure(conn.open(dbs.scratchPath())), orlo::err::kOperationNotAllowed);
        EXPECT_EQ(conn.connectionString(), full);
        EXPECT_EQ(conn.state(), kStateOpen);
        EXPECT_TRUE(conn.close().ok());
        EXPECT_EQ(conn.state(), kStateClosed);
        EXPECT_TRUE(conn.close().ok());  // closing twice is harmless
    }
    // A missing file (by path or connection string), a file that is no
    // database and a folder: each fails with the provider failure, fills the
    // errors collection, and no file is created or touched.
    const QString missing = dbs.dir() + u"/Elsewhere/Patients.mdb"_s;
    const QString missingHere = dbs.dir() + u"/nothing.mdb"_s;
    const QString text = dbs.dir() + u"/notes.mdb"_s;
    test::writeFile(
        text, QByteArray("this is not a database file at all, just some text\n").repeated(200));
    for (const QString& path : QStringList{
             missing, missingHere,
             u"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source= "_s +
                 missingHere,
             text, dbs.dir()}) {
        Connection conn({clock, locale});
        conn.setProvider(u"Microsoft.JET.OLEDB.4.0"_s);
        EXPECT_EQ(test::failure(conn.open(path)), orlo::err::kProviderFailure)
            << path.toStdString();
        EXPECT_EQ(conn.state(), kStateClosed);
        expectFilledEntry(conn, orlo::err::kProviderFailure);
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(missingHere));
    EXPECT_EQ(test::readFile(text).left(4), QByteArray("this"));
}

TEST_F(ConnectionTest, AnUnreachableServerIsRefusedAndScratchExecutesAreBatchedYetRead) {
    // Nothing listens on port 1: libpq's reason, the host, never the password.
    const QString uri = u"postgresql://clinic:Secr3t-pw@127.0.0.1:1/orlo"_s;
    for (const QString& form : QStringList{uri, u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s +
                                                    uri + u";Persist Security Info=False"_s}) {
        Connection conn({clock, locale});
        const Status s = conn.open(form);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().number, orlo::err::kProviderFailure);
        EXPECT_TRUE(s.error().description.contains(u"127.0.0.1"_s));
        EXPECT_TRUE(s.error().description.contains(u"clinic:***@"_s));
        EXPECT_FALSE(s.error().description.contains(u"Secr3t"_s));
        expectFilledEntry(conn, orlo::err::kProviderFailure);
        EXPECT_FALSE(conn.errors().back().description.contains(u"Secr3t"_s));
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
    conn.setProvider(u"SQLOLEDB"_s);
    const Status s = conn.open(dbs.sharedPath());
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().description.contains(u"SQLOLEDB"_s));

    const ConnectionTarget t =
        *parseConnectionString({}, u"Data Source=/x/y.mdb;Provider=Microsoft.Jet.OLEDB.4.0"_s);
    EXPECT_EQ(t.location, u"/x/y.mdb"_s);
    EXPECT_FALSE(parseConnectionString({}, u"Provider=Microsoft.Jet.OLEDB.4.0"_s).ok());
    // Scratch executes are batched, but every read sees them.
    Connection scratch({clock, locale});
    ASSERT_TRUE(scratch.open(dbs.scratchPath()).ok());
    for (int k = 1; k <= 50; ++k) {
        ASSERT_TRUE(scratch.execute(u"INSERT INTO tempPatientDB (ids) Values(%1)"_s.arg(k)).ok());
    }
    // Not committed yet: another connection does not see them...
    EXPECT_EQ(dbs.rawValue(u"SELECT count(*) FROM tempPatientDB"_s, dbs.scratchPath()), u"0"_s);
    // ...but a read on the same connection commits first.
    Recordset rs;
    ASSERT_TRUE(rs.open(u"SELECT ids FROM tempPatientDB"_s, scratch).ok());
    EXPECT_EQ(*rs.recordCount(), 50);
    rs.close();
    ASSERT_TRUE(scratch.execute(u"DELETE * FROM tempPatientDB"_s).ok());
    ASSERT_TRUE(scratch.execute(u"INSERT INTO [tempPatientOL] ( [ids] ) Values( -7 )"_s).ok());
    ASSERT_TRUE(scratch.close().ok());  // close commits too
    EXPECT_EQ(dbs.rawValue(u"SELECT count(*) FROM tempPatientDB"_s, dbs.scratchPath()), u"0"_s);
    EXPECT_EQ(dbs.rawValue(u"SELECT ids FROM tempPatientOL"_s, dbs.scratchPath()), u"-7"_s);
}

TEST_F(ConnectionTest, ExecuteCountsAffectedRowsEnforcesReferencesAndFillsTheErrors) {
    dbs.addPatients({{1, "Smith", "Ann"}, {2, "Jones", "Bob"}, {3, "Smith", "Cy"}});
    dbs.addAppointments({{1, 1, "2026-06-01 09:00:00"}});
    Connection conn({clock, locale});
    ASSERT_TRUE(conn.open(dbs.sharedPath()).ok());
    Result<qint64> n =
        conn.execute(u"UPDATE PATIENTS SET CITY = 'Leeds' WHERE [LAST NAME] = 'smith'"_s);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 2);  // text compares without regard to case

    EXPECT_EQ(test::failure(conn.execute(u"UPDATE PATIENTS SET NOSUCHCOLUMN = 1"_s)),
              orlo::err::kCommandError);
    expectFilledEntry(conn, orlo::err::kCommandError);
    EXPECT_EQ(conn.errors().back().sqlState, u"42000"_s);
    EXPECT_NE(conn.errors().back().nativeError, 0);
    EXPECT_TRUE(conn.errors().back().description.contains(u"NOSUCHCOLUMN"_s));

    // The next operation starts with an empty collection.
    ASSERT_TRUE(conn.execute(u"DELETE FROM CURRENTSESSIONS"_s).ok());
    EXPECT_TRUE(conn.errors().empty());

    // One statement per execute: a second one is not run.
    n = conn.execute(u"DELETE FROM CURRENTSESSIONS; DELETE FROM PATIENTS"_s);
    EXPECT_FALSE(n.ok());
    // References are enforced: a referenced patient stays, an unknown one is refused.
    EXPECT_EQ(test::failure(conn.execute(u"DELETE FROM PATIENTS WHERE PT_ID = 1"_s)),
              orlo::err::kReferencedRecord);
    expectFilledEntry(conn, orlo::err::kReferencedRecord);
    EXPECT_EQ(conn.errors().back().sqlState, u"23000"_s);
    EXPECT_EQ(
        test::failure(conn.execute(u"UPDATE SCHEDULED SET PT_ID = '99' WHERE SCHEDULE_ID = 1"_s)),
        orlo::err::kReferencedRecord);
    EXPECT_EQ(dbs.rawValue(u"SELECT PT_ID FROM SCHEDULED"_s), u"1"_s);

    ASSERT_TRUE(conn.close().ok());
    EXPECT_EQ(test::failure(conn.execute(u"DELETE FROM CURRENTSESSIONS"_s)),
              orlo::err::kOperationNotAllowed);
}

TEST(KeyInsert, RecognisesOnlyTheResyncShape) {
    auto k = parseKeyInsert(u"INSERT INTO tempScheduleDB (ids) Values(123)");
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->table, u"tempScheduleDB"_s);
    EXPECT_EQ(k->column, u"ids"_s);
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

TEST_F(ConnectionTest, AClosedConnectionLendsItsFileHandleOnlyWhileThePathNamesTheSameFile) {
    dbs.addPatients({{1, "Pooled", "Ann"}});
    const auto pool = std::make_shared<ConnectionPool>();
    // The last names a new connection reads, after it writes `added` (if any).
    const auto names = [&](const char* added = nullptr) -> QStringList {
        Connection conn({clock, locale, 0, pool});
        Recordset rs;
        if (!conn.open(dbs.sharedPath()).ok() ||
            (added && !conn.execute(u"INSERT INTO PATIENTS (PT_ID, [LAST NAME]) VALUES (9, '"_s +
                                    QString::fromLatin1(added) + u"')"_s)
                           .ok()) ||
            !rs.open(u"SELECT [LAST NAME] FROM PATIENTS ORDER BY PT_ID"_s, conn, kOpenStatic,
                     kLockReadOnly)
                 .ok()) {
            return {u"failed"_s};
        }
        QStringList out;
        const RowTable rows = *rs.getRows();
        for (const Variant& v : rows.front()) {
            out << v.text(locale);
        }
        return out;
    };
    EXPECT_EQ(names(), QStringList({u"Pooled"_s}));
    EXPECT_EQ(pool->idleCount(), 1);
    // Another workstation's write is seen through the kept handle, and a
    // write through it reaches the file.
    dbs.addPatients({{2, "Other", "Bo"}});
    EXPECT_EQ(names("Kept"), QStringList({u"Pooled"_s, u"Other"_s, u"Kept"_s}));
    EXPECT_EQ(pool->reusedFiles(), 1);
    EXPECT_EQ(dbs.rawCount(u"SELECT count(*) FROM PATIENTS WHERE \"LAST NAME\" = 'Kept'"_s), 1);
    // A copy put in the file's place is read, not the file the handle had.
    const QString copy = dbs.sharedPath() + u".restored"_s;
    ASSERT_TRUE(QFile::copy(dbs.sharedPath(), copy));
    orlo::test::rawExecAt(copy, u"DELETE FROM PATIENTS WHERE PT_ID <> 1"_s);
    ASSERT_EQ(::rename(copy.toLocal8Bit().constData(), dbs.sharedPath().toLocal8Bit().constData()),
              0);
    EXPECT_EQ(names(), QStringList({u"Pooled"_s}));
    EXPECT_EQ(pool->reusedFiles(), 1);
    EXPECT_EQ(pool->idleCount(), 1);
}
