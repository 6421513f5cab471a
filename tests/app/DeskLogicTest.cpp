// The desk's start-up logic without windows: options against the
// environment, the profile in the settings store, the session's start and
// shut-down, menu commands by caption path.

#include <QFileInfo>

#include "DeskTestStore.h"
#include "TestSupport.h"
#include "app/CommandPath.h"
#include "app/DeskLayout.h"
#include "app/DeskOptions.h"
#include "app/DeskProfile.h"
#include "app/DeskSession.h"
#include "app/FolderPaths.h"
#include "host/Application.h"
#include "host/Explorer.h"
#include "host/Explorers.h"
#include "host/HostErrors.h"
#include "host/MAPIFolder.h"
#include "host/NameSpace.h"
#include "host/commandbars/CommandBars.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/MessageBox.h"

using namespace Qt::Literals::StringLiterals;

using namespace orlo;
using namespace orlo::desk;
using namespace orlo::desk::test;

namespace {

// Records the add-in host calls in order.
class RecordingAddins final : public AddinHost {
public:
    std::vector<AddinEntry> addins() const override { return {}; }
    void startup() override { calls << u"startup"_s; }
    void shutdown() override { calls << u"shutdown"_s; }
    Status remove(const QString& progId) override {
        calls << u"remove "_s + progId;
        return okStatus();
    }
    QStringList& calls;
    explicit RecordingAddins(QStringList& log) : calls(log) {}
};

}  // namespace

TEST(DeskOptions, OptionsWinOverTheEnvironmentWhichWinsOverDefaults) {
    QProcessEnvironment e;
    e.insert(u"ORLO_APPDIR"_s, u"/srv/ws2"_s);
    e.insert(u"ORLO_REGISTRY_FILE"_s, u"/srv/ws2/registry"_s);
    e.insert(u"ORLO_PROFILE"_s, u"Desk2"_s);
    e.insert(u"ORLO_STORES"_s, u"/a.pst:/b.pst"_s);
    e.insert(u"ORLO_LOCALE"_s, u"us"_s);
    const auto fromEnv = DeskOptions::parse({}, e);
    ASSERT_TRUE(fromEnv.ok());
    EXPECT_EQ(fromEnv->appDir, u"/srv/ws2"_s);
    EXPECT_EQ(fromEnv->registryFile, u"/srv/ws2/registry"_s);
    EXPECT_EQ(fromEnv->profile, u"Desk2"_s);
    EXPECT_EQ(fromEnv->stores, (QStringList{u"/a.pst"_s, u"/b.pst"_s}));
    EXPECT_EQ(fromEnv->locale, u"us"_s);
    EXPECT_FALSE(fromEnv->automation);

    const auto given =
        DeskOptions::parse({u"--appdir=/srv/ws3"_s, u"--profile"_s, u"Front"_s, u"--store"_s,
                            u"/c.pst"_s, u"--automation"_s, u"--locale"_s, u"uk"_s},
                           e);
    ASSERT_TRUE(given.ok());
    EXPECT_EQ(given->appDir, u"/srv/ws3"_s);
    EXPECT_EQ(given->registryFile, u"/srv/ws2/registry"_s);
    EXPECT_EQ(given->profile, u"Front"_s);
    EXPECT_EQ(given->stores, QStringList{u"/c.pst"_s});
    EXPECT_TRUE(given->automation);

    const auto defaults = DeskOptions::parse({}, QProcessEnvironment());
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(defaults->profile, u"Orlo"_s);
    EXPECT_EQ(defaults->locale, u"system"_s);
    EXPECT_TRUE(QFileInfo(defaults->appDir).isAbsolute());

    for (const QStringList& bad :
         {QStringList{u"--bogus"_s}, QStringList{u"--appdir"_s},
          QStringList{u"--locale"_s, u"fr"_s}, QStringList{u"--profile"_s, u"a\\b"_s}}) {
        EXPECT_FALSE(DeskOptions::parse(bad, QProcessEnvironment()).ok())
            << bad.join(u' ').toStdString();
    }
}

class DeskSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(s.create());
        auto parsed = DeskOptions::parse({u"--appdir"_s, s.appDir, u"--registry"_s, s.registryFile},
                                         QProcessEnvironment());
        ASSERT_TRUE(parsed.ok());
        options = *parsed;
    }

    DeskTestStore s;
    std::optional<DeskOptions> options;
    ScriptedMessageBoxes boxes;
};

