/*
 * Builds a new archive as an SQLite file, and checks on opening that a file is one. Creation fills
 * a file that it has just made, from the schema to the caller's own additions, in one transaction,
 * and removes the file if a step fails. The version number stored with the schema is what opening
 * looks for. Both paths add the triggers that limit account names.
 */
#include "archive/server/setup.h"

#include "archive/server/accounts.h"

#include <QFile>
#include <QScopeGuard>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that would otherwise be
// looked for inside it, and linking would fail.
static void LinkResources()
{
    Q_INIT_RESOURCE(archive_setup);
}

namespace vellum::archive {

namespace {

// Opening accepts exactly this number. A plain SQLite file has 0 and is refused, and so would be
// archives made with 1 once this says 2.
constexpr int SchemaVersion = 1;

// No account may have a longer name than a login may give. Archives that were made without these get them when they are
// next opened.
constexpr char AccountNameLimit[] = R"(
CREATE TRIGGER IF NOT EXISTS limit_new_account_name BEFORE INSERT ON accounts WHEN length(NEW.name) > 256
BEGIN SELECT RAISE(ABORT, 'An account name has at most 256 characters.'); END;
CREATE TRIGGER IF NOT EXISTS limit_account_rename BEFORE UPDATE OF name ON accounts WHEN length(NEW.name) > 256
BEGIN SELECT RAISE(ABORT, 'An account name has at most 256 characters.'); END;
)";
// The SQL text spells the limit out, so this stops the build when the protocol's limit moves away
// from it.
static_assert(protocol::LongestAccountName == 256);

void LimitAccountNames(Database& database)
{
    // Looks for the trigger that the script makes last. If only the first exists, the script runs
    // again and IF NOT EXISTS passes over that one.
    if (!database.Exists("SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND name = 'limit_account_rename'"))
        database.RunScript(AccountNameLimit);
}

void AddIcons(Database& database)
{
    const auto picture = [](const char* name) {
        return name ? ReadResource(QString(":/archive/icons/%1.svg").arg(name)) : QByteArray();
    };
    const std::tuple<Icon, const char*, const char*, const char*> icons[] = {
        {Icon::Group, "folder", "folder_open", "folder"},
        {Icon::Favourite, "favourite", "favourite", "favourite"},
        {Icon::Favourites, "favourites", "favourites_open", "favourites"},
        {Icon::Plant, "plant", "plant", "plant"},
        {Icon::Area, "area", "area", "area"},
        {Icon::Reports, "reports", "reports", "reports"},
        {Icon::Profile, "profile", "profile", nullptr},
    };
    for (const auto& [icon, normal, selected, large] : icons)
        database.Run("INSERT INTO icons VALUES (?, ?, ?, ?)", icon, picture(normal), picture(selected), picture(large));
}

// The order matters: the tables come first, the administrator's row before its password, and the
// icons and "Everyone" before the favourites group and the permission that name them.
void AddBasics(Database& database, const Setup& setup)
{
    database.RunScript(ReadResource(":/archive/schema.sql"));
    database.RunScript("PRAGMA user_version = " + QByteArray::number(SchemaVersion));
    LimitAccountNames(database);
    database.Run("INSERT INTO settings VALUES ('project', ?)", setup.project);
    database.Run("INSERT INTO accounts (id, name, is_group) VALUES (?, 'Everyone', 1)", EveryoneID);
    database.Run("INSERT INTO accounts (name, is_administrator) VALUES (?, 1)", AdministratorName);
    SetPassword(database, AdministratorName, setup.administratorPassword, setup.hashCost);
    AddIcons(database);
    database.Run("INSERT INTO items (id, name, description, icon_id) VALUES (?, 'Favorites', ?, ?)", FavouritesGroupID,
                 "Saved collections of attributes", Icon::Favourites);
    database.Run("INSERT INTO item_permissions VALUES (?, ?, ?)", FavouritesGroupID, EveryoneID, RightView);
}

} // namespace

void CreateArchive(const QString& path, const Setup& setup, const std::function<void(Database&)>& fill)
{
    if (setup.project.isEmpty() || setup.project.contains(',') || setup.project != setup.project.trimmed())
        throw Error(ErrorCode::InvalidArgument, "A project needs a name without commas or surrounding blanks.");
    QFile file(path);
    // NewOnly makes opening fail when the file exists, so an existing archive is never
    // overwritten. SQLite takes the empty file as a new database.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw Error(ErrorCode::InputOutput, QString("Cannot create '%1': %2.").arg(path, file.errorString()));
    file.close();
    // Set only once the file is ours, so a failed open deletes nothing. Declared before the
    // database, it runs after the database has closed.
    auto removal = qScopeGuard([&] { file.remove(); });

    LinkResources();
    Database database(path);
    // With a write-ahead log, a long read holds up no save.
    database.RunScript("PRAGMA journal_mode = WAL");
    Transaction transaction(database, Transaction::Mode::Write);
    AddBasics(database, setup);
    if (fill)
        fill(database);
    transaction.Commit();
    removal.dismiss();
}

std::unique_ptr<Database> OpenArchive(const QString& path)
{
    if (!QFile::exists(path))
        throw Error(ErrorCode::FileNotFound, QString("There is no archive '%1'.").arg(path));
    std::unique_ptr<Database> database;
    bool isArchive = false;
    // The store's own words name no file.
    if (const auto error = Attempt([&] {
            database = std::make_unique<Database>(path);
            // SQLite reads a file's header only when first asked for something, so a file that is
            // no database may fail here rather than on opening.
            isArchive = database->Exists("SELECT 1 FROM pragma_user_version WHERE user_version = ?", SchemaVersion);
        })) {
        throw Error(error->Number(), error->Source(),
                    QString("Cannot open the archive '%1'. %2").arg(path, error->Description()));
    }
    if (!isArchive)
        throw Error(ErrorCode::InvalidArgument, QString("'%1' is not an archive of this version.").arg(path));
    // Comes after the version check, so that a database of another kind is not written to.
    LimitAccountNames(*database);
    return database;
}

QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::FileNotFound, QString("'%1' is not built in.").arg(path));
    return file.readAll();
}

} // namespace vellum::archive
