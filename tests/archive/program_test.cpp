#include "tests/archive/archive_test.h"

#include "tests/support/common/paths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vellum::test {

namespace {

constexpr int Patience = 120000;

class Program : public testing::Test
{
protected:
    struct Outcome
    {
        int exitCode;
        QString output;
    };

    Program()
    {
        qunsetenv("VELLUM_SAMPLE_PASSWORD");
        m_server.setWorkingDirectory(m_folder.path());
    }

    ~Program() override { Kill(); }

    Outcome Run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) const
    {
        QProcess process;
        process.setWorkingDirectory(m_folder.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(Patience)) << program;
        return {process.exitCode(), process.readAll()};
    }

    Outcome Archive(const QString& arguments, const QByteArray& input = {}) const
    {
        return Run(BuildPath("bin/vellum-archive"), QProcess::splitCommand(arguments), input);
    }

    // Gives the password that was drawn.
    QString Init(const QString& options) const
    {
        return Archive("init --db archive.db " + options).output.section("Password: ", 1).trimmed();
    }

    // Gives the address.
    QString Serve(const QStringList& options = {})
    {
        m_server.start(BuildPath("bin/vellum-archive"),
                       QStringList{"serve", "--db", "archive.db", "--listen", "0"} + options);
        EXPECT_TRUE(m_server.waitForReadyRead(Patience));
        return QString(m_server.readLine()).section("listening on ", 1).trimmed();
    }

    void Kill()
    {
        m_server.kill();
        m_server.waitForFinished(Patience);
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    QRXConnection m_connection;
};

} // namespace

TEST_F(Program, AcknowledgedSaveSurvivesAKill)
{
    const auto password = Init("--sample");
    m_connection.Connect("LMWTesting,engineer,0," + password, Serve({"--simulate"}));
    const auto week = AttributeAt(m_connection, "Favorites/Energy Watch/Power Demand Trend");
    EXPECT_NEAR(ReadMerged(m_connection, {week})->RecordCount(), 7 * 24 * 60, 2);
    ASSERT_TRUE(m_connection.Items().AddGroup("Kept", ItemAt(m_connection, "Favorites"))->Save());
    Kill();

    EXPECT_EQ(Archive("passwd --db archive.db engineer", "a new, long one\n").exitCode, 0);
    m_connection.Connect("LMWTesting,engineer,0,a new, long one", Serve());
    EXPECT_TRUE(ItemAt(m_connection, "Favorites/Kept")->IsGroup());
    m_server.terminate();
    ASSERT_TRUE(m_server.waitForFinished(Patience));
    EXPECT_EQ(m_server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_server.exitCode(), 0);
}

TEST_F(Program, MistakeGetsOneClearLine)
{
    Init("--project Works");
    const auto address = Serve().section("//", 1);
    const std::pair<QString, const char*> cases[] = {
        {"", "command is needed"},
        {"init --sample", "--db FILE"},
        {"init --db other.db", "--project NAME"},
        {"init --db other.db --project a,b", "commas"},
        {"init --db archive.db --sample", "Cannot create"},
        {"serve --db missing.db", "no archive"},
        {"serve --db archive.db --simulate", "--sample"},
        {"serve --db archive.db --listen " + address, "127.0.0.1"},
        {"passwd --db archive.db nobody", "no user"},
        {"passwd --db archive.db QRXSysAdmin", "1 to 1024"},
    };
    for (const auto& [arguments, reason] : cases) {
        const auto outcome = Archive(arguments);
        EXPECT_EQ(outcome.exitCode, 1) << arguments;
        EXPECT_EQ(outcome.output.count('\n'), 1) << outcome.output;
        EXPECT_THAT(outcome.output.toStdString(), HasSubstr(reason));
    }
    EXPECT_FALSE(QFile::exists(m_folder.filePath("other.db")));
}

TEST_F(Program, DocumentedWayOfLoadingDataWorks)
{
    const auto password = Init("--project Works");
    QFile document(SourcePath("docs/archive.md"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const auto example = QString(document.readAll()).section("## Loading your own data", 1).section("\n## ", 0, 0);
    const QRegularExpression block("```sh\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    for (const auto& script : block.globalMatch(example)) {
        const auto outcome = Run("sh", {"-e"}, script.captured(1).toUtf8());
        ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
    }

    m_connection.Connect("Works,QRXSysAdmin,0," + password, Serve());
    const auto read = [&](const char* name) {
        const auto attribute = AttributeAt(m_connection, QString("Kiln/") + name);
        attribute->Parameters().Item("Start")->SetValue("2024-05-01");
        return ReadMerged(m_connection, {attribute});
    };
    const auto samples = read("Temperature Trend");
    ASSERT_EQ(samples->RecordCount(), 3);
    EXPECT_EQ(samples->Value(0, 0), Variant(At("2024-05-03 14:00:00")));
    EXPECT_EQ(samples->Value(0, 1), Variant(1421.5));
    const auto events = read("Overheat");
    ASSERT_EQ(events->RecordCount(), 2);
    EXPECT_EQ(events->Value(1, 2), Variant(At("2024-05-03 14:40:00")));
    EXPECT_TRUE(events->Value(1, 3).IsNull()) << "an empty cell is no time";
}

} // namespace vellum::test