TEST_F(DeskSessionTest, NewProfileStartsWithThePersonalStoreRunsDeskCommandsAndRemembers) {
    QStringList calls;
    {
        DeskSession session(*options, boxes);
        session.setAddinHost(std::make_unique<RecordingAddins>(calls));
        EXPECT_TRUE(session.open().empty());
        const QString personal = s.appDir + u"/PST/Personal.pst"_s;
        EXPECT_TRUE(QFileInfo::exists(personal));
        EXPECT_EQ(session.profile().stores(), QStringList{personal});
        // One explorer, on the personal store, before any add-in connects.
        ASSERT_TRUE(session.explorer());
        EXPECT_EQ(session.application()->Explorers()->Count(), 1);
        EXPECT_EQ(session.explorer()->CurrentFolder()->Name(), u"Personal Folders"_s);

        // The desk's commands sit in its menus and run their actions.
        int exits = 0;
        int addins = 0;
        session.installDeskCommands({[&] { ++exits; }, [] {}, [&] { ++addins; }});
        const auto bar = *session.explorer()->CommandBars()->Item(u"Menu Bar"_s);

        ASSERT_TRUE((*controlAt(*bar, {u"&File"_s, u"E&xit"_s}))->Execute().ok());
        ASSERT_TRUE((*controlAt(*bar, {u"tools"_s, u"add-ins..."_s}))->Execute().ok());
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(addins, 1);
        // A Click handler that cancels the default keeps the desk's action from running.
        const auto exit = *controlAt(*bar, {u"&File"_s, u"E&xit"_s});
        auto veto = exit->events.Click.connect(
            [](const std::shared_ptr<host::CommandBarControl>&, bool& cancel) { cancel = true; });
        ASSERT_TRUE(exit->Execute().ok());
        EXPECT_EQ(exits, 1);
        // "Customize..." stays where the add-in looks for it.
        EXPECT_TRUE(controlAt(*bar, {u"&Tools"_s, u"Customize..."_s}).ok());

        const auto wrong = controlAt(*bar, {u"&Help"_s, u"&About Orlo Desk"_s, u"More"_s});
        ASSERT_FALSE(wrong.ok());
        EXPECT_EQ(wrong.error().number, host::err::kObjectNotFound);
        EXPECT_FALSE(controlAt(*bar, {}).ok());

        session.connectAddins();

        // What the add-in adds to the profile is kept at once.
        ASSERT_TRUE(session.nameSpace()->AddStore(s.storePath).ok());
        EXPECT_EQ(session.profile().stores(), (QStringList{personal, s.storePath}));

        int closes = 0;
        auto sub = session.explorer()->events.Close.connect([&] { ++closes; });
        session.closeExplorer();
        session.closeExplorer();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(session.application()->Explorers()->Count(), 0);
        session.shutdown();
    }
    // Shut down once, even though the session's end asks again.
    EXPECT_EQ(calls, (QStringList{u"startup"_s, u"shutdown"_s}));

    // The next start opens the same stores; a missing one is reported.
    ASSERT_TRUE(QFile::remove(s.appDir + u"/PST/Personal.pst"_s));
    DeskSession again(*options, boxes);
    const std::vector<Error> errors = again.open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].description.contains(u"Personal.pst"_s));
    EXPECT_TRUE(folderAt(*again.nameSpace(), QString::fromUtf16(kScheduler)).ok());
}

// What the desk keeps per workstation reads back from the settings file; the
// status bar names the add-in's database without a server's password.
TEST(DeskLayout, KeepsWindowLayoutAndNamesTheDatabase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RegistryStore settings(dir.filePath(u"registry"_s));
    DeskLayout layout(settings);
    EXPECT_TRUE(layout.value(u"MainWindow"_s).isEmpty());
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03", 6);
    ASSERT_TRUE(layout.setValue(u"MainWindow"_s, geometry).ok());
    EXPECT_EQ(DeskLayout(settings).value(u"MainWindow"_s), geometry);

    // The location stored (none: unset), and what the status bar shows.
    const std::pair<const char*, QString> cases[] = {
        {nullptr, QString()},
        {"/srv/clinic/Database/Patients.mdb", u"/srv/clinic/Database/Patients.mdb"_s},
        {"postgresql://clinic:s3cr@t@dbhost/orlo", u"postgresql://clinic:***@dbhost/orlo"_s},
        {"postgres://dbhost/orlo", u"postgres://dbhost/orlo"_s},
    };
    const auto key =
        settings.createKey(RegistryRoot::CurrentUser,
                           u"Software\\Microsoft\\Office\\Outlook\\Addins\\OrlonetPROv1.Connect");
    ASSERT_TRUE(key.ok());
    for (const auto& [location, shown] : cases) {
        SCOPED_TRACE(location ? location : "unset");
        if (location != nullptr) {
            ASSERT_TRUE(
                settings.setValue(*key, u"defaultDBlocation"_s, {kRegSz, QByteArray(location)})
                    .ok());
        }
        EXPECT_EQ(layout.databaseInUse(), shown);
    }
}
